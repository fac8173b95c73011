/*
 * Wraps the desktop's file dialog: the constructor normalises the options into a request, DoModal
 * sends a completed copy of it to the desktop, and the getters split the path that was chosen.
 * Until a run ends with IDOK the path is empty.
 */
#include "platform/ui/filedialog.h"

#include "platform/ui/winapp.h"

CFileDialog::CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt, const CPath& initialName, DWORD dwFlags,
                         LPCTSTR lpszFilter, CWnd* pParentWnd) {
    m_request.bOpen = bOpenFileDialog ? TRUE : FALSE;
    m_request.defExt = lpszDefExt ? lpszDefExt : "";
    // Accepts ".npc" as well as "npc"; just one leading dot is removed.
    if (!m_request.defExt.empty() && m_request.defExt[0] == '.') m_request.defExt.erase(0, 1);
    m_request.initialName = initialName;
    m_request.flags = dwFlags;
    m_request.filterText = lpszFilter ? lpszFilter : "";
    m_request.filters = AfxParseFileFilter(m_request.filterText);
    m_request.owner = pParentWnd && pParentWnd->m_hWnd ? pParentWnd->m_hWnd->TopLevel() : nullptr;
}

namespace {

size_t NameStart(const std::string& path) {
    size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? 0 : slash + 1;
}

}  // namespace

int CFileDialog::DoModal() {
    CDesktop* desktop = AfxGetDesktop();
    // Works on a copy, so the owner and current folder found for this run do not stay in m_request
    // for the next.
    FileDialogRequest request = m_request;
    if (!request.owner) request.owner = AfxGetModalWindow();
    request.currentFolder = desktop->GetCurrentDirectory();
    CPath chosen;
    int result = desktop->FileDialog(request, chosen);
    if (result != IDOK || chosen.empty()) {
        // Cancelling also clears the path of an earlier run.
        m_path = CPath();
        return IDCANCEL;
    }
    const std::string& path = chosen.Native();
    size_t name = NameStart(path);
    // The search for a dot starts at the name, so a dotted folder does not count: "a.b/map" with
    // "npc" becomes "a.b/map.npc". A name such as "map." has its dot and stays as it is.
    if (!m_request.defExt.empty() && name < path.size() && path.find('.', name) == std::string::npos) {
        chosen = chosen + ("." + m_request.defExt);
    }
    m_path = chosen;
    return IDOK;
}

CPath CFileDialog::GetFileName() const { return CPath::FromSystem(m_path.Native().substr(NameStart(m_path.Native()))); }

// Splits at the last dot, as GetFileTitle does: "a.tar.gz" has the extension "gz" and the title
// "a.tar".
CPath CFileDialog::GetFileExt() const {
    const std::string name = GetFileName().Native();
    size_t dot = name.rfind('.');
    return dot == std::string::npos ? CPath() : CPath::FromSystem(name.substr(dot + 1));
}

CPath CFileDialog::GetFileTitle() const {
    const std::string name = GetFileName().Native();
    size_t dot = name.rfind('.');
    return CPath::FromSystem(dot == std::string::npos ? name : name.substr(0, dot));
}
