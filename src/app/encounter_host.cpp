/*
 * Holds the one encounter host pointer and edits the recent encounters kept in the registry
 * settings. An edit reads the stored list, changes it and writes it back, so no copy stays in
 * memory between calls.
 */
#include "app/encounter_host.h"

#include <map>

#include "app/path_parts.h"
#include "library/recent_files.h"
#include "settings/regsettings.h"
#include "settings/settings_keys.h"

namespace {

CEncounterHost*& Host() {
    static CEncounterHost* host = nullptr;
    return host;
}

CRecentFiles ReadList() {
    CRegistrySession session;
    CRegSettings store(kEncounterRecentKey, HKEY_CURRENT_USER);
    std::map<CString, CString> values;
    for (const CString& name : CRecentFiles::ValueNames()) {
        CString value;
        // A name that fails to read stays out of the map, instead of entering it as an empty text.
        if (store.ReadString(name.c_str(), value)) values[name] = value;
    }
    CRecentFiles list;
    list.LoadValues(values);
    return list;
}

void WriteList(const CRecentFiles& list) {
    CRegistrySession session;
    CRegSettings store(kEncounterRecentKey, HKEY_CURRENT_USER);
    for (const auto& [name, value] : list.SaveValues()) store.WriteString(name.c_str(), value);
}

}  // namespace

void AfxSetEncounterHost(CEncounterHost* pHost) { Host() = pHost; }
CEncounterHost* AfxGetEncounterHost() { return Host(); }

std::vector<CPath> ReadRecentEncounters() { return ReadList().GetFiles(); }

void NoteRecentEncounter(const CPath& path) {
    CRecentFiles list = ReadList();
    list.Add(CompletePath(path));
    WriteList(list);
}

void ForgetRecentEncounter(const CPath& path) {
    CRecentFiles list = ReadList();
    // When Remove returns false the settings are not written at all.
    if (list.Remove(path)) WriteList(list);
}
