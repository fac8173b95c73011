// Dialogs built from a template: the controls are created from the template when the window is
// created, then OnInitDialog runs (whose base binds the members with DDX_Control).
#pragma once

#include "platform/ui/controls.h"
#include "platform/ui/cwnd.h"

class CDataExchange {
public:
    CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate) : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd) {}
    BOOL m_bSaveAndValidate;  // TRUE: controls to members; FALSE: members to controls
    CWnd* m_pDlgWnd;
};

// Attaches rControl to the dialog's child with id nIDC (once; later exchanges leave it attached).
// Throws std::logic_error naming the dialog, the id and the member's class when the dialog has no such
// control, when the control's kind does not fit the class, or when the member is already bound to
// another control.
void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);

class CDialog : public CWnd {
    DECLARE_DYNAMIC(CDialog)
public:
    CDialog();
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    ~CDialog() override;

    // Creates the window from the template (parent: the given window, or the application's main
    // window), runs OnInitDialog, then the desktop's modal run until EndDialog; destroys the window
    // through the virtual DestroyWindow and returns EndDialog's result. Throws std::logic_error with a
    // clear text when the template is missing or faulty (see AfxCheckDialogTemplate, DDX_Control).
    virtual int DoModal();
    // Creates the window and runs OnInitDialog without a modal run (tests, front ends).
    virtual BOOL Create(UINT nIDTemplate = 0, CWnd* pParentWnd = nullptr);
    // Ends the modal run with that result (the window is destroyed when the run returns).
    void EndDialog(int nResult);

    virtual BOOL OnInitDialog();  // base: UpdateData(FALSE); returns TRUE
    virtual void OnOK();  // base: UpdateData(TRUE), then EndDialog(IDOK)
    virtual void OnCancel();  // base: EndDialog(IDCANCEL)
    virtual void DoDataExchange(CDataExchange* pDX);
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);

    UINT GetTemplateId() const { return m_nIDTemplate; }

    UINT m_nIDHelp = 0;

protected:
    UINT m_nIDTemplate = 0;
    CWnd* m_pParentWnd = nullptr;
    int m_nModalResult = IDCANCEL;  // EndDialog's result (kept also when the window is gone)
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    DECLARE_MESSAGE_MAP()
};
