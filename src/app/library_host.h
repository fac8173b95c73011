// What the main window asks of the Library window, which the front end provides (the Library is a
// view over the headless model of src/library, drawn by the front end). Without a host, the menu's
// Library... entry stays greyed.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "library/archetypes.h"
#include "platform/base/path.h"
#include "platform/base/types.h"
#include "settings/settings_keys.h"  // where the Library keeps its settings

class CNPCMainFrame;

// Hears, on the windows' thread, what a reading of a folder's archetypes finds as it goes.
class CArchetypeListener {
public:
    virtual ~CArchetypeListener() = default;
    // More archetypes (in the order read, not yet in the order offered); nRead of nTotal files have
    // been read so far. The list may be empty: only the count moved on.
    virtual void ArchetypesFound(const std::vector<ArchetypeEntry>& found, size_t nRead, size_t nTotal) = 0;
    // The reading is over. strError: why the folder could not be read, as CFileException's message
    // gives it (the system's bytes); empty when every file was read.
    virtual void ArchetypesDone(const CString& strError) = 0;
};

// A reading of archetypes on its way. Ending it stops the reading: its listener hears nothing more.
class CArchetypeReading {
public:
    virtual ~CArchetypeReading() = default;
};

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
    // Reads the archetypes below the folder away from the windows, which go on answering meanwhile;
    // the listener hears of them as they come, then of the end. Null: this host cannot, and the
    // caller reads the folder itself.
    virtual std::unique_ptr<CArchetypeReading> ReadArchetypesAside(const CPath& /*folder*/,
                                                                   CArchetypeListener& /*listener*/) {
        return nullptr;
    }
    // The main window is going: the Library stops asking it to open anything.
    virtual void MainWindowClosing(CNPCMainFrame* pMainWindow) = 0;
};

// The host in use (null: none). It must outlive the main window.
void AfxSetLibraryHost(CLibraryHost* pHost);
CLibraryHost* AfxGetLibraryHost();
