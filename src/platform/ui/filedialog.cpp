#include "platform/ui/filedialog.h"

#include "platform/ui/winapp.h"

CFileDialog::CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt, LPCTSTR lpszFileName, DWORD dwFlags,
                         LPCTSTR lpszFilter, CWnd* pParentWnd) {
    m_request.bOpen = bOpenFileDialog ? TRUE : FALSE;
    m_request.defExt = lpszDefExt ? lpszDefExt : "";
    if (!m_request.defExt.empty() && m_request.defExt[0] == '.') m_request.defExt.erase(0, 1);
    m_request.initialName = lpszFileName ? lpszFileName : "";
    m_request.flags = dwFlags;
    m_request.filterText = lpszFilter ? lpszFilter : "";
    m_request.filters = AfxParseFileFilter(m_request.filterText);
    m_request.owner = pParentWnd && pParentWnd->m_hWnd ? pParentWnd->m_hWnd->TopLevel() : nullptr;
}

namespace {

size_t NameStart(const CString& path) {
    size_t slash = path.find_last_of("/\\");
    return slash == CString::npos ? 0 : slash + 1;
}

}  // namespace

int CFileDialog::DoModal() {
    CDesktop* desktop = AfxGetDesktop();
    FileDialogRequest request = m_request;
    if (!request.owner) request.owner = AfxGetModalWindow();
    request.currentFolder = desktop->GetCurrentDirectory();
    CString path;
    int result = desktop->FileDialog(request, path);
    if (result != IDOK || path.empty()) {
        m_strPath.clear();
        return IDCANCEL;
    }
    size_t name = NameStart(path);
    if (!m_request.defExt.empty() && name < path.size() && path.find('.', name) == CString::npos) {
        path += "." + m_request.defExt;
    }
    m_strPath = path;
    return IDOK;
}

CString CFileDialog::GetFileName() const { return m_strPath.substr(NameStart(m_strPath)); }

CString CFileDialog::GetFileExt() const {
    CString name = GetFileName();
    size_t dot = name.rfind('.');
    return dot == CString::npos ? CString() : name.substr(dot + 1);
}

CString CFileDialog::GetFileTitle() const {
    CString name = GetFileName();
    size_t dot = name.rfind('.');
    return dot == CString::npos ? name : name.substr(0, dot);
}
