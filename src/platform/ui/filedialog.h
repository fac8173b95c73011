// The open and save file dialogs, through the desktop.
#pragma once

#include "platform/ui/desktop.h"
#include "platform/ui/cwnd.h"

class CFileDialog {
public:
    explicit CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt = nullptr, LPCTSTR lpszFileName = nullptr,
                         DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCTSTR lpszFilter = nullptr,
                         CWnd* pParentWnd = nullptr);
    virtual ~CFileDialog() = default;

    // IDOK when the person chose a file, else IDCANCEL. A chosen name without an extension gets the
    // default extension.
    virtual int DoModal();

    CString GetPathName() const { return m_strPath; }  // the full chosen path
    CString GetFileName() const;                       // the name without folder
    CString GetFileExt() const;                        // without the dot
    CString GetFileTitle() const;                      // the name without extension

    FileDialogRequest m_request;

private:
    CString m_strPath;
};
