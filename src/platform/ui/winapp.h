// The application object and the entry runner.
//
//     class CMyApp : public CWinApp { public: BOOL InitInstance() override; };
//     CMyApp theApp;                                   // one global object
//     int main(int argc, char** argv) { return AfxWinMain(argc, argv); }
//
// AfxWinMain takes the application's name from the executable's base name when the object was built
// without one, puts the arguments after the program name into m_lpCmdLine (joined by single spaces),
// calls InitInstance and, when it returns TRUE, Run; then ExitInstance, whose result is the exit code.
#pragma once

#include "platform/ui/desktop.h"
#include "platform/ui/cwnd.h"

class CWinApp : public CCmdTarget {
    DECLARE_DYNAMIC(CWinApp)
public:
    explicit CWinApp(LPCTSTR lpszAppName = nullptr);
    ~CWinApp() override;

    virtual BOOL InitInstance();  // base: TRUE
    virtual int Run();  // base: no message loop of its own; returns ExitInstance()
    virtual int ExitInstance();  // base: 0

    BOOL Enable3dControls();  // the three-dimensional look is the only look: TRUE
    HICON LoadIcon(UINT nIDResource) const;

    // Sets the command line (what follows the program name) and the application's name, as the runner
    // does; tests call it before InitInstance.
    void SetCommandLine(const CString& cmdLine);
    void SetAppName(const CString& name);

    LPTSTR m_lpCmdLine;  // never null
    CWnd* m_pMainWnd = nullptr;
    LPCTSTR m_pszAppName;  // never null
    LPCTSTR m_pszExeName;

    afx_msg void OnHelp();  // no help file: does nothing

    DECLARE_MESSAGE_MAP()

private:
    friend int AfxWinMain(int argc, char** argv);
    CString m_strCmdLine;
    CString m_strAppName;
    CString m_strExeName;
};

CWinApp* AfxGetApp();  // the one application object, or null
CWnd* AfxGetMainWnd();  // its m_pMainWnd, or null
LPCTSTR AfxGetAppName();  // the application's name ("" without an application object)

int AfxWinMain(int argc, char** argv);

// A message box with the application's name as caption, over the innermost modal window; returns the
// button pressed (IDOK, IDCANCEL, IDYES, IDNO).
int AfxMessageBox(LPCTSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
int AfxMessageBox(const CString& text, UINT nType = MB_OK, UINT nIDHelp = 0);
int AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK, UINT nIDHelp = static_cast<UINT>(-1));

// The innermost window whose modal run is going on, or null.
HWND AfxGetModalWindow();
