// The main window with its menu bar, created without a modal run so that a test can drive it step by
// step: picking menu entries and pressing keys as a person would.
#pragma once

#include "app/main_frame.h"
#include "app_fixture.h"
#include "platform/ui/menu.h"

class OpenFrame {
public:
    explicit OpenFrame(const CString& startPath = CString()) : m_dlg(CPath::FromSystem(startPath), nullptr) {
        m_dlg.Create(IDD_NPC_MAIN, nullptr);
    }
    ~OpenFrame() {
        if (m_dlg.GetSafeHwnd() != nullptr) m_dlg.DestroyWindow();
    }
    CNPCMainFrame& Dlg() { return m_dlg; }
    CDialogDriver Driver() { return CDialogDriver(&m_dlg); }
    HWND Hwnd() const { return m_dlg.GetSafeHwnd(); }
    CString Title() const { return m_dlg.GetSafeHwnd()->Text(); }
    bool Ended() const { return m_dlg.GetSafeHwnd() == nullptr || m_dlg.GetSafeHwnd()->IsModalEnded(); }
    BOOL Pick(UINT id) { return InputMenuCommand(Hwnd(), id); }
    BOOL Key(WORD key, BYTE modifiers = FCONTROL) { return InputAccelerator(Hwnd(), key, modifiers); }
    bool Greyed(UINT id) {
        CMenu* bar = m_dlg.GetMenu();
        return bar && (bar->GetMenuState(id, MF_BYCOMMAND) & MF_GRAYED);
    }
    // The entries of the Recent Characters pop-up.
    std::vector<MenuItem> RecentEntries() {
        CMenu* bar = m_dlg.GetMenu();
        CMenu* recent = bar ? bar->FindPopup(ID_FILE_RECENT_MENU) : nullptr;
        return recent ? AfxMenuItems(recent->GetSafeHmenu()) : std::vector<MenuItem>{};
    }
    // Loads a file through Load and its file dialog.
    void LoadThroughDialog(CScriptedDesktop& desktop, const CString& path) {
        desktop.QueueOpenFile(path);
        Pick(ID_FILE_LOAD);
    }

private:
    CNPCMainFrame m_dlg;
};
