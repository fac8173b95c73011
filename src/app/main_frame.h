// The main window as the program runs it: the dialog of the five commands (main_dlg.h, unchanged)
// with a menu bar over it. The menu's New, Load, Save and Save As are the buttons' own handlers (the
// save prompt included); Quit closes the window as its close box does; About opens the About box as
// the system menu's entry does. Beyond the buttons, the menu offers the recent characters, a new
// character from an archetype, the Library window (library_host.h) and the Encounter window
// (encounter_host.h).
#pragma once

#include <functional>
#include <memory>

#include "app/main_dlg.h"
#include "library/recent_files.h"

// The recent list kept in the settings, changed as one step: read as the settings hold it now (another
// running Folkrin may have changed it), changed, written back. Returns the list as written.
CRecentFiles ChangeStoredRecentFiles(const std::function<void(CRecentFiles&)>& change);

class CNPCMainFrame : public CNPCMainDlg {
public:
    explicit CNPCMainFrame(const CPath& startPath = CPath(), CWnd* pParent = nullptr);
    ~CNPCMainFrame() override;

    // Opens a character as Load does once its file is chosen: the save prompt first, then the file
    // (a failure is shown in the usual error box). The Library opens its rows through it.
    void OpenCharacter(const CPath& path);
    // Opens it so, then its Edit sheet at once (the Library's Edit and New).
    void EditCharacter(const CPath& path);
    // The recent characters, newest first, as the menu shows them.
    const std::vector<CPath>& GetRecentFiles() const { return m_recent.GetFiles(); }
    // Where New from Archetype looks: the Library's folder, or the remembered Library folder, or
    // the folder of the current character (at start the remembered save folder). Empty: nowhere.
    CPath ArchetypeFolder() const;
    // Fills File > Recent Encounters from the settings (the Encounter window calls it after it
    // opened or saved a file).
    void UpdateEncounterMenu();

protected:
    BOOL OnInitDialog() override;
    void EnableButtons() override;
    void LoadNPC(const CPath& path) override;
    void SaveNPC(const CPath& path) override;

    // The list as the settings hold it now (another instance may have changed it), then the menu.
    void ReadRecentFiles();
    void UpdateRecentMenu();
    // A file loaded or saved goes to the front of the list; one that failed leaves it.
    void NoteRecentFile(const CPath& path);
    void ForgetRecentFile(const CPath& path);

    afx_msg void OnNewFromArchetype();
    afx_msg void OnRecentFile(UINT nID);
    afx_msg void OnPrint();
    afx_msg void OnPrintPreview();
    afx_msg void OnExportPdf();
    afx_msg void OnLibrary();
    afx_msg void OnNewEncounter();
    afx_msg void OnOpenEncounter();
    afx_msg void OnRecentEncounter(UINT nID);
    afx_msg void OnQuit();
    afx_msg void OnAbout();

    CRecentFiles m_recent;
    std::vector<CPath> m_recentEncounters;  // as File > Recent Encounters shows them

    DECLARE_MESSAGE_MAP()
};

// The messages of New from Archetype when no archetype is found: where it looked, how to mark one.
namespace folkrin_main {
inline constexpr const char kPdfFilter[] = "PDF Files (*.pdf)|*.pdf||";
inline constexpr const char kPdfExt[] = "pdf";
inline constexpr const char kNoArchetypeFolder[] =
    "No archetype was found: there is no Library folder and no save folder to look in yet.";
inline constexpr const char kNoArchetypeIn[] = "No archetype was found in ";
inline constexpr const char kHowToMarkArchetype[] =
    "To make a character an archetype, tick \"Archetype:\" on the Description page of its Edit sheet "
    "and save it in the Library folder (without a Library, in the folder of the last save).";
}  // namespace folkrin_main
