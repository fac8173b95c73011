// What the main window and the Library ask of the Encounter window, which the front end provides (a
// view over the headless encounter of src/encounter). Without a host, the menu's encounter entries
// stay greyed.
#pragma once

#include <vector>

#include "platform/base/path.h"
#include "platform/base/types.h"

class CNPCMainFrame;

class CEncounterHost {
public:
    virtual ~CEncounterHost() = default;
    // Opens a new, empty Encounter window.
    virtual void NewEncounter(CNPCMainFrame* pMainWindow) = 0;
    // Opens an encounter file in a window (one already open on it comes forward); an empty path:
    // the person chooses the file.
    virtual void OpenEncounter(CNPCMainFrame* pMainWindow, const CPath& path) = 0;
    // Adds characters to the encounter on top (a new one when none is open): the files themselves
    // (nCopies 0), or nCopies numbered copies of each.
    virtual void AddToEncounter(const std::vector<CPath>& files, int nCopies) = 0;
    // The main window is going: the host stops telling it about the recent encounters.
    virtual void MainWindowClosing(CNPCMainFrame* pMainWindow) = 0;
};

// The host in use (null: none). It must outlive the main window.
void AfxSetEncounterHost(CEncounterHost* pHost);
CEncounterHost* AfxGetEncounterHost();

// The recent encounter files, newest first, as the settings hold them now.
std::vector<CPath> ReadRecentEncounters();
// An encounter opened or saved goes to the front of the list; one that failed to open leaves it.
void NoteRecentEncounter(const CPath& path);
void ForgetRecentEncounter(const CPath& path);
