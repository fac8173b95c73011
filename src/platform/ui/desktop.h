// The desktop seam: the one interface through which the platform reaches a screen. The Qt front end
// implements it with real widgets; tests use CScriptedDesktop (scripted_desktop.h).
#pragma once

#include <vector>

#include "platform/base/path.h"
#include "platform/base/types.h"
#include "platform/ui/window_object.h"

// Message box types: buttons, icon and default button may be combined.
constexpr UINT MB_OK = 0x0000;
constexpr UINT MB_OKCANCEL = 0x0001;
constexpr UINT MB_ABORTRETRYIGNORE = 0x0002;
constexpr UINT MB_YESNOCANCEL = 0x0003;
constexpr UINT MB_YESNO = 0x0004;
constexpr UINT MB_RETRYCANCEL = 0x0005;
constexpr UINT MB_TYPEMASK = 0x000F;
constexpr UINT MB_ICONHAND = 0x0010;
constexpr UINT MB_ICONSTOP = MB_ICONHAND;
constexpr UINT MB_ICONERROR = MB_ICONHAND;
constexpr UINT MB_ICONQUESTION = 0x0020;
constexpr UINT MB_ICONEXCLAMATION = 0x0030;
constexpr UINT MB_ICONWARNING = MB_ICONEXCLAMATION;
constexpr UINT MB_ICONASTERISK = 0x0040;
constexpr UINT MB_ICONINFORMATION = MB_ICONASTERISK;
constexpr UINT MB_ICONMASK = 0x00F0;
constexpr UINT MB_DEFBUTTON1 = 0x0000;
constexpr UINT MB_DEFBUTTON2 = 0x0100;
constexpr UINT MB_DEFBUTTON3 = 0x0200;
constexpr UINT MB_DEFMASK = 0x0F00;

// The buttons a box of that type offers, e.g. {IDYES, IDNO, IDCANCEL}.
std::vector<int> AfxMessageBoxButtons(UINT nType);

// File dialog options.
constexpr DWORD OFN_READONLY = 0x00000001;
constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;  // save: ask before replacing an existing file
constexpr DWORD OFN_HIDEREADONLY = 0x00000004;  // no read-only check box
constexpr DWORD OFN_NOCHANGEDIR = 0x00000008;
constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;  // open: only an existing file
constexpr DWORD OFN_CREATEPROMPT = 0x00002000;
constexpr DWORD OFN_NOREADONLYRETURN = 0x00008000;
constexpr DWORD OFN_EXPLORER = 0x00080000;
constexpr DWORD OFN_LONGNAMES = 0x00200000;

struct FileFilter {
    CString label;  // "NPC Files (*.npc)"
    std::vector<CString> patterns;  // {"*.npc"}
};
// "NPC Files (*.npc)|*.npc||" -> one filter; patterns are separated by ';'.
std::vector<FileFilter> AfxParseFileFilter(const CString& filter);

struct FileDialogRequest {
    BOOL bOpen = TRUE;  // open or save dialog
    CString defExt;  // without the dot; appended to a chosen name without extension
    CPath initialName;  // may hold a folder part
    DWORD flags = 0;  // OFN_ options
    CString filterText;  // as the program gave it
    std::vector<FileFilter> filters;
    HWND owner = nullptr;
    CPath currentFolder;  // the current folder when the dialog opens (where it starts)
};

// Where a file dialog opens and the name it proposes, both in the system's bytes: the folder part of
// the initial name (up to its last '/' or '\\') when that folder exists, else the request's current
// folder when it exists, else the process's; the name is the rest of the initial name.
struct FileDialogStart {
    CPath folder;
    CPath name;
};
FileDialogStart AfxFileDialogStart(const FileDialogRequest& request);

// What a desktop records of a message box or file dialog it showed (the test doubles keep these).
struct MessageBoxCall {
    CString text;
    CString caption;
    UINT type = 0;
    int answer = 0;
};

struct FileDialogCall {
    FileDialogRequest request;
    int result = 0;
    CPath path;
};

class CDesktop {
public:
    virtual ~CDesktop() = default;

    // Runs the modal loop of a created and initialised dialog or sheet. Returns once the window's
    // IsModalEnded() is true (EndDialog was called, by the program or by an input call). Called nested
    // for dialogs opened from inside another modal run.
    virtual void RunModal(HWND hwnd) = 0;
    // EndDialog was called for this window: its RunModal should return when the current input call
    // is done.
    virtual void EndModal(HWND /*hwnd*/) {}

    // A message box; returns the button pressed (IDOK, IDCANCEL, IDYES, IDNO, ...).
    virtual int MessageBox(HWND owner, const CString& text, const CString& caption, UINT nType) = 0;
    // An open or save dialog; returns IDOK with the chosen full path, or IDCANCEL.
    virtual int FileDialog(const FileDialogRequest& request, CPath& pathOut) = 0;

    // Top-level windows (dialogs and sheets) in screen pixels.
    virtual void GetWindowRect(HWND hwnd, RECT* rc) = 0;
    virtual void MoveWindow(HWND hwnd, const RECT& rc, BOOL bRepaint) = 0;
    virtual BOOL IsIconic(HWND hwnd) = 0;
    virtual void ShowWindow(HWND hwnd, int nCmdShow) = 0;  // SW_MINIMIZE, SW_RESTORE, SW_SHOW, SW_HIDE
    // The height of the window's menu bar in pixels (SetMenu grows the window by it); the default is
    // GetSystemMetrics(SM_CYMENU).
    virtual int MenuBarHeight(HWND hwnd);

    // The process's current folder; the default implementation changes the real one.
    virtual BOOL SetCurrentDirectory(const CPath& path);
    virtual CPath GetCurrentDirectory();
};

// Installs the active desktop (null: none). Without one, every call fails with a std::logic_error
// that says no desktop is installed.
void AfxSetDesktop(CDesktop* desktop);
CDesktop* AfxGetDesktop();  // never null

// Installs a desktop for a scope and puts the previous one back.
class CDesktopScope {
public:
    explicit CDesktopScope(CDesktop* desktop);
    ~CDesktopScope();
    CDesktopScope(const CDesktopScope&) = delete;
    CDesktopScope& operator=(const CDesktopScope&) = delete;

private:
    CDesktop* m_pPrevious;
};

// The process's current folder, through the desktop.
BOOL SetCurrentDirectory(const CPath& path);
DWORD GetCurrentDirectoryA(DWORD nBufferLength, LPTSTR lpBuffer);

// Dialog units of the window's template font in pixels (the platform's standard conversion: a dialog
// unit is a quarter of the average character width horizontally and an eighth of the character
// height vertically, for an 8-point font 6 x 13 pixels).
SIZE AfxDialogBaseUnits(HWND hwnd);
// The size a top-level window asks for: its template's size (a sheet: its largest page with room for
// tabs and buttons) in pixels, with a caption, frame and the menu bar if it has one.
SIZE AfxPreferredWindowSize(HWND hwnd);
