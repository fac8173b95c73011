#include "platform/ui/resources.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <stdexcept>

namespace {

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
    if (std::find(tables.begin(), tables.end(), table) != tables.end()) return;
    char buf[160];
    std::set<UINT> ids;
    for (const DialogTemplate& d : table->dialogs) {
        if (!ids.insert(d.id).second) {
            std::snprintf(buf, sizeof buf, "resource table: dialog template %u appears more than once", d.id);
            throw std::logic_error(buf);
        }
        AfxCheckDialogTemplate(d);
    }
    ids.clear();
    for (const StringResource& s : table->strings) {
        if (!ids.insert(s.id).second) {
            std::snprintf(buf, sizeof buf, "resource table: string %u appears more than once", s.id);
            throw std::logic_error(buf);
        }
    }
    ids.clear();
    for (const IconResource& i : table->icons) {
        if (!ids.insert(i.id).second) {
            std::snprintf(buf, sizeof buf, "resource table: icon %u appears more than once", i.id);
            throw std::logic_error(buf);
        }
        if (i.width < 0 || i.height < 0 || i.argb.size() != static_cast<size_t>(i.width) * static_cast<size_t>(i.height)) {
            std::snprintf(buf, sizeof buf, "resource table: icon %u has %zu pixels for %d x %d", i.id, i.argb.size(),
                          i.width, i.height);
            throw std::logic_error(buf);
        }
    }
    tables.push_back(table);
}

void AfxRemoveResourceTable(const ResourceTable* table) {
    auto& tables = Tables();
    tables.erase(std::remove(tables.begin(), tables.end(), table), tables.end());
}

const DialogTemplate* AfxFindDialogTemplate(UINT id) { return FindInTables(&ResourceTable::dialogs, id); }

const StringResource* AfxFindString(UINT id) { return FindInTables(&ResourceTable::strings, id); }

const IconResource* AfxFindIcon(UINT id) { return FindInTables(&ResourceTable::icons, id); }

BOOL AfxLoadString(UINT id, CString& out) {
    const StringResource* s = AfxFindString(id);
    out = s ? s->text : CString();
    return s ? TRUE : FALSE;
}
