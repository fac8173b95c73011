// Property sheets with two small pages: lazy creation, OK, Cancel, Apply, SetModified, destruction.
#include <gtest/gtest.h>

#include "support/platform_fixture.h"

using namespace fktest;
using Lines = std::vector<std::string>;

namespace {

// A page that writes its edit's text into a "record" when applied and marks itself modified on change.
class CTestPage : public CPropertyPage {
public:
    // The journal is kept by reference, so it must outlive the page; each test declares it before
    // the sheet or page that uses it.
    CTestPage(UINT id, std::string name, Lines& journal)
        : CPropertyPage(id), m_name(std::move(name)), m_journal(journal) {}
    CEdit m_edit;
    // Also the starting text: OnInitDialog copies it into the edit, so a test sets it before
    // DoModal to prefill the page.
    CString record;  // what OnApply wrote
    BOOL refuseApply = FALSE;
    // Only tested for being empty. The caption takes the edit's text, never this string, so "yes"
    // serves merely as a switch.
    CString captionOnChange;  // non-empty: the sheet's caption follows the edit

    // The base call comes first because it binds m_edit to control 1001 through DoDataExchange;
    // SetWindowText needs that binding.
    BOOL OnInitDialog() override {
        CPropertyPage::OnInitDialog();
        m_journal.push_back(m_name + " init");
        // Raises the edit's change notification even when record is empty, so OnChangeEdit runs
        // and a freshly created page starts out modified.
        m_edit.SetWindowText(record);
        return TRUE;
    }
    BOOL OnSetActive() override {
        m_journal.push_back(m_name + " set active");
        return CPropertyPage::OnSetActive();
    }
    BOOL OnKillActive() override {
        m_journal.push_back(m_name + " kill active");
        return CPropertyPage::OnKillActive();
    }
    // The journal entry precedes the refusal, so a refused attempt is logged too. Refusing leaves
    // both record and the modified mark as they were.
    BOOL OnApply() override {
        m_journal.push_back(m_name + " apply");
        if (refuseApply) return FALSE;
        SetModified(FALSE);
        record = m_edit.GetWindowTextString();
        return TRUE;
    }
    // Leaves record alone, so whatever an earlier Apply stored survives a Cancel.
    void OnReset() override { m_journal.push_back(m_name + " reset"); }

protected:
    void DoDataExchange(CDataExchange* pDX) override {
        CPropertyPage::DoDataExchange(pDX);
        DDX_Control(pDX, 1001, m_edit);
    }
    afx_msg void OnChangeEdit() {
        SetModified(TRUE);
        if (!captionOnChange.empty()) GetParent()->SetWindowText(m_edit.GetWindowTextString());
    }
    DECLARE_MESSAGE_MAP()

private:
    std::string m_name;
    Lines& m_journal;
};

BEGIN_MESSAGE_MAP(CTestPage, CPropertyPage)
    ON_EN_CHANGE(1001, OnChangeEdit)
END_MESSAGE_MAP()

class CTestSheet : public CPropertySheet {
public:
    // The pages are members, so they are constructed after the base class and can only be added in
    // the body. They are also destroyed before the base, which means the sheet has to cope with
    // pages that vanish first. start is a zero-based page index.
    CTestSheet(Lines& journal, UINT start = 0)
        : CPropertySheet("Test Sheet", nullptr, start),
          first(kFirstPage, "first", journal),
          second(kSecondPage, "second", journal),
          m_journal(journal) {
        AddPage(&first);
        AddPage(&second);
    }
    CTestPage first;
    CTestPage second;
    bool pagesAliveAtDestroy = false;
    bool iconicAtDestroy = false;
    // {0, 0} means "leave the sheet where it is", so a move to exactly that point cannot be
    // requested.
    POINT moveTo{0, 0};

    // The base call creates the start page, which is why that page's "init" and "set active" come
    // before "sheet init" in the journal.
    BOOL OnInitDialog() override {
        CPropertySheet::OnInitDialog();
        m_journal.push_back("sheet init");
        if (moveTo.x || moveTo.y) {
            RECT rc;
            GetWindowRect(&rc);
            // Shifts by the difference to the target, keeping the size: with rc.left at 100 and
            // moveTo.x at -8, the offset is -108 and the left edge lands on -8.
            OffsetRect(&rc, moveTo.x - rc.left, moveTo.y - rc.top);
            MoveWindow(rc.left, rc.top, RectWidth(rc), RectHeight(rc), TRUE);
        }
        return TRUE;
    }
    // Both flags are sampled before the base call, while the window handles still exist;
    // afterwards there would be nothing left to ask.
    BOOL DestroyWindow() override {
        m_journal.push_back("sheet destroy");
        pagesAliveAtDestroy = first.m_hWnd != nullptr && IsWindow(first.m_hWnd);
        iconicAtDestroy = IsIconic() != FALSE;
        return CWnd::DestroyWindow();
    }

private:
    Lines& m_journal;
};

using SheetTest = PlatformTest;

TEST_F(SheetTest, OnlyTheStartPageIsCreatedAndOthersWhenFirstShown) {
    Lines journal;
    CTestSheet sheet(journal);
    // The script is queued before DoModal, which does not return until the sheet closes. It runs
    // while the sheet is open, and capturing by reference works because DoModal finishes within
    // this scope.
    desktop.QueueSheet([&](CDialogDriver& d) {
        EXPECT_NE(sheet.first.m_hWnd, nullptr);
        EXPECT_EQ(sheet.second.m_hWnd, nullptr);
        EXPECT_EQ(d.ActiveTab(), 0);
        d.SelectTab(1);
        EXPECT_NE(sheet.second.m_hWnd, nullptr);
        EXPECT_EQ(sheet.second.m_hWnd->Parent(), sheet.m_hWnd);
        d.SelectTab(0).SelectTab(1);  // no second creation
        d.Cancel();
    });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    // Leaving a page comes before creating the next one. Both pages are reset because both windows
    // exist by then, and Cancel resets without a "kill active" for the page on show.
    EXPECT_EQ(journal,
              (Lines{"first init", "first set active", "sheet init", "first kill active", "second init",
                     "second set active", "second kill active", "first set active", "first kill active",
                     "second set active", "first reset", "second reset", "sheet destroy"}));
}

TEST_F(SheetTest, TheStartPageCanBeAnother) {
    Lines journal;
    CTestSheet sheet(journal, 1);
    desktop.QueueSheet([&](CDialogDriver& d) {
        EXPECT_EQ(d.ActiveTab(), 1);
        EXPECT_EQ(sheet.first.m_hWnd, nullptr);
        d.Ok();
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    // OK, unlike Cancel, first deactivates the page on show and then applies it. The first page
    // has no entries because its window was never created.
    EXPECT_EQ(journal,
              (Lines{"second init", "second set active", "sheet init", "second kill active", "second apply",
                     "sheet destroy"}));
}

TEST_F(SheetTest, OkAppliesEveryPageWhoseWindowExistsAndDestroysBeforeReturning) {
    Lines journal;
    CTestSheet sheet(journal);
    sheet.first.record = "one";
    sheet.second.record = "two";
    desktop.QueueSheet([&](CDialogDriver& d) { d.Replace(1001, "uno").Ok(); });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(sheet.first.record, "uno");
    EXPECT_EQ(sheet.second.record, "two");  // never shown: never applied
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "second apply"), 0);
    EXPECT_TRUE(sheet.pagesAliveAtDestroy);
    EXPECT_EQ(journal.back(), "sheet destroy");
    // The handles are cleared once DoModal returns, but the C++ objects live on, so record can
    // still be read.
    EXPECT_EQ(sheet.m_hWnd, nullptr);
    EXPECT_EQ(sheet.first.m_hWnd, nullptr);
}

TEST_F(SheetTest, SetModifiedDrivesApply) {
    Lines journal;
    CTestSheet sheet(journal);
    desktop.QueueSheet([&](CDialogDriver& d) {
        // Filling the edit in OnInitDialog was a change already.
        EXPECT_TRUE(d.IsApplyEnabled());
        sheet.first.SetModified(FALSE);
        EXPECT_FALSE(d.IsApplyEnabled());
        EXPECT_FALSE(d.IsEnabled(ID_APPLY_NOW));
        d.Type(1001, "a");
        EXPECT_TRUE(d.IsApplyEnabled());
        // Showing the second page fills its edit and so marks it modified. Both pages use control
        // id 1001; the driver types into the page on show.
        d.SelectTab(1).Type(1001, "b");
        sheet.first.SetModified(FALSE);
        EXPECT_TRUE(d.IsApplyEnabled());  // the second page is still modified
        sheet.second.SetModified(FALSE);
        EXPECT_FALSE(d.IsApplyEnabled());
        EXPECT_FALSE(InputClickButton(d.Item(ID_APPLY_NOW)));  // a disabled button does nothing
        // Clearing a mark does not clear the edit: "b" is still there, so typing "c" gives "bc".
        // The first page's "a" is stored as well although its mark was cleared, so Apply reaches
        // every created page, modified or not.
        d.Type(1001, "c").Apply();
        EXPECT_EQ(sheet.first.record, "a");
        EXPECT_EQ(sheet.second.record, "bc");
        EXPECT_FALSE(d.IsApplyEnabled());  // Apply clears every mark
        EXPECT_NE(sheet.m_hWnd, nullptr);  // and the sheet stays open
        d.Type(1001, "d").Cancel();
    });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    EXPECT_EQ(sheet.second.record, "bc");  // Cancel writes nothing and undoes nothing
}

TEST_F(SheetTest, APageThatRefusesKeepsTheSheetOpenOnThatPage) {
    Lines journal;
    CTestSheet sheet(journal);
    sheet.first.refuseApply = TRUE;
    desktop.QueueSheet([&](CDialogDriver& d) {
        // OK is pressed while the second page is showing, so finding tab 0 active afterwards
        // proves that the sheet went back to the page that refused.
        d.SelectTab(1).Ok();
        EXPECT_FALSE(d.Window()->IsModalEnded());
        EXPECT_EQ(d.ActiveTab(), 0);
        // Without lifting the refusal the second OK would fail as well, and the sheet would stay
        // open.
        sheet.first.refuseApply = FALSE;
        d.Ok();
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
}

TEST_F(SheetTest, CaptionPositionAndTheCloseBox) {
    Lines journal;
    CTestSheet sheet(journal);
    // A negative left edge checks that the sheet may lie partly off the screen without being
    // pushed back.
    sheet.moveTo = POINT{-8, 20};
    sheet.first.captionOnChange = "yes";
    sheet.first.record = "Razor";
    EXPECT_EQ(sheet.m_strCaption, "Test Sheet");
    desktop.QueueSheet([&](CDialogDriver& d) {
        EXPECT_EQ(d.Caption(), "Razor");  // the page's first fill set it
        d.Type(1001, "!");
        EXPECT_EQ(d.Caption(), "Razor!");
        RECT rc;
        sheet.GetWindowRect(&rc);
        EXPECT_EQ(rc.left, -8);
        EXPECT_EQ(rc.top, 20);
        EXPECT_GT(RectWidth(rc), 300);  // room for the widest page
        // Minimized first, so that DestroyWindow finds the sheet iconic. Closing it then counts as
        // Cancel.
        d.SysCommand(SC_MINIMIZE);
        d.Close();
    });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    EXPECT_TRUE(sheet.iconicAtDestroy);
}

TEST_F(SheetTest, TheFrontEndSeesTheSheetThenItsPagesAndPagesGoFirst) {
    struct Recorder : CWindowObserver {
        Lines events;
        void OnWindowCreated(HWND h) override { events.push_back(std::string("created ") + WindowKindName(h->Kind())); }
        void OnWindowDestroyed(HWND h) override {
            events.push_back(std::string("destroyed ") + WindowKindName(h->Kind()));
        }
        // Other kinds of change are ignored, which keeps caption or text updates out of the exact
        // event list compared below.
        void OnWindowChanged(HWND h, WindowChange c) override {
            if (c == WindowChange::ActivePage) {
                auto* s = dynamic_cast<CPropertySheet*>(h->Object());
                events.push_back("tab " + std::to_string(s->GetActiveIndex()) + " " +
                                 s->GetPage(s->GetActiveIndex())->GetTabCaption());
            }
        }
    } rec;
    Lines journal;
    CTestSheet sheet(journal);
    // Registered before DoModal to catch the creation of the sheet itself, and removed before rec
    // goes out of scope, since the observer is a local object.
    AfxAddWindowObserver(&rec);
    desktop.QueueSheet([&](CDialogDriver& d) {
        const auto& kids = d.Window()->Children();
        // The second page is missing from the children because it has not been shown yet. The
        // assertion also guards the fixed indexes used below.
        ASSERT_EQ(kids.size(), 4u);  // OK, Cancel, Apply, then the first page
        EXPECT_EQ(kids[0]->Id(), IDOK);
        EXPECT_EQ(kids[2]->Id(), ID_APPLY_NOW);
        EXPECT_EQ(kids[3]->Kind(), WindowKind::PropertyPage);
        EXPECT_NE(kids[0]->Template(), nullptr);
        InputSelectTab(d.Window(), 1);
        InputEnter(d.Window());  // the default button is OK
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    AfxRemoveWindowObserver(&rec);
    EXPECT_EQ(
        rec.events,
        (Lines{"created property sheet", "created property page", "tab 0 First", "created property page",
               "tab 1 Second", "destroyed property page", "destroyed property page", "destroyed property sheet"}));
}

TEST_F(SheetTest, PagesDeletedBeforeTheSheetAreForgotten) {
    Lines journal;
    // On the heap, so that the page can be destroyed while the sheet is still alive.
    auto* page = new CTestPage(kFirstPage, "p", journal);
    {
        CPropertySheet sheet("S");
        sheet.AddPage(page);
        EXPECT_EQ(page->GetSheet(), &sheet);
        delete page;
        // The slot now yields null instead of a dangling pointer, and the sheet's own destructor
        // then runs without the page.
        EXPECT_EQ(sheet.GetPage(0), nullptr);
    }
}

TEST_F(SheetTest, APageCannotRunOnItsOwn) {
    Lines journal;
    CTestPage page(kFirstPage, "p", journal);
    // The page was never added to a sheet, and running it as a dialog is reported by an exception
    // rather than a return code.
    EXPECT_THROW(page.DoModal(), std::logic_error);
}

}  // namespace
