// The open and save file dialogs, through the desktop.
#pragma once

#include "platform/ui/desktop.h"
#include "platform/ui/cwnd.h"

class CFileDialog {
public:
    // initialName: the name the dialog proposes, with or without a folder part.
    explicit CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt = nullptr, const CPath& initialName = CPath(),
                         DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCTSTR lpszFilter = nullptr,
                         CWnd* pParentWnd = nullptr);
    virtual ~CFileDialog() = default;

    // IDOK when the person chose a file, else IDCANCEL. A chosen name without an extension gets the
    // default extension.
    virtual int DoModal();

    CPath GetPathName() const { return m_path; }  // the full chosen path
    CPath GetFileName() const;  // the name without folder
    CPath GetFileExt() const;  // without the dot
    CPath GetFileTitle() const;  // the name without extension

    FileDialogRequest m_request;

private:
    CPath m_path;
};
