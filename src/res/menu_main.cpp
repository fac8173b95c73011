// Menu 200: the main window's menu bar, and the keys of its commands.
#include "res/templates.h"

namespace {

MenuTemplateItem Command(UINT id, const char* text, bool bGrayed = false) {
    MenuTemplateItem item;
    item.kind = MenuTemplateItem::Command;
    item.id = id;
    item.text = text;
    item.grayed = bGrayed;
    return item;
}

MenuTemplateItem Separator() {
    MenuTemplateItem item;
    item.kind = MenuTemplateItem::Separator;
    return item;
}

MenuTemplateItem Popup(const char* text, std::vector<MenuTemplateItem> items, UINT id = 0, bool bGrayed = false) {
    MenuTemplateItem item;
    item.kind = MenuTemplateItem::Popup;
    item.id = id;
    item.text = text;
    item.grayed = bGrayed;
    item.items = std::move(items);
    return item;
}

MenuTemplate MakeMainMenu() {
    MenuTemplate m;
    m.id = IDR_MAIN_MENU;
    m.items = {
        Popup(
            "&File",
            {
                Command(ID_FILE_NEW, "&New\tCtrl+N"),
                Command(ID_FILE_NEW_FROM_ARCHETYPE, "New from Arc&hetype..."),
                Command(ID_FILE_LOAD, "&Load...\tCtrl+O"),
                // Filled with the recent characters by the window; greyed while there are none.
                Popup("Recent &Characters", {Command(ID_FILE_RECENT_NONE, "(none)", true)}, ID_FILE_RECENT_MENU, true),
                Separator(),
                // Save and Save As stay greyed until there is a character, as their buttons do.
                Command(ID_FILE_SAVE, "&Save\tCtrl+S", true),
                Command(ID_FILE_SAVE_AS, "Save &As...\tCtrl+Shift+S", true),
                Separator(),
                // Greyed until there is a character, and while the front end cannot print.
                Command(ID_FILE_PRINT, "&Print...\tCtrl+P", true),
                Command(ID_FILE_PRINT_PREVIEW, "Print Pre&view...", true),
                Command(ID_FILE_EXPORT_PDF, "&Export PDF...", true),
                Separator(),
                // Greyed while the front end has no Library window to offer.
                Command(ID_FILE_LIBRARY, "Li&brary...\tCtrl+L", true),
                // Greyed while the front end has no Encounter window to offer.
                Command(ID_FILE_NEW_ENCOUNTER, "New Encounte&r", true),
                Command(ID_FILE_OPEN_ENCOUNTER, "&Open Encounter...", true),
                Popup("Recent Enco&unters", {Command(ID_FILE_ENCOUNTER_RECENT_NONE, "(none)", true)},
                      ID_FILE_ENCOUNTER_RECENT_MENU, true),
                Separator(),
                Command(ID_FILE_QUIT, "&Quit\tCtrl+Q"),
            }),
        Popup("&Help", {Command(ID_HELP_ABOUT, "&About Folkrin...")}),
    };
    return m;
}

AcceleratorTable MakeMainAccelerators() {
    AcceleratorTable t;
    t.id = IDR_MAIN_MENU;
    t.entries = {
        {FVIRTKEY | FCONTROL, 'N', ID_FILE_NEW},   {FVIRTKEY | FCONTROL, 'O', ID_FILE_LOAD},
        {FVIRTKEY | FCONTROL, 'S', ID_FILE_SAVE},  {FVIRTKEY | FCONTROL | FSHIFT, 'S', ID_FILE_SAVE_AS},
        {FVIRTKEY | FCONTROL, 'P', ID_FILE_PRINT}, {FVIRTKEY | FCONTROL, 'L', ID_FILE_LIBRARY},
        {FVIRTKEY | FCONTROL, 'Q', ID_FILE_QUIT},
    };
    return t;
}

}  // namespace

const MenuTemplate& MainMenuTemplate() {
    static const MenuTemplate m = MakeMainMenu();
    return m;
}

const AcceleratorTable& MainAccelerators() {
    static const AcceleratorTable t = MakeMainAccelerators();
    return t;
}
