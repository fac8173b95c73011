#include "app/main_frame.h"

#include "platform/ui/menu.h"
#include "res/templates.h"

BEGIN_MESSAGE_MAP(CNPCMainFrame, CNPCMainDlg)
    ON_COMMAND(ID_FILE_NEW, OnNew)
    ON_COMMAND(ID_FILE_LOAD, OnLoad)
    ON_COMMAND(ID_FILE_SAVE, OnSave)
    ON_COMMAND(ID_FILE_SAVE_AS, OnSaveAs)
    ON_COMMAND(ID_FILE_QUIT, OnQuit)
    ON_COMMAND(ID_HELP_ABOUT, OnAbout)
END_MESSAGE_MAP()

CNPCMainFrame::CNPCMainFrame(const CString& strStartPath, CWnd* pParent) : CNPCMainDlg(strStartPath, pParent) {}

CNPCMainFrame::~CNPCMainFrame() = default;

BOOL CNPCMainFrame::OnInitDialog() {
    // The bar comes first, so that the window already has its full height when the stored position
    // is restored, and stays even when the start-up file fails to load.
    CMenu menu;
    if (menu.LoadMenu(IDR_MAIN_MENU)) {
        SetMenu(&menu);
        menu.Detach();  // the window owns it now
    }
    AfxSetWindowAccelerators(m_hWnd, LoadAccelerators(IDR_MAIN_MENU));
    return CNPCMainDlg::OnInitDialog();
}

void CNPCMainFrame::EnableButtons() {
    CNPCMainDlg::EnableButtons();
    if (CMenu* pMenu = GetMenu()) {
        pMenu->EnableMenuItem(ID_FILE_SAVE, MF_BYCOMMAND | MF_ENABLED);
        pMenu->EnableMenuItem(ID_FILE_SAVE_AS, MF_BYCOMMAND | MF_ENABLED);
    }
}

void CNPCMainFrame::OnQuit() { SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0); }

void CNPCMainFrame::OnAbout() { SendMessage(WM_SYSCOMMAND, IDM_ABOUTBOX, 0); }
