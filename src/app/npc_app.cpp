#include "app/npc_app.h"

#include "app/command_line.h"
#include "app/main_frame.h"
#include "res/templates.h"

BEGIN_MESSAGE_MAP(CNPCApp, CWinApp)
    ON_COMMAND(ID_HELP, OnHelp)
END_MESSAGE_MAP()

// No application name: the platform takes it from the executable's base name.
CNPCApp::CNPCApp() : CWinApp(nullptr) {}

BOOL CNPCApp::InitInstance() {
    Enable3dControls();
    InstallFolkrinResources();

    CPath startPath;
    // The command line is the system's bytes.
    if (m_lpCmdLine != nullptr && *m_lpCmdLine != '\0') startPath = StartPathFromCommandLine(m_lpCmdLine);

    CNPCMainFrame dlg(startPath, nullptr);
    m_pMainWnd = &dlg;
    dlg.DoModal();
    // The window is gone with this scope; nothing may reach it through the application any more.
    m_pMainWnd = nullptr;
    return FALSE;
}
