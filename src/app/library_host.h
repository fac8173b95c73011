// What the main window asks of the Library window, which the front end provides (the Library is a
// view over the headless model of src/library, drawn by the front end). Without a host, the menu's
// Library... entry stays greyed.
#pragma once

#include <vector>

#include "library/archetypes.h"
#include "platform/base/path.h"
#include "platform/base/types.h"
#include "settings/settings_keys.h"  // where the Library keeps its settings

class CNPCMainFrame;

class CLibraryHost {
public:
    virtual ~CLibraryHost() = default;
    // Opens the Library window, or brings it forward; an empty folder: the remembered one, or the
    // person chooses one. The main window opens the characters the Library asks it to.
    virtual void ShowLibrary(CNPCMainFrame* pMainWindow, const CPath& folder) = 0;
    // The folder the Library shows, empty while no Library window is open.
    virtual CPath LibraryFolder() const = 0;
    // The main window has written this character file.
    virtual void CharacterSaved(const CPath& path) = 0;
    // The archetypes among the rows the Library has read of the folder it shows, without reading a
    // file; false while it shows none or is still reading.
    virtual bool ReadArchetypes(std::vector<ArchetypeEntry>& /*entries*/) const { return false; }
    // The main window is going: the Library stops asking it to open anything.
    virtual void MainWindowClosing(CNPCMainFrame* pMainWindow) = 0;
};

// The host in use (null: none). It must outlive the main window.
void AfxSetLibraryHost(CLibraryHost* pHost);
CLibraryHost* AfxGetLibraryHost();
