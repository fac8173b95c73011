// The main window: the current character's names and the five file commands, the save prompt,
// dropped files, the title with its modified mark, the remembered position and folder, and the
// system menu's About entry.
#pragma once

#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "platform/base/path.h"
#include "platform/base/types.h"

class CNPC;
class CRegSettings;

class CNPCMainDlg : public CDialog {
public:
    // startPath: the file to open at start (empty for none).
    explicit CNPCMainDlg(const CPath& startPath = CPath(), CWnd* pParent = nullptr);
    ~CNPCMainDlg() override;

    CStatic m_stcName;
    CStatic m_stcStreetName;
    CButton m_btnSaveAs;
    CButton m_btnSave;
    CButton m_btnEdit;

    // The current record (null before the first New or Load) and the file state, for observers.
    const CNPC* GetNPC() const { return m_pNPC; }
    BOOL IsModified() const { return m_bModified; }
    const CPath& GetDirectory() const { return m_dir; }
    const CPath& GetFileName() const { return m_fileName; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnCancel() override;
    // Enter: the window has no default button, so it does nothing (the window ends only through
    // OnCancel, which asks to save first).
    void OnOK() override;

    virtual void SetModifiedFlag();
    virtual void ClearModifiedFlag();
    virtual void UpdateTitle();
    virtual void SetPathName(const CPath& path);
    virtual void LoadSettings();
    virtual void SaveSettings();
    virtual void LoadNPC(const CPath& path);
    virtual void UpdateNameFields();
    virtual void EnableButtons();
    virtual void SaveNPC(const CPath& path);
    // Asks whether to save unsaved changes. FALSE: the command that asked must not go on.
    virtual BOOL SaveModified();
    // What New does once the new record is the current one: the Edit sheet on it, then no file name
    // (the folder is kept), marked modified, the names and buttons updated.
    void EditNewCharacter();

    afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
    afx_msg void OnPaint();
    afx_msg HCURSOR OnQueryDragIcon();
    afx_msg void OnDropFiles(HDROP hDropInfo);
    afx_msg void OnNew();
    afx_msg void OnSave();
    afx_msg void OnEdit();
    afx_msg void OnLoad();
    afx_msg void OnSaveAs();

    CPath m_dir;  // folder of the current file, ending in its separator
    CPath m_fileName;  // the current file's name without folder
    BOOL m_bModified = FALSE;
    CNPC* m_pNPC = nullptr;
    HICON m_hIcon = nullptr;
    CRegSettings* m_pSettings = nullptr;
    CPath m_startPath;
    RECT m_rcWindow{};  // the last normal (not minimised) rectangle

    DECLARE_MESSAGE_MAP()
};

// The literals of the main window.
namespace folkrin_main {
inline constexpr const char kTitleBase[] = "Duskwire NPC";
inline constexpr const char kTitleSeparator[] = " - ";
inline constexpr const char kModifiedMark[] = " *";
inline constexpr const char kSavePrompt[] = "Do you want to save ";
inline constexpr const char kFileFilter[] = "NPC Files (*.npc)|*.npc||";
inline constexpr const char kDefaultExt[] = "npc";
inline constexpr const char kSuggestedExt[] = ".npc";
inline constexpr const char kSheetCaption[] = "Duskwire NPC";
}  // namespace folkrin_main

// TRUE when the last three characters of the name are "npc" in any case.
BOOL HasNpcEnding(const CString& strName);
