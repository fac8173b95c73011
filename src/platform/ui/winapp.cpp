/*
 * Keeps track of the application object and drives its life from process start to exit code.
 * Constructing the object registers it in g_app, which the Afx accessors read; AfxWinMain then
 * fills in its name and command line before InitInstance, so an override can already use both. The
 * public pointers point into the private strings, so a change to a string must set its pointer
 * again.
 */
#include "platform/ui/winapp.h"

#include <cstdio>

#include "platform/ui/dispatch.h"
#include "platform/ui/window_internal.h"

IMPLEMENT_DYNAMIC(CWinApp, CCmdTarget)

BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
    ON_COMMAND(ID_HELP, OnHelp)
END_MESSAGE_MAP()

namespace {
// Constant-initialised, so it is already null before the constructor of a global application
// object in another source file runs.
CWinApp* g_app = nullptr;
char g_emptyCmdLine[1] = {0};
}  // namespace

CWinApp::CWinApp(LPCTSTR lpszAppName) : m_lpCmdLine(g_emptyCmdLine), m_strAppName(lpszAppName ? lpszAppName : "") {
    m_pszAppName = m_strAppName.c_str();
    m_pszExeName = m_strExeName.c_str();
    g_app = this;
}

CWinApp::~CWinApp() {
    // An object that a later one has replaced must leave the newer registration alone.
    if (g_app == this) g_app = nullptr;
}

BOOL CWinApp::InitInstance() { return TRUE; }

int CWinApp::Run() { return ExitInstance(); }

int CWinApp::ExitInstance() { return 0; }

BOOL CWinApp::Enable3dControls() { return TRUE; }

HICON CWinApp::LoadIcon(UINT nIDResource) const { return LoadIconA(nIDResource); }

void CWinApp::SetCommandLine(const CString& cmdLine) {
    m_strCmdLine = cmdLine;
    m_lpCmdLine = m_strCmdLine.data();
}

void CWinApp::SetAppName(const CString& name) {
    m_strAppName = name;
    m_pszAppName = m_strAppName.c_str();
}

void CWinApp::OnHelp() {}

CWinApp* AfxGetApp() { return g_app; }

CWnd* AfxGetMainWnd() { return g_app ? g_app->m_pMainWnd : nullptr; }

LPCTSTR AfxGetAppName() { return g_app ? g_app->m_pszAppName : ""; }

int AfxWinMain(int argc, char** argv) {
    CWinApp* app = AfxGetApp();
    if (!app) {
        std::fprintf(stderr, "no application object: define one global object derived from CWinApp\n");
        return 1;
    }
    CString exe = argc > 0 && argv[0] ? argv[0] : "";
    size_t slash = exe.find_last_of("/\\");
    if (slash != CString::npos) exe = exe.substr(slash + 1);
    // "/opt/tool.exe" has become "tool.exe" by now and ends as "tool"; the size test keeps a file
    // named just ".exe" from becoming empty.
    if (exe.size() > 4 && exe.compare(exe.size() - 4, 4, ".exe") == 0) exe.resize(exe.size() - 4);
    if (!*app->m_pszAppName) app->SetAppName(exe);
    app->m_strExeName = exe;
    app->m_pszExeName = app->m_strExeName.c_str();
    CString cmdLine;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) cmdLine += ' ';
        cmdLine += argv[i] ? argv[i] : "";
    }
    app->SetCommandLine(cmdLine);
    BOOL run = FALSE;
    if (!AfxCallHandler([&] { run = app->InitInstance(); })) {
        app->ExitInstance();
        return 1;
    }
    // The base Run calls ExitInstance itself, so calling it here as well would run it twice.
    if (run) return app->Run();
    return app->ExitInstance();
}

int AfxMessageBox(LPCTSTR lpszText, UINT nType, UINT) {
    return AfxGetDesktop()->MessageBox(AfxGetModalWindow(), lpszText ? lpszText : "", AfxGetAppName(), nType);
}

int AfxMessageBox(const CString& text, UINT nType, UINT nIDHelp) { return AfxMessageBox(text.c_str(), nType, nIDHelp); }

int AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp) {
    CString text;
    AfxLoadString(nIDPrompt, text);
    return AfxMessageBox(text.c_str(), nType, nIDHelp);
}
