// Dialogs: templates, data exchange, message maps, modal runs, system commands, failure dispatch,
// drops, painting, the application object and the file dialogs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <new>
#include <stdexcept>

#include "support/platform_fixture.h"
#include "support/system.h"

using namespace fktest;
using Lines = std::vector<std::string>;

namespace {

using DialogTest = PlatformTest;

// ---------------------------------------------------------------------------------------------------
// Message maps and binding

class CBaseDlg : public CDialog {
public:
    CBaseDlg() : CDialog(kControlsDialog) {}
    // Handlers of this class and of CDerivedDlg append to the same log, so one comparison shows
    // which handlers ran and in what order.
    Lines log;
    CEdit m_editPlain;
    CButton m_btnCheck;

protected:
    void DoDataExchange(CDataExchange* pDX) override {
        CDialog::DoDataExchange(pDX);
        // Once bound, the member can be read in the handlers; OnChangePlain and OnUpdatePlain take
        // the text through m_editPlain and not through the control's id.
        DDX_Control(pDX, kPlain, m_editPlain);
        DDX_Control(pDX, kCheck, m_btnCheck);
    }
    afx_msg void OnChangePlain() { log.push_back("base change " + m_editPlain.GetWindowTextString()); }
    afx_msg void OnClickedGo() { log.push_back("base go"); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CBaseDlg, CDialog)
    ON_EN_CHANGE(kPlain, OnChangePlain)
    ON_BN_CLICKED(kButton, OnClickedGo)
END_MESSAGE_MAP()

class CDerivedDlg : public CBaseDlg {
protected:
    // This is no override of OnClickedGo. It wins only because the derived map is searched first
    // and has an entry for the same button and notification, so the base entry is not reached.
    afx_msg void OnClickedGoDerived() { log.push_back("derived go"); }
    // The base map has no EN_UPDATE entry and the derived map no EN_CHANGE entry, so one typed
    // character runs a handler from each class.
    afx_msg void OnUpdatePlain() { log.push_back("derived update " + m_editPlain.GetWindowTextString()); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CDerivedDlg, CBaseDlg)
    ON_BN_CLICKED(kButton, OnClickedGoDerived)
    ON_EN_UPDATE(kPlain, OnUpdatePlain)
END_MESSAGE_MAP()

TEST_F(DialogTest, DerivedEntriesComeFirstAndBaseEntriesStillRun) {
    CDerivedDlg dlg;
    ASSERT_TRUE(dlg.Create());
    EXPECT_EQ(dlg.m_editPlain.m_hWnd, dlg.m_hWnd->FindChild(kPlain));
    EXPECT_EQ(dlg.GetDlgItem(kPlain), &dlg.m_editPlain);  // the bound member stands for the control
    InputTypeText(dlg.m_hWnd->FindChild(kPlain), "q");
    InputClickButton(dlg.m_hWnd->FindChild(kButton));
    // Typing "q" sends EN_UPDATE and then EN_CHANGE, which gives the first two lines. The click is
    // answered by the derived map alone, so "base go" must not appear.
    EXPECT_EQ(dlg.log, (Lines{"derived update q", "base change q", "derived go"}));
    dlg.DestroyWindow();
    EXPECT_EQ(dlg.m_editPlain.m_hWnd, nullptr);  // members are detached with the window
    EXPECT_EQ(dlg.m_hWnd, nullptr);
}

class CBindDlg : public CDialog {
public:
    // The member is held by reference and has to outlive the dialog, which is why the tests
    // declare the control object before the dialog.
    explicit CBindDlg(int id, CWnd& member) : CDialog(kControlsDialog), m_id(id), m_member(member) {}

protected:
    // The id goes to DDX_Control as it is given, so a test can ask for a control that is absent or
    // of another kind and see how creation fails.
    void DoDataExchange(CDataExchange* pDX) override { DDX_Control(pDX, m_id, m_member); }
    int m_id;
    CWnd& m_member;
};

struct DestroyCounter : CWindowObserver {
    int created = 0;
    int destroyed = 0;
    void OnWindowCreated(HWND) override { ++created; }
    void OnWindowDestroyed(HWND) override { ++destroyed; }
};

TEST_F(DialogTest, BindingAMissingControlFailsAtCreationWithAClearMessage) {
    DestroyCounter counter;
    // The observer is a local registered by its address, so it has to be removed again before the
    // test ends. The removal stands after the catch block, where the expected failure also
    // arrives.
    AfxAddWindowObserver(&counter);
    CEdit edit;
    CBindDlg dlg(1099, edit);
    try {
        dlg.DoModal();
        ADD_FAILURE() << "DoModal should have failed";
    } catch (const std::logic_error& e) {
        EXPECT_NE(std::string(e.what()).find("no control with id 1099"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("dialog 900"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("CEdit"), std::string::npos) << e.what();
    }
    AfxRemoveWindowObserver(&counter);
    EXPECT_EQ(dlg.m_hWnd, nullptr);
    // The template has several controls, yet one creation is expected: the observer is told of the
    // dialog window and not of each child.
    EXPECT_EQ(counter.created, 1);
    EXPECT_EQ(counter.destroyed, 1);  // nothing is left behind
    desktop.ExpectDone();  // and no modal run started
}

TEST_F(DialogTest, BindingAControlOfTheWrongKindFails) {
    CEdit edit;
    // The id exists in the template, so the lookup succeeds and it is the check of the control's
    // kind against CEdit that has to fail.
    CBindDlg dlg(kDigitsSpin, edit);
    try {
        dlg.Create();
        ADD_FAILURE() << "Create should have failed";
    } catch (const std::logic_error& e) {
        EXPECT_NE(std::string(e.what()).find("is a spin"), std::string::npos) << e.what();
    }
    EXPECT_EQ(dlg.m_hWnd, nullptr);
}

TEST_F(DialogTest, DuplicateControlIdsAreRefused) {
    ResourceTable table;
    DialogTemplate d;
    d.id = 950;
    d.caption = "Twice";
    ControlTemplate a;
    a.id = 1033;
    a.kind = WindowKind::Edit;
    d.controls = {a, a};
    table.dialogs.push_back(d);
    try {
        // A refused table leaves nothing installed: template 950 cannot be found afterwards, and
        // the same table object can be added again once it is mended.
        AfxAddResourceTable(&table);
        ADD_FAILURE() << "the table should have been refused";
    } catch (const std::logic_error& e) {
        EXPECT_NE(std::string(e.what()).find("dialog template 950"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("control id 1033 appears more than once"), std::string::npos) << e.what();
    }
    EXPECT_EQ(AfxFindDialogTemplate(950), nullptr);

    // A template spoilt after it was installed is caught when a window is made from it.
    table.dialogs[0].controls.pop_back();
    // With one copy left the id is unique and the table is accepted. The next line puts the second
    // copy back into the installed table, so only a check made during Create can notice it.
    AfxAddResourceTable(&table);
    table.dialogs[0].controls.push_back(a);
    CDialog dlg(950);
    EXPECT_THROW(dlg.Create(), std::logic_error);
    EXPECT_EQ(dlg.m_hWnd, nullptr);
    // The table is a local that was installed by address, so it must be taken out before it goes
    // out of scope.
    AfxRemoveResourceTable(&table);
}

TEST_F(DialogTest, AMissingTemplateIsNamed) {
    // Constructing a dialog with an unknown id raises nothing; the failure comes when DoModal
    // needs the template, so only that call stands inside the try block.
    CDialog dlg(4711);
    try {
        dlg.DoModal();
        ADD_FAILURE();
    } catch (const std::logic_error& e) {
        EXPECT_NE(std::string(e.what()).find("no dialog template 4711"), std::string::npos) << e.what();
    }
}

// ---------------------------------------------------------------------------------------------------
// Modal runs

class CModalDlg : public CLogDialog {
public:
    using CLogDialog::CLogDialog;
    // Zero means that OnInitDialog leaves the dialog running, so an early end with the result 0
    // cannot be asked for through this field.
    int endInInit = 0;
    bool throwInInit = false;
    Lines events;
    // The text is copied while the window still exists; after DoModal m_hWnd is null and the
    // control can no longer be asked.
    CString textAtDestroy;
    bool windowAtDestroy = false;

    BOOL OnInitDialog() override {
        // The base call comes first, then "init" is logged. A throw after that point skips the new
        // caption, the early end and "init done", and the tests recognise the skipped part by
        // these missing marks.
        CLogDialog::OnInitDialog();
        events.push_back("init");
        if (throwInInit)
            AfxThrowFileException(CFileException::fileNotFound, ENOENT, CPath::FromUtf8("/chars/missing.npc"));
        SetWindowText("Ready");
        // EndDialog only records the result and does not leave the function, so "init done" is
        // still logged after it.
        if (endInInit) EndDialog(endInInit);
        events.push_back("init done");
        return TRUE;
    }
    void OnOK() override {
        events.push_back("ok");
        CLogDialog::OnOK();
    }
    void OnCancel() override {
        events.push_back("cancel");
        CLogDialog::OnCancel();
    }
    BOOL DestroyWindow() override {
        windowAtDestroy = m_hWnd != nullptr;
        // The question mark tells a control that is already gone from an edit that is merely
        // empty. All of this is read before the base call, which destroys the window.
        textAtDestroy = GetDlgItem(kPlain) ? GetDlgItem(kPlain)->GetWindowTextString() : "?";
        events.push_back("destroy");
        return CLogDialog::DestroyWindow();
    }
};

TEST_F(DialogTest, DoModalRunsInitThenTheScriptThenDestroysBeforeReturning) {
    CModalDlg dlg;
    // The script is queued first because DoModal runs it before returning. The caption "Ready"
    // shows that OnInitDialog had finished by then.
    desktop.QueueModal(kControlsDialog, [&](CDialogDriver& d) {
        EXPECT_EQ(d.Caption(), "Ready");
        EXPECT_EQ(AfxGetModalWindow(), d.Window());
        d.Type(kPlain, "Razor").Leave(kPlain).Ok();
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.events, (Lines{"init", "init done", "ok", "destroy"}));
    EXPECT_TRUE(dlg.windowAtDestroy);
    EXPECT_EQ(dlg.textAtDestroy, "Razor");
    EXPECT_EQ(dlg.m_hWnd, nullptr);
    // Leaving the edit logs the loss of focus with the text typed so far. A count of exactly one
    // shows that neither OK nor the destruction of the window reports it again.
    EXPECT_EQ(std::count(dlg.log.begin(), dlg.log.end(), "kill 1009 Razor"), 1);
    ASSERT_EQ(desktop.ModalRuns().size(), 1u);
    EXPECT_EQ(desktop.ModalRuns()[0].result, IDOK);
    EXPECT_EQ(AfxGetModalWindow(), nullptr);
}

TEST_F(DialogTest, EndDialogInsideOnInitDialogSkipsTheModalRun) {
    CModalDlg dlg;
    dlg.endInInit = 42;
    // No script is queued here. DoModal returns the value given to EndDialog, and the window is
    // still destroyed without passing through OnOK or OnCancel.
    EXPECT_EQ(dlg.DoModal(), 42);
    EXPECT_TRUE(desktop.ModalRuns().empty());
    EXPECT_EQ(dlg.events, (Lines{"init", "init done", "destroy"}));
}

TEST_F(DialogTest, EscapeAndTheCloseBoxEndWithCancel) {
    for (int way = 0; way < 2; ++way) {
        CModalDlg dlg;
        // The lambda captures the loop variable by reference; that works because DoModal runs the
        // script within the same round. Both ways in must reach OnCancel, as the logged "cancel"
        // shows.
        desktop.QueueModal([&](CDialogDriver& d) { way == 0 ? d.Escape() : d.Close(); });
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        EXPECT_EQ(dlg.events, (Lines{"init", "init done", "cancel", "destroy"}));
    }
}

TEST_F(DialogTest, EnterPressesTheDefaultButton) {
    CModalDlg dlg;
    // The key goes to the dialog window and the script names no button, so IDOK can only come from
    // the default button.
    desktop.QueueModal([&](CDialogDriver& d) { InputEnter(d.Window()); });
    EXPECT_EQ(dlg.DoModal(), IDOK);
}

class COpenerDlg : public CDialog {
public:
    COpenerDlg() : CDialog(kControlsDialog) {}
    Lines events;

protected:
    // The inner DoModal blocks inside this handler, so the second line is logged only after the
    // inner dialog has ended and before the outer click returns.
    afx_msg void OnGo() {
        events.push_back("open inner");
        CModalDlg inner;
        int r = inner.DoModal();
        events.push_back("inner returned " + std::to_string(r));
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(COpenerDlg, CDialog)
    ON_BN_CLICKED(kButton, OnGo)
END_MESSAGE_MAP()

TEST_F(DialogTest, ModalRunsNestAndStepsAreTakenInTheOrderRunsStart) {
    COpenerDlg outer;
    // The outer script stores its window here and the inner script compares against it, so the
    // variable has to live outside both lambdas.
    HWND outerWindow = nullptr;
    desktop.QueueModal(
        [&](CDialogDriver& d) {
            outerWindow = d.Window();
            // The click runs OnGo, which opens the inner dialog; that takes the second queued
            // step, ends with OK and is destroyed, all before Click returns. The next check
            // therefore shows the outer window restored as the modal one.
            d.Click(kButton);  // the inner run takes the next step
            EXPECT_EQ(AfxGetModalWindow(), outerWindow);
            d.Cancel();
        },
        "outer");
    desktop.QueueModal(
        [&](CDialogDriver& d) {
            // OnGo gives the inner dialog no parent, yet the outer window is expected as its
            // owner.
            EXPECT_EQ(d.Window()->Owner(), outerWindow);
            EXPECT_EQ(AfxGetModalWindow(), d.Window());
            d.Ok();
        },
        "inner");
    EXPECT_EQ(outer.DoModal(), IDCANCEL);
    EXPECT_EQ(outer.events, (Lines{"open inner", "inner returned 1"}));
    desktop.ExpectDone();
}

// ---------------------------------------------------------------------------------------------------
// Failures in handlers

class CFailingDlg : public CLogDialog {
public:
    int mode = 0;  // 0 file failure, 1 memory, 2 other exception

protected:
    // The two log lines enclose the point of failure: a log holding only "step 1" means that the
    // rest of the command was abandoned. A mode outside 0 to 2 reaches "step 2".
    afx_msg void OnGo() {
        events.push_back("step 1");
        if (mode == 0) AfxThrowFileException(CFileException::accessDenied, EACCES, CPath::FromUtf8("/chars/Bob.npc"));
        if (mode == 1) throw std::bad_alloc();
        if (mode == 2) throw std::runtime_error("a programming error");
        events.push_back("step 2");
    }
    // This fails on every change of kPlain, whether typed or set by code, so a test that needs an
    // edit that still works has to type into kDigits.
    afx_msg void OnChangePlainFails() {
        events.push_back("change handler");
        AfxThrowArchiveException(CArchiveException::endOfFile, CPath::FromUtf8("/chars/short.npc"));
    }
    afx_msg void OnCheckClicked() {
        // Setting the text sends the change notification at once, so OnChangePlainFails runs and
        // throws inside this call. The failure is caught where that nested notification is
        // dispatched, and this handler continues with its next line.
        GetDlgItem(kPlain)->SetWindowText("set by the box");
        events.push_back("box handler goes on");
    }
    DECLARE_MESSAGE_MAP()

public:
    Lines events;
};

BEGIN_MESSAGE_MAP(CFailingDlg, CLogDialog)
    ON_BN_CLICKED(kButton, OnGo)
    ON_EN_CHANGE(kPlain, OnChangePlainFails)
    ON_BN_CLICKED(kCheck, OnCheckClicked)
END_MESSAGE_MAP()

TEST_F(DialogTest, AFileFailureIsShownTheCommandStopsAndTheWindowKeepsRunning) {
    CWinApp app("Folkrin");
    CFailingDlg dlg;
    // The expected text is produced from an equal exception and not written out. Mind the order of
    // arguments: the constructor takes the path before the error number, while
    // AfxThrowFileException takes the error number first.
    CFileException expected(CFileException::accessDenied, CPath::FromUtf8("/chars/Bob.npc"), EACCES);
    // The answer must be waiting before the run starts, because the box is shown and answered
    // inside the click.
    desktop.QueueMessageBox(IDOK);
    desktop.QueueModal([&](CDialogDriver& d) {
        d.Click(kButton);
        EXPECT_EQ(dlg.events, (Lines{"step 1"}));
        d.Type(kDigits, "7");  // still running
        EXPECT_EQ(d.Text(kDigits), "7");
        d.Ok();
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    ASSERT_EQ(desktop.MessageBoxes().size(), 1u);
    const auto& box = desktop.MessageBoxes()[0];
    EXPECT_EQ(box.text, expected.GetErrorMessage());
    EXPECT_NE(box.text.find("Bob.npc"), CString::npos);
    // The type combines the icon and the set of buttons in separate bit groups, so each is masked
    // out before comparing. MB_OK is zero and could not be tested with a plain bitwise and.
    EXPECT_EQ(box.type & MB_ICONMASK, MB_ICONSTOP);
    EXPECT_EQ(box.type & MB_TYPEMASK, MB_OK);
    EXPECT_EQ(box.caption, "Folkrin");
}

TEST_F(DialogTest, AFailureNamesAFileBeyondAsciiInTheCodePageOfTheBox) {
    desktop.QueueMessageBox(IDOK);
    // The plain letter after the accented one is written \x65 because a hex escape takes in all
    // hex digits that follow: \xA9e would be read as a single number.
    AfxReportException(
        CFileException(CFileException::fileNotFound, CPath::FromUtf8("/chars/Ren\xC3\xA9\x65 \xCE\xA9.npc"), ENOENT));
    ASSERT_EQ(desktop.MessageBoxes().size(), 1u);
    // The system's UTF-8 name shows as the code page holds it: e-acute as one byte, Omega as '?'.
    EXPECT_NE(desktop.MessageBoxes()[0].text.find("/chars/Ren\xE9\x65 ?.npc"), CString::npos)
        << desktop.MessageBoxes()[0].text;
}

TEST_F(DialogTest, AFailureInANestedNotificationStopsOnlyThatHandler) {
    CFailingDlg dlg;
    ASSERT_TRUE(dlg.Create());
    // The second argument is a piece of the text that the box should carry; here it names the file
    // from the nested failure and so ties the box to that handler.
    desktop.QueueMessageBox(IDOK, "short.npc");
    InputClickButton(dlg.m_hWnd->FindChild(kCheck));
    EXPECT_EQ(dlg.events, (Lines{"change handler", "box handler goes on"}));
    // The failure does not undo the change that set it off: the new text stays in the control.
    EXPECT_EQ(dlg.m_hWnd->FindChild(kPlain)->Text(), "set by the box");
    desktop.ExpectDone();
    dlg.DestroyWindow();
}

TEST_F(DialogTest, MemoryExhaustionIsReportedLikeOtherFailures) {
    CFailingDlg dlg;
    // Mode 1 throws std::bad_alloc, which is no platform exception, yet the box has to show the
    // same text as a CMemoryException.
    dlg.mode = 1;
    ASSERT_TRUE(dlg.Create());
    desktop.QueueMessageBox(IDOK);
    InputClickButton(dlg.m_hWnd->FindChild(kButton));
    EXPECT_EQ(dlg.events, (Lines{"step 1"}));
    ASSERT_EQ(desktop.MessageBoxes().size(), 1u);
    EXPECT_EQ(desktop.MessageBoxes()[0].text, CMemoryException().GetErrorMessage());
    dlg.DestroyWindow();
}

TEST_F(DialogTest, OtherExceptionsPassThroughAndTheWindowIsCleanedUp) {
    CFailingDlg dlg;
    dlg.mode = 2;
    // The step neither confirms nor cancels. The exception leaves the handler, the click, the
    // script and DoModal in turn, and the window and the modal state have to be cleared on that
    // way out without any message box.
    desktop.QueueModal([](CDialogDriver& d) { d.Click(kButton); });
    EXPECT_THROW(dlg.DoModal(), std::runtime_error);
    EXPECT_EQ(dlg.m_hWnd, nullptr);
    EXPECT_EQ(AfxGetModalWindow(), nullptr);
    EXPECT_TRUE(desktop.MessageBoxes().empty());
}

TEST_F(DialogTest, AFailureInOnInitDialogIsShownAndTheDialogStillRuns) {
    CModalDlg dlg;
    dlg.throwInInit = true;
    desktop.QueueMessageBox(IDOK, "missing.npc");
    desktop.QueueModal([&](CDialogDriver& d) {
        EXPECT_EQ(d.Caption(), "Controls");  // the rest of OnInitDialog was skipped
        d.Cancel();
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    // "init done" is missing because the throw came before it, while "cancel" and "destroy" show
    // that the dialog then ran its usual course.
    EXPECT_EQ(dlg.events, (Lines{"init", "cancel", "destroy"}));
}

// ---------------------------------------------------------------------------------------------------
// System menu, minimising, painting, icons, drops

class CShellDlg : public CDialog {
public:
    CShellDlg() : CDialog(kControlsDialog) {}
    Lines events;
    HICON m_hIcon = LoadIcon(128);
    RECT rcBeforeMinimize{};
    int paints = 0;

protected:
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        DragAcceptFiles(TRUE);
        CMenu* menu = GetSystemMenu(FALSE);
        CString about;
        AfxLoadString(101, about);
        // The order matters to the menu test, which expects the separator second from the end and
        // the new entry last.
        menu->AppendMenu(MF_SEPARATOR);
        // The id is a multiple of 16 because OnSysCommand ignores the four lowest bits: 16 is
        // 0x10, and 0x10 & 0xFFF0 is still 0x10.
        menu->AppendMenu(MF_STRING, 16, about);
        menu->EnableMenuItem(SC_MAXIMIZE, MF_BYCOMMAND | MF_GRAYED);
        SetIcon(m_hIcon, TRUE);
        SetIcon(m_hIcon, FALSE);
        return TRUE;
    }
    afx_msg void OnSysCommand(UINT nID, LPARAM lParam) {
        events.push_back("syscommand " + Hex(nID));
        if ((nID & 0xFFF0) == 16) {
            events.push_back("about");
        } else if (nID == SC_MINIMIZE) {
            // The rectangle has to be read before Default() carries out the minimising; afterwards
            // GetWindowRect tells the place of the minimised window.
            GetWindowRect(&rcBeforeMinimize);
            Default();
        } else {
            // Other commands must reach the base class; without this call SC_CLOSE would be logged
            // but would not end the dialog.
            CDialog::OnSysCommand(nID, lParam);
        }
    }
    afx_msg void OnPaint() {
        ++paints;
        if (IsIconic()) {
            CPaintDC dc(this);
            // The background is erased before the icon is drawn, and the test expects exactly
            // these two operations in this order.
            SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);
            int cx = GetSystemMetrics(SM_CXICON);
            int cy = GetSystemMetrics(SM_CYICON);
            RECT rc;
            GetClientRect(&rc);
            // The added 1 rounds an odd remainder up: for a client width of 37 and an icon of 32,
            // (37 - 32 + 1) / 2 gives 3 where 5 / 2 would give 2.
            dc.DrawIcon((RectWidth(rc) - cx + 1) / 2, (RectHeight(rc) - cy + 1) / 2, m_hIcon);
        } else {
            CDialog::OnPaint();
        }
    }
    afx_msg HCURSOR OnQueryDragIcon() { return m_hIcon; }
    afx_msg void OnDropFiles(HDROP hDrop) {
        // The index 0xFFFFFFFF asks for the number of files instead of a name.
        UINT n = DragQueryFileA(hDrop, 0xFFFFFFFF, nullptr, 0);
        for (UINT i = 0; i < n; ++i) {
            // Without a buffer the call returns the length of the name, not counting the closing
            // null. Hence the buffer gets one byte more, and the resize afterwards cuts the null
            // off again.
            UINT len = DragQueryFileA(hDrop, i, nullptr, 0);
            std::string buf(len + 1, '\0');
            DragQueryFileA(hDrop, i, buf.data(), len + 1);
            buf.resize(len);
            events.push_back("drop " + buf);
        }
        // Four bytes hold three characters and the null, so "/a.txt" is cut to "/a." and the
        // returned count is 3.
        char small[4];
        events.push_back("copied " + std::to_string(DragQueryFileA(hDrop, 0, small, sizeof small)) + " " + small);
        // The handle gives nothing after this call: the count asked for next is 0. All names must
        // be fetched before it.
        DragFinish(hDrop);
        events.push_back("after finish " + std::to_string(DragQueryFileA(hDrop, 0xFFFFFFFF, nullptr, 0)));
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CShellDlg, CDialog)
    ON_WM_SYSCOMMAND()
    ON_WM_PAINT()
    ON_WM_QUERYDRAGICON()
    ON_WM_DROPFILES()
END_MESSAGE_MAP()

TEST_F(DialogTest, SystemMenuEntriesRouteThroughOnSysCommand) {
    CShellDlg dlg;
    desktop.QueueModal([&](CDialogDriver& d) {
        const auto& menu = d.Window()->SystemMenu();
        ASSERT_GE(menu.size(), 2u);
        EXPECT_EQ(menu[menu.size() - 2].flags, MF_SEPARATOR);
        EXPECT_EQ(menu.back().id, 16u);
        EXPECT_EQ(menu.back().text, "&About Test...");
        // The greyed entry is refused before a message is sent, so no line for it appears in the
        // expected events.
        EXPECT_FALSE(InputSysCommand(d.Window(), SC_MAXIMIZE));  // greyed
        d.SysCommand(16).SysCommand(SC_CLOSE);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.events, (Lines{"syscommand 10", "about", "syscommand " + Hex(SC_CLOSE)}));
}

TEST_F(DialogTest, MinimisingKeepsTheNormalRectangleAndPaintsTheIcon) {
    CShellDlg dlg;
    desktop.QueueModal([&](CDialogDriver& d) {
        // The arguments are position and size, so the right edge lies at -8 + 300 = 292. The
        // negative left edge makes the normal rectangle easy to tell from that of the minimised
        // window.
        dlg.MoveWindow(-8, 20, 300, 200);
        d.SysCommand(SC_MINIMIZE);
        EXPECT_TRUE(dlg.IsIconic());
        RECT now;
        dlg.GetWindowRect(&now);
        EXPECT_NE(now.left, -8);  // a minimised window's rectangle is not its normal one
        InputPaint(d.Window());
        const auto& ops = d.Window()->PaintOps();
        ASSERT_EQ(ops.size(), 2u);
        EXPECT_EQ(ops[0].kind, PaintOp::EraseIconBackground);
        EXPECT_EQ(ops[1].kind, PaintOp::DrawIcon);
        EXPECT_EQ(ops[1].x, 0);  // (32 - 32 + 1) / 2
        EXPECT_EQ(ops[1].icon, dlg.m_hIcon);
        EXPECT_EQ(reinterpret_cast<HICON>(SendMessage(d.Window(), WM_QUERYDRAGICON)), dlg.m_hIcon);
        d.SysCommand(SC_RESTORE);
        EXPECT_FALSE(dlg.IsIconic());
        dlg.GetWindowRect(&now);
        EXPECT_EQ(now.left, -8);
        d.Cancel();
    });
    dlg.DoModal();
    EXPECT_EQ(dlg.rcBeforeMinimize.left, -8);
    EXPECT_EQ(dlg.rcBeforeMinimize.top, 20);
    EXPECT_EQ(RectWidth(dlg.rcBeforeMinimize), 300);
}

TEST_F(DialogTest, IconsComeFromTheResourceTable) {
    // Loading the same id twice must give the same handle, since the test compares handles and not
    // pictures; an id without an icon gives null.
    HICON icon = LoadIcon(128);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon, LoadIconA(128));
    EXPECT_EQ(icon->id, 128u);
    EXPECT_EQ(icon->data->argb.size(), 4u);
    EXPECT_EQ(LoadIcon(129), nullptr);
    CShellDlg dlg;
    ASSERT_TRUE(dlg.Create());
    EXPECT_EQ(dlg.m_hWnd->Icon(true), icon);
    EXPECT_EQ(dlg.GetIcon(FALSE), icon);
    dlg.DestroyWindow();
}

TEST_F(DialogTest, DroppedFilesReachOnDropFilesInOrder) {
    CShellDlg dlg;
    ASSERT_TRUE(dlg.Create());
    EXPECT_TRUE(dlg.m_hWnd->AcceptsFiles());
    ASSERT_TRUE(InputDropFiles(dlg.m_hWnd, {CPath::FromUtf8("/a.txt"), CPath::FromUtf8("/chars/b.NPC")}));
    EXPECT_EQ(dlg.events, (Lines{"drop /a.txt", "drop /chars/b.NPC", "copied 3 /a.", "after finish 0"}));
    dlg.DragAcceptFiles(FALSE);
    EXPECT_FALSE(InputDropFiles(dlg.m_hWnd, {CPath::FromUtf8("/c.npc")}));
    dlg.DestroyWindow();
}

// ---------------------------------------------------------------------------------------------------
// Application object, message boxes, file dialogs

class CTestApp : public CWinApp {
public:
    // While this is FALSE the runner enters no message loop and returns what ExitInstance gives,
    // which is the 7 checked in the test.
    BOOL result = FALSE;
    CString seenCmdLine;
    CString seenName;
    BOOL InitInstance() override {
        seenCmdLine = m_lpCmdLine;
        seenName = m_pszAppName;
        Enable3dControls();
        return result;
    }
    int ExitInstance() override { return 7; }
};

TEST_F(DialogTest, TheRunnerGivesInitInstanceTheCommandLineAndTheProgramsName) {
    CTestApp app;
    EXPECT_EQ(AfxGetApp(), &app);
    // The last part of the first argument becomes the program's name. The others are joined with
    // one space, so a path the shell split at "C:\My Chars" becomes whole again. The closing null
    // is not counted in the 3.
    const char* argv[] = {"/usr/local/bin/folkrin", "C:\\My", "Chars\\Bob.npc", nullptr};
    EXPECT_EQ(AfxWinMain(3, const_cast<char**>(argv)), 7);
    EXPECT_EQ(app.seenCmdLine, "C:\\My Chars\\Bob.npc");
    EXPECT_EQ(app.seenName, "folkrin");
    EXPECT_STREQ(AfxGetAppName(), "folkrin");
    EXPECT_STREQ(app.m_pszExeName, "folkrin");
    const char* none[] = {"folkrin", nullptr};
    // The second run calls InitInstance again and overwrites the text kept from the first, so the
    // empty string checked next is a result and not a leftover.
    AfxWinMain(1, const_cast<char**>(none));
    EXPECT_EQ(app.seenCmdLine, "");
}

TEST_F(DialogTest, MessageBoxesCarryTheApplicationsNameAndReturnTheAnswer) {
    CWinApp app("Folkrin");
    desktop.QueueMessageBox(IDCANCEL, "Do you want to save ");
    EXPECT_EQ(AfxMessageBox("Do you want to save Razor", MB_YESNOCANCEL), IDCANCEL);
    ASSERT_EQ(desktop.MessageBoxes().size(), 1u);
    EXPECT_EQ(desktop.MessageBoxes()[0].caption, "Folkrin");
    EXPECT_EQ(desktop.MessageBoxes()[0].type, MB_YESNOCANCEL);
}

TEST_F(DialogTest, FileDialogsPassTheRequestAndAddTheDefaultExtension) {
    ASSERT_TRUE(SetCurrentDirectory(CPath::FromUtf8("/chars/")));
    // An empty path is refused and leaves the current folder alone, as the request's currentFolder
    // of "/chars/" confirms further down.
    EXPECT_FALSE(SetCurrentDirectory(CPath::FromUtf8("")));
    // The scripted answer has no extension, so "npc", the default given to the dialog, is added
    // and GetPathName tells "/chars/Razor.npc".
    desktop.QueueSaveFile("/chars/Razor");
    CFileDialog save(FALSE, "npc", CPath::FromUtf8("/chars/Razor.npc"),
                     OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_LONGNAMES, "NPC Files (*.npc)|*.npc||");
    ASSERT_EQ(save.DoModal(), IDOK);
    EXPECT_EQ(save.GetPathName().Native(), "/chars/Razor.npc");
    EXPECT_EQ(save.GetFileName().Native(), "Razor.npc");
    EXPECT_EQ(save.GetFileExt().Native(), "npc");
    EXPECT_EQ(save.GetFileTitle().Native(), "Razor");
    ASSERT_EQ(desktop.FileDialogs().size(), 1u);
    const FileDialogRequest& r = desktop.FileDialogs()[0].request;
    EXPECT_FALSE(r.bOpen);
    EXPECT_EQ(r.defExt, "npc");
    EXPECT_EQ(r.initialName.Native(), "/chars/Razor.npc");
    EXPECT_EQ(r.flags, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_LONGNAMES);
    EXPECT_EQ(r.currentFolder.Native(), "/chars/");
    ASSERT_EQ(r.filters.size(), 1u);
    EXPECT_EQ(r.filters[0].label, "NPC Files (*.npc)");
    EXPECT_EQ(r.filters[0].patterns, (std::vector<CString>{"*.npc"}));

    desktop.QueueOpenFile("/chars/Bob.dat");
    CFileDialog open(TRUE, "npc", CPath(), OFN_FILEMUSTEXIST, "NPC Files (*.npc)|*.npc||");
    EXPECT_EQ(open.DoModal(), IDOK);
    EXPECT_EQ(open.GetPathName().Native(), "/chars/Bob.dat");  // an extension of its own stays
    desktop.QueueFileDialogCancel();
    // The same object is run a second time. Cancelling also clears the path chosen in the first
    // run, so a caller cannot pick up an old name by mistake.
    EXPECT_EQ(open.DoModal(), IDCANCEL);
    EXPECT_EQ(open.GetPathName().Native(), "");
}

TEST(FileDialogStart, TheInitialNamesFolderWhenItExistsElseTheCurrentOneElseTheProcesss) {
    const std::string tmpl = test_system::MakeTempFolder("folkrin-start-");
    // The closing slash belongs to the expected value: the folder in the result is compared with
    // these strings character by character.
    const CString here = CString(tmpl) + "/";
    const CString other = here + "j\xC3\xB6/";  // "jö": a folder name beyond ASCII
    ASSERT_TRUE(std::filesystem::create_directory(test_system::Utf8Path(other)));
    const CString cwd = test_system::Utf8Of(std::filesystem::current_path());
    struct Case {
        CString initialName;
        CString currentFolder;
        CString folder;
        CString name;
    };
    // Each row holds the two inputs and then the expected folder and name. In the last row the
    // folder part is "x\" below the other folder, which was not created, so the current folder is
    // used and only the text after the backslash remains as the name.
    const Case cases[] = {
        {other + "Zo\xC3\xAB.npc", here, other, "Zo\xC3\xAB.npc"},
        {here + "gone/Razor.npc", other, other, "Razor.npc"},  // a missing folder: the current one
        {"Razor.npc", other, other, "Razor.npc"},  // no folder part
        {here + "gone/Razor.npc", here + "gone/", cwd, "Razor.npc"},  // neither: the process's
        {"", "", cwd, ""},
        {other + "x\\Razor.npc", here, here, "Razor.npc"},  // a backslash ends a folder part too
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.initialName + " in " + c.currentFolder);
        FileDialogRequest request;
        request.initialName = CPath::FromUtf8(c.initialName);
        request.currentFolder = CPath::FromUtf8(c.currentFolder);
        const FileDialogStart start = AfxFileDialogStart(request);
        EXPECT_EQ(start.folder.Native(), c.folder);
        EXPECT_EQ(start.name.Native(), c.name);
    }
    std::filesystem::remove_all(tmpl);
}

TEST(CurrentDirectory, AFolderNamedBeyondAsciiIsEnteredAndToldInUtf8) {
    const std::string tmpl = test_system::MakeTempFolder("folkrin-cwd-");
    // The temporary folder is resolved first, because the system tells the current folder without
    // symbolic links and the comparisons below would fail otherwise. Only the parent is resolved,
    // as the new folder does not exist yet.
    const CString folder = test_system::Utf8Of(std::filesystem::canonical(tmpl) / test_system::Utf8Path("j\xC3\xB6"));
    ASSERT_TRUE(std::filesystem::create_directory(test_system::Utf8Path(folder)));
    // The current folder belongs to the whole process and would carry over into later tests, so it
    // is kept and put back, and that before the folder just entered is deleted.
    const std::filesystem::path before = std::filesystem::current_path();
    EXPECT_TRUE(SetCurrentDirectory(CPath::FromUtf8(folder.c_str())));
    EXPECT_EQ(std::filesystem::current_path(), test_system::Utf8Path(folder));
    char buf[4096] = {};
    const DWORD n = GetCurrentDirectoryA(sizeof buf, buf);
    EXPECT_EQ(CString(buf, n), folder);
    EXPECT_FALSE(SetCurrentDirectory(CPath::FromUtf8((folder + "/gone").c_str())));
    std::filesystem::current_path(before);
    std::filesystem::remove_all(tmpl);
}

TEST(FileFilters, ParseLabelsAndPatterns) {
    // Labels and patterns alternate between the bars, and a semicolon separates several patterns
    // for one label: "*.*;*" gives the two patterns "*.*" and "*".
    auto f = AfxParseFileFilter("Characters (*.npc)|*.npc|All Files (*.*)|*.*;*||");
    ASSERT_EQ(f.size(), 2u);
    EXPECT_EQ(f[1].label, "All Files (*.*)");
    EXPECT_EQ(f[1].patterns, (std::vector<CString>{"*.*", "*"}));
    EXPECT_TRUE(AfxParseFileFilter("").empty());
}

TEST(NoDesktop, ShowingAnythingWithoutADesktopFailsClearly) {
    // The desktop is global and this test uses no fixture, so it is cleared here; one installed
    // earlier could otherwise answer the box.
    AfxSetDesktop(nullptr);
    try {
        AfxMessageBox("hello");
        ADD_FAILURE();
    } catch (const std::logic_error& e) {
        EXPECT_NE(std::string(e.what()).find("no desktop is installed"), std::string::npos);
    }
}

TEST(CompareNoCase, FoldsTheCodePagesLetters) {
    EXPECT_EQ(AfxCompareNoCase("troll", "TROLL"), 0);
    EXPECT_EQ(AfxCompareNoCase("\xe9lan", "\xc9LAN"), 0);  // e acute
    EXPECT_EQ(_mbsicmp(reinterpret_cast<const unsigned char*>("npc"), reinterpret_cast<const unsigned char*>("NPC")),
              0);
    EXPECT_LT(AfxCompareNoCase("Dwarf", "elf"), 0);
    // The codes 0xF7 and 0xD7 lie 0x20 apart just like the letters 0xE9 and 0xC9 above, so folding
    // by that distance alone would wrongly make them equal.
    EXPECT_NE(AfxCompareNoCase("\xf7", "\xd7"), 0);  // division and multiplication signs differ
}

}  // namespace
