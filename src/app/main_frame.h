// The main window as the program runs it: the dialog of the five commands (main_dlg.h, unchanged)
// with a menu bar over it. The menu's New, Load, Save and Save As are the buttons' own handlers (the
// save prompt included); Quit closes the window as its close box does; About opens the About box as
// the system menu's entry does.
#pragma once

#include "app/main_dlg.h"

class CNPCMainFrame : public CNPCMainDlg {
public:
    explicit CNPCMainFrame(const CString& strStartPath = CString(), CWnd* pParent = nullptr);
    ~CNPCMainFrame() override;

protected:
    BOOL OnInitDialog() override;
    void EnableButtons() override;

    afx_msg void OnQuit();
    afx_msg void OnAbout();

    DECLARE_MESSAGE_MAP()
};
