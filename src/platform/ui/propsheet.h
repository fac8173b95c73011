// Property sheets: tabs of pages with OK, Cancel and Apply.
//
// AddPage appends a tab before the window exists. DoModal creates the sheet window with its buttons,
// runs the sheet's OnInitDialog (whose base creates and shows the start page), then the modal run. A
// page's window is created the first time its tab is shown (its OnInitDialog runs then, then
// OnSetActive). OK and Apply call OnApply of every page whose window exists, in tab order; OK then ends
// the run with IDOK. Cancel calls OnReset of every created page and ends with IDCANCEL. SetModified
// enables Apply while any page is modified. The window is destroyed through the virtual DestroyWindow
// before DoModal returns.
#pragma once

#include <vector>

#include "platform/ui/dialog.h"

class CPropertySheet;

class CPropertyPage : public CDialog {
    DECLARE_DYNAMIC(CPropertyPage)
public:
    CPropertyPage();
    // nIDCaption: a string resource for the tab's label; 0 takes the template's caption.
    explicit CPropertyPage(UINT nIDTemplate, UINT nIDCaption = 0);
    ~CPropertyPage() override;

    // TRUE marks the page changed (Apply enabled); FALSE clears the mark (Apply disabled once no page
    // is marked).
    void SetModified(BOOL bChanged = TRUE);
    BOOL IsModified() const { return m_bModified; }
    CPropertySheet* GetSheet() const { return m_pSheet; }
    CString GetTabCaption() const;  // the tab's label

    virtual BOOL OnSetActive();  // the page is shown; TRUE
    virtual BOOL OnKillActive();  // another tab is chosen or OK/Apply: UpdateData(TRUE); FALSE keeps it
    virtual BOOL OnApply();  // OK or Apply: OnOK(), then TRUE; FALSE keeps the sheet open here
    virtual void OnReset();  // Cancel: OnCancel()
    virtual BOOL OnQueryCancel();  // TRUE lets Cancel go on
    void OnOK() override;  // nothing (a page does not end the sheet)
    void OnCancel() override;  // nothing

    int DoModal() override;  // a page runs only inside its sheet: throws std::logic_error

private:
    friend class CPropertySheet;
    CPropertySheet* m_pSheet = nullptr;
    BOOL m_bModified = FALSE;
    UINT m_nIDCaption = 0;
};

class CPropertySheet : public CWnd {
    DECLARE_DYNAMIC(CPropertySheet)
public:
    CPropertySheet();
    explicit CPropertySheet(LPCTSTR pszCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
    explicit CPropertySheet(UINT nIDCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
    ~CPropertySheet() override;

    // Appends a tab (also while the window exists). The sheet borrows the page.
    void AddPage(CPropertyPage* pPage);
    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    CPropertyPage* GetPage(int nPage) const;
    int GetPageIndex(CPropertyPage* pPage) const;  // -1 when not a page of this sheet
    CPropertyPage* GetActivePage() const;
    int GetActiveIndex() const;
    // Shows that tab (creating its window the first time). FALSE when the index is out of range or the
    // active page refuses to be left.
    BOOL SetActivePage(int nPage);
    BOOL SetActivePage(CPropertyPage* pPage);
    void SetTitle(LPCTSTR lpszText);  // the caption (also before the window exists)

    virtual int DoModal();
    virtual BOOL Create(CWnd* pParentWnd = nullptr);  // without a modal run (tests, front ends)
    virtual BOOL OnInitDialog();  // base: creates and shows the start page; TRUE
    void EndDialog(int nEndID);

    // The buttons, as a person presses them: IDOK, IDCANCEL or ID_APPLY_NOW. FALSE when the button is
    // disabled or a page refused.
    BOOL PressButton(int nButton);
    BOOL IsApplyEnabled() const;

    CString m_strCaption;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void UpdateApplyButton();

    DECLARE_MESSAGE_MAP()

private:
    friend class CPropertyPage;
    BOOL CreateSheetWindow(CWnd* pParentWnd);
    BOOL CreatePageWindow(int nPage);
    BOOL ApplyPages();
    std::vector<CPropertyPage*> m_pages;
    std::vector<ControlTemplate> m_buttonTemplates;  // OK, Cancel, Apply, placed below the pages
    CWnd* m_pParentWnd = nullptr;
    UINT m_nStartPage = 0;
    int m_nActive = -1;
    bool m_bModal = false;
    int m_nResult = IDCANCEL;
};
