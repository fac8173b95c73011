// The program's resource table: every dialog template, the string table and the icon.
#include <vector>

#include "res/templates.h"

namespace {

ResourceTable MakeTable() {
    ResourceTable t;
    t.dialogs = {
        AboutDialogTemplate(),  // 100
        MainDialogTemplate(),  // 102
        StatisticsPageTemplate(),  // 130
        RacePageTemplate(),  // 131
        DescriptionPageTemplate(),  // 133
        SkillsPageTemplate(),  // 134
        CyberwarePageTemplate(),  // 135
        BiowarePageTemplate(),  // 136
        GearPageTemplate(),  // 137
        SpellsPageTemplate(),  // 138
        PowersPageTemplate(),  // 139
        CombatPageTemplate(),  // 140
        ArchetypeDialogTemplate(),  // 150
    };
    t.strings = {
        {IDS_ABOUTBOX, "&About Folkrin..."},
    };
    t.icons = {MainIcon()};
    t.menus = {MainMenuTemplate()};
    t.accelerators = {MainAccelerators()};
    return t;
}

}  // namespace

const ResourceTable& FolkrinResources() {
    static const ResourceTable table = MakeTable();
    return table;
}

const DialogTemplate* FindDialogTemplate(UINT id) {
    for (const DialogTemplate& d : FolkrinResources().dialogs) {
        if (d.id == id) return &d;
    }
    return nullptr;
}

void InstallFolkrinResources() {
    // Installing the same table again is harmless, so no guard is needed.
    AfxAddResourceTable(&FolkrinResources());
}
