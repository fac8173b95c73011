/*
 * Keeps the process-wide pointer to the active desktop and prepares what a desktop needs in order
 * to show something. AfxGetDesktop answers with a built-in fallback object while the pointer is
 * null, so callers use its result unchecked. The free functions turn request data into displayable
 * values: a file dialog's start folder and name, a message box's buttons, a parsed filter list and
 * a window's pixel size. The size calculation asks the active desktop for the menu height, so it
 * can differ from one installed desktop to the next.
 */
#include "platform/ui/desktop.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "platform/base/system.h"
#include "platform/ui/propsheet.h"

namespace {

// Calls that need a person's answer throw, because no made-up answer would be right. Geometry and
// visibility calls give an empty rectangle, FALSE or no effect, so code that merely places or
// shows a window runs on.
class CNoDesktop : public CDesktop {
public:
    // The noreturn mark lets the overrides with an int result end in this call without a return
    // statement.
    [[noreturn]] static void Refuse(const char* what) {
        throw std::logic_error(std::string("no desktop is installed (AfxSetDesktop), so ") + what + " cannot be shown");
    }
    void RunModal(HWND hwnd) override { Refuse(("the modal run of " + hwnd->Describe()).c_str()); }
    int MessageBox(HWND, const CString& text, const CString&, UINT) override {
        Refuse(("the message box \"" + text + "\"").c_str());
    }
    int FileDialog(const FileDialogRequest&, CPath&) override { Refuse("a file dialog"); }
    void GetWindowRect(HWND, RECT* rc) override { *rc = RECT{}; }
    void MoveWindow(HWND, const RECT&, BOOL) override {}
    BOOL IsIconic(HWND) override { return FALSE; }
    void ShowWindow(HWND, int) override {}
};

CNoDesktop g_noDesktop;
// Not owned: nothing here deletes it, so an installed desktop must live until another one, or
// null, takes its place.
CDesktop* g_desktop = nullptr;

}  // namespace

int CDesktop::MenuBarHeight(HWND) { return GetSystemMetrics(SM_CYMENU); }

BOOL CDesktop::SetCurrentDirectory(const CPath& path) {
    if (path.empty()) return FALSE;
    return sys::SetWorkingFolder(path) == 0 ? TRUE : FALSE;
}

CPath CDesktop::GetCurrentDirectory() { return sys::WorkingFolder(); }

void AfxSetDesktop(CDesktop* desktop) { g_desktop = desktop; }

CDesktop* AfxGetDesktop() { return g_desktop ? g_desktop : &g_noDesktop; }

// Saves the raw pointer, null included, instead of AfxGetDesktop's fallback. Nested scopes must
// end in reverse order, or an outer desktop would be put back too early.
CDesktopScope::CDesktopScope(CDesktop* desktop) : m_pPrevious(g_desktop) { g_desktop = desktop; }

CDesktopScope::~CDesktopScope() { g_desktop = m_pPrevious; }

BOOL SetCurrentDirectory(const CPath& path) {
    if (path.empty()) return FALSE;
    return AfxGetDesktop()->SetCurrentDirectory(path);
}

// With a null or too small buffer nothing is written and the result is the size needed, terminator
// included; on success it is the length without it. For a folder of 10 bytes, a buffer of 10
// returns 11 and a buffer of 11 returns 10.
DWORD GetCurrentDirectoryA(DWORD nBufferLength, LPTSTR lpBuffer) {
    const CString dir = AfxGetDesktop()->GetCurrentDirectory().Native();
    if (!lpBuffer || nBufferLength <= dir.size()) return static_cast<DWORD>(dir.size() + 1);
    std::memcpy(lpBuffer, dir.c_str(), dir.size() + 1);
    return static_cast<DWORD>(dir.size());
}

namespace {

bool IsFolder(const CPath& path) {
    sys::PathKind kind = sys::PathKind::missing;
    return !path.empty() && sys::KindOf(path, &kind) == 0 && kind == sys::PathKind::folder;
}

}  // namespace

FileDialogStart AfxFileDialogStart(const FileDialogRequest& request) {
    FileDialogStart start;
    const std::string& initial = request.initialName.Native();
    const size_t cut = initial.find_last_of("/\\");
    if (cut != std::string::npos) {
        // The separator stays with the folder, so "/a.npc" splits into "/" and "a.npc" and the
        // root does not turn into an empty path.
        start.folder = CPath::FromSystem(initial.substr(0, cut + 1));
        start.name = CPath::FromSystem(initial.substr(cut + 1));
    } else {
        start.name = request.initialName;
    }
    // IsFolder is false for an empty path too, so a name without a folder part falls through to
    // the current folder in the same way.
    if (!IsFolder(start.folder)) start.folder = request.currentFolder;
    if (!IsFolder(start.folder)) start.folder = sys::WorkingFolder();
    return start;
}

std::vector<int> AfxMessageBoxButtons(UINT nType) {
    // The mask drops the icon and default button bits: MB_YESNO | MB_ICONQUESTION is 0x24 and
    // leaves 0x04. An unknown type gets a single OK button.
    switch (nType & MB_TYPEMASK) {
        case MB_OKCANCEL: return {IDOK, IDCANCEL};
        case MB_ABORTRETRYIGNORE: return {IDABORT, IDRETRY, IDIGNORE};
        case MB_YESNOCANCEL: return {IDYES, IDNO, IDCANCEL};
        case MB_YESNO: return {IDYES, IDNO};
        case MB_RETRYCANCEL: return {IDRETRY, IDCANCEL};
        default: return {IDOK};
    }
}

std::vector<FileFilter> AfxParseFileFilter(const CString& filter) {
    std::vector<CString> parts;
    size_t start = 0;
    // The bound includes the end of the text, so a closing bar still yields a last empty part:
    // "A|*.a||" gives "A", "*.a", "" and "".
    while (start <= filter.size()) {
        size_t bar = filter.find('|', start);
        if (bar == CString::npos) {
            parts.push_back(filter.substr(start));
            break;
        }
        parts.push_back(filter.substr(start, bar - start));
        start = bar + 1;
    }
    std::vector<FileFilter> out;
    // Parts are taken as label and pattern pairs. An empty label ends the list, and a last label
    // without a partner is dropped.
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].empty()) break;
        FileFilter f;
        f.label = parts[i];
        const CString& pat = parts[i + 1];
        size_t s = 0;
        while (s <= pat.size()) {
            size_t semi = pat.find(';', s);
            CString one = pat.substr(s, semi == CString::npos ? CString::npos : semi - s);
            if (!one.empty()) f.patterns.push_back(one);
            if (semi == CString::npos) break;
            s = semi + 1;
        }
        out.push_back(f);
    }
    return out;
}

SIZE AfxDialogBaseUnits(HWND hwnd) {
    int points = 8;
    const DialogTemplate* t = hwnd ? hwnd->DialogTemplateData() : nullptr;
    if (t && t->fontSize > 0) points = t->fontSize;
    // Adding 4 before dividing by 8 rounds to the nearest pixel: 8 points give 6 x 13, and 10
    // points give 64 / 8 = 8 by 134 / 8 = 16.
    return SIZE{(6 * points + 4) / 8, (13 * points + 4) / 8};
}

SIZE AfxPreferredWindowSize(HWND hwnd) {
    if (!hwnd) return SIZE{};
    SIZE base = AfxDialogBaseUnits(hwnd);
    LONG cx = 0;
    LONG cy = 0;
    if (const DialogTemplate* t = hwnd->DialogTemplateData()) {
        cx = t->cx;
        cy = t->cy;
    } else if (hwnd->Kind() == WindowKind::PropertySheet) {
        if (auto* sheet = dynamic_cast<CPropertySheet*>(hwnd->Object())) {
            for (int i = 0; i < sheet->GetPageCount(); ++i) {
                CPropertyPage* p = sheet->GetPage(i);
                const DialogTemplate* pt = p ? AfxFindDialogTemplate(p->GetTemplateId()) : nullptr;
                if (pt) {
                    // Width and height grow separately, so pages of 200 x 100 and 150 x 140 units
                    // ask for 200 x 140. Pages without a template do not count.
                    cx = std::max<LONG>(cx, pt->cx);
                    cy = std::max<LONG>(cy, pt->cy);
                }
            }
        }
        cx += 14;  // margins round the tab strip
        cy += 21 + 28;  // tabs above, buttons below
    }
    const LONG frame = 3;
    const LONG caption = 19;
    const LONG menu = hwnd->Menu() ? AfxGetDesktop()->MenuBarHeight(hwnd) : 0;
    // Multiplying before dividing keeps the fraction until the end. A template of 186 x 95 units
    // at 8 points without a menu gives 279 + 6 = 285 by 154 + 6 + 19 = 179.
    return SIZE{cx * base.cx / 4 + 2 * frame, cy * base.cy / 8 + 2 * frame + caption + menu};
}
