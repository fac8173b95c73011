/*
 * Keeps a process-wide list of pointers to installed resource tables and answers lookups by id
 * from it. A table enters the list only after its dialogs, strings, icons, menus and accelerators
 * pass their checks, so the lookups do no checking themselves. The checks report bad data by
 * throwing std::logic_error with a text that names the resource. Loading a string goes through the
 * same lookup and copies the text out, while the other lookups hand back pointers into the table.
 */
#include "platform/ui/resources.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <stdexcept>
#include <utility>

namespace {

// The function-local static is built on the first call, so a table can be installed even during
// static initialisation elsewhere.
std::vector<const ResourceTable*>& Tables() {
    static std::vector<const ResourceTable*> tables;
    return tables;
}

// The resource of that id in one of the table's lists, the latest installed table first.
template <class T>
const T* FindInTables(std::vector<T> ResourceTable::*list, UINT id) {
    auto& tables = Tables();
    for (auto it = tables.rbegin(); it != tables.rend(); ++it) {
        for (const T& r : (*it)->*list) {
            if (r.id == id) return &r;
        }
    }
    return nullptr;
}

// Throws when two resources of one list share an id.
template <class T>
void CheckUniqueIds(const std::vector<T>& list, const char* what) {
    std::set<UINT> ids;
    for (const T& r : list) {
        // insert returns false in second when the id is already in the set. Id 0 gets no exemption
        // here.
        if (!ids.insert(r.id).second) {
            char buf[160];
            std::snprintf(buf, sizeof buf, "resource table: %s %u appears more than once", what, r.id);
            throw std::logic_error(buf);
        }
    }
}

// The set is passed by reference through the recursion, so ids must be unique across the whole
// menu, not just within one pop-up.
void CheckMenuItems(const MenuTemplate& menu, const std::vector<MenuTemplateItem>& items, std::set<UINT>& ids) {
    char buf[200];
    for (const MenuTemplateItem& item : items) {
        switch (item.kind) {
            case MenuTemplateItem::Separator: break;
            case MenuTemplateItem::Popup:
                // Id 0 means the pop-up has none, so several may carry it; a nonzero id shares one
                // number space with the commands.
                if (item.id != 0 && !ids.insert(item.id).second) {
                    std::snprintf(buf, sizeof buf, "menu %u: the pop-up \"%s\" has a repeated id %u", menu.id,
                                  item.text.c_str(), item.id);
                    throw std::logic_error(buf);
                }
                if (item.items.empty()) {
                    std::snprintf(buf, sizeof buf, "menu %u: the pop-up \"%s\" has no entries", menu.id,
                                  item.text.c_str());
                    throw std::logic_error(buf);
                }
                CheckMenuItems(menu, item.items, ids);
                break;
            case MenuTemplateItem::Command:
                if (item.id == 0 || !ids.insert(item.id).second) {
                    std::snprintf(buf, sizeof buf, "menu %u: the command \"%s\" has %s id %u", menu.id,
                                  item.text.c_str(), item.id == 0 ? "no" : "a repeated", item.id);
                    throw std::logic_error(buf);
                }
                break;
        }
    }
}

std::string DialogName(const DialogTemplate& t) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "dialog template %u", t.id);
    return std::string(buf) + " \"" + t.caption + "\"";
}

}  // namespace

const char* WindowKindName(WindowKind kind) {
    switch (kind) {
        case WindowKind::Dialog: return "dialog";
        case WindowKind::PropertySheet: return "property sheet";
        case WindowKind::PropertyPage: return "property page";
        case WindowKind::PushButton: return "push button";
        case WindowKind::CheckBox: return "check box";
        case WindowKind::RadioButton: return "radio button";
        case WindowKind::GroupBox: return "group box";
        case WindowKind::Static: return "static text";
        case WindowKind::Icon: return "icon";
        case WindowKind::Edit: return "edit";
        case WindowKind::ComboBox: return "combo box";
        case WindowKind::Spin: return "spin";
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer.
    return "window";
}

void AfxCheckDialogTemplate(const DialogTemplate& tmpl) {
    std::set<int> seen;
    char buf[256];
    if (tmpl.cx < 0 || tmpl.cy < 0) {
        std::snprintf(buf, sizeof buf, "%s has a negative size", DialogName(tmpl).c_str());
        throw std::logic_error(buf);
    }
    for (size_t i = 0; i < tmpl.controls.size(); ++i) {
        const ControlTemplate& c = tmpl.controls[i];
        if (c.kind == WindowKind::Dialog || c.kind == WindowKind::PropertySheet || c.kind == WindowKind::PropertyPage) {
            std::snprintf(buf, sizeof buf, "%s: control %zu (id %d) is of kind %s, which is not a control",
                          DialogName(tmpl).c_str(), i + 1, c.id, WindowKindName(c.kind));
            throw std::logic_error(buf);
        }
        if (c.cx < 0 || c.cy < 0) {
            std::snprintf(buf, sizeof buf, "%s: control %zu (id %d) has a negative size", DialogName(tmpl).c_str(),
                          i + 1, c.id);
            throw std::logic_error(buf);
        }
        if (!c.items.empty() && c.kind != WindowKind::ComboBox) {
            std::snprintf(buf, sizeof buf, "%s: control %zu (id %d) is a %s but has list items",
                          DialogName(tmpl).c_str(), i + 1, c.id, WindowKindName(c.kind));
            throw std::logic_error(buf);
        }
        // 0xFFFF is -1 cut to 16 bits, so both forms count as the shared static id. This skip must
        // stay after the kind, size and list checks, which apply to static controls too.
        if (c.id == IDC_STATIC || c.id == 0xFFFF) continue;
        if (!seen.insert(c.id).second) {
            std::snprintf(buf, sizeof buf, "%s: control id %d appears more than once (again as control %zu, a %s)",
                          DialogName(tmpl).c_str(), c.id, i + 1, WindowKindName(c.kind));
            throw std::logic_error(buf);
        }
    }
}

void AfxAddResourceTable(const ResourceTable* table) {
    if (!table) return;
    auto& tables = Tables();
    // A repeated install returns before any check and keeps the table's place in the search order.
    // To make it searched first again, remove it and then add it.
    if (std::find(tables.begin(), tables.end(), table) != tables.end()) return;
    CheckUniqueIds(table->dialogs, "dialog template");
    for (const DialogTemplate& d : table->dialogs) AfxCheckDialogTemplate(d);
    CheckUniqueIds(table->strings, "string");
    CheckUniqueIds(table->icons, "icon");
    for (const IconResource& i : table->icons) {
        // The signs are tested before the casts because -1 by -1 would wrap to a product of 1 in
        // size_t and accept a single pixel. An icon of 0 x 0 with no pixels passes.
        if (i.width < 0 || i.height < 0 ||
            i.argb.size() != static_cast<size_t>(i.width) * static_cast<size_t>(i.height)) {
            char buf[160];
            std::snprintf(buf, sizeof buf, "resource table: icon %u has %zu pixels for %d x %d", i.id, i.argb.size(),
                          i.width, i.height);
            throw std::logic_error(buf);
        }
    }
    CheckUniqueIds(table->menus, "menu");
    for (const MenuTemplate& m : table->menus) AfxCheckMenuTemplate(m);
    CheckUniqueIds(table->accelerators, "accelerator table");
    for (const AcceleratorTable& a : table->accelerators) AfxCheckAccelerators(a);
    // Appended last, so a throw from any check above leaves the list as it was.
    tables.push_back(table);
}

// Drops only the pointer; the table itself is not freed. A null or unknown pointer changes
// nothing.
void AfxRemoveResourceTable(const ResourceTable* table) {
    auto& tables = Tables();
    tables.erase(std::remove(tables.begin(), tables.end(), table), tables.end());
}

// The result points into the table's own vector, so it stays valid only while that table lives and
// its list is not altered.
const DialogTemplate* AfxFindDialogTemplate(UINT id) { return FindInTables(&ResourceTable::dialogs, id); }

const StringResource* AfxFindString(UINT id) { return FindInTables(&ResourceTable::strings, id); }

const IconResource* AfxFindIcon(UINT id) { return FindInTables(&ResourceTable::icons, id); }

const MenuTemplate* AfxFindMenuTemplate(UINT id) { return FindInTables(&ResourceTable::menus, id); }

const AcceleratorTable* AfxFindAccelerators(UINT id) { return FindInTables(&ResourceTable::accelerators, id); }

void AfxCheckMenuTemplate(const MenuTemplate& menu) {
    std::set<UINT> ids;
    CheckMenuItems(menu, menu.items, ids);
}

void AfxCheckAccelerators(const AcceleratorTable& table) {
    std::set<std::pair<BYTE, WORD>> keys;
    for (const AcceleratorEntry& e : table.entries) {
        // FVIRTKEY is masked out, so it does not tell two bindings apart: fVirt 0x09 (FVIRTKEY and
        // FCONTROL) gives 0x08, the same as FCONTROL alone. The command is not compared either, so
        // two different keys may send the same one.
        const BYTE modifiers = static_cast<BYTE>(e.fVirt & (FSHIFT | FCONTROL | FALT));
        if (!keys.insert({modifiers, e.key}).second) {
            char buf[120];
            std::snprintf(buf, sizeof buf, "accelerator table %u: the key %u with modifiers %u is bound twice",
                          table.id, static_cast<unsigned>(e.key), static_cast<unsigned>(modifiers));
            throw std::logic_error(buf);
        }
    }
}

BOOL AfxLoadString(UINT id, CString& out) {
    const StringResource* s = AfxFindString(id);
    // Whatever the caller had in out is overwritten even on a miss. An entry whose text is empty
    // still returns TRUE, so test the result and not the text.
    out = s ? s->text : CString();
    return s ? TRUE : FALSE;
}
