// The scripted desktop fails loudly on anything nobody scripted.
#include <gtest/gtest.h>

#include "support/platform_fixture.h"

using namespace fktest;

namespace {

using ScriptedDesktopTest = PlatformTest;

// Runs the call and hands back the text of the CScriptFailure it throws, or a fixed text if it
// returns normally; other exceptions pass through. The tests queue answers on the desktop, make a
// call that does not fit them, and look for fragments of the message. With no failure the fragment
// is missing, and the fixed text is printed as the reason.
std::string FailureOf(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const CScriptFailure& e) {
        return e.what();
    }
    return "(no failure)";
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST_F(ScriptedDesktopTest, ADialogNobodyScriptedFailsAndLeavesNoWindow) {
    // Counts windows created minus windows destroyed, so zero at the end means that the failed run
    // took down what it had put up. The observer is a local object and must be removed before it
    // goes out of scope.
    struct Counter : CWindowObserver {
        int alive = 0;
        void OnWindowCreated(HWND) override { ++alive; }
        void OnWindowDestroyed(HWND) override { --alive; }
    } counter;
    AfxAddWindowObserver(&counter);
    CDialog dlg(kControlsDialog);
    std::string msg = FailureOf([&] { dlg.DoModal(); });
    AfxRemoveWindowObserver(&counter);
    EXPECT_TRUE(Has(msg, "dialog 900 \"Controls\" was opened modally, but no step was scripted")) << msg;
    EXPECT_EQ(counter.alive, 0);
    EXPECT_EQ(dlg.m_hWnd, nullptr);
    EXPECT_EQ(AfxGetModalWindow(), nullptr);
}

TEST_F(ScriptedDesktopTest, AWindowLeftOpenAfterItsLastStepFails) {
    CDialog dlg(kControlsDialog);
    // The step types but presses no button that would close the dialog, so DoModal runs out of
    // script while the window is still open.
    desktop.QueueModal([](CDialogDriver& d) { d.Type(kPlain, "x"); });
    std::string msg = FailureOf([&] { dlg.DoModal(); });
    EXPECT_TRUE(Has(msg, "still open after its last scripted step")) << msg;
}

TEST_F(ScriptedDesktopTest, AStepForAnotherDialogOrASheetFails) {
    CDialog dlg(kControlsDialog);
    // The step is tied to dialog 133 while the dialog opened is 900. The third argument is a label
    // that the failure message repeats, which helps find the step at fault.
    desktop.QueueModal(
        133, [](CDialogDriver& d) { d.Ok(); }, "description page");
    std::string msg = FailureOf([&] { dlg.DoModal(); });
    EXPECT_TRUE(Has(msg, "expects dialog 133")) << msg;
    EXPECT_TRUE(Has(msg, "description page")) << msg;
    desktop.QueueSheet([](CDialogDriver& d) { d.Ok(); });
    msg = FailureOf([&] { dlg.DoModal(); });
    EXPECT_TRUE(Has(msg, "expects a property sheet")) << msg;
}

TEST_F(ScriptedDesktopTest, MessageBoxesNeedAFittingScriptedAnswer) {
    std::string msg = FailureOf([] { AfxMessageBox("Do you want to save Razor", MB_YESNOCANCEL); });
    EXPECT_TRUE(Has(msg, "nobody scripted: \"Do you want to save Razor\"")) << msg;
    // MB_YESNOCANCEL offers no OK button, so the answer is refused even though one was queued.
    desktop.QueueMessageBox(IDOK);
    msg = FailureOf([] { AfxMessageBox("Do you want to save Razor", MB_YESNOCANCEL); });
    EXPECT_TRUE(Has(msg, "IDOK is not a button")) << msg;
    // IDYES does fit the buttons here; the failure comes only from the expected text, which the
    // box does not contain.
    desktop.QueueMessageBox(IDYES, "Delete");
    msg = FailureOf([] { AfxMessageBox("Do you want to save Razor", MB_YESNOCANCEL); });
    EXPECT_TRUE(Has(msg, "does not contain the scripted text \"Delete\"")) << msg;
}

TEST_F(ScriptedDesktopTest, FileDialogsMustBeOfTheScriptedKind) {
    desktop.QueueOpenFile("/x.npc");
    CFileDialog save(FALSE, "npc");
    std::string msg = FailureOf([&] { save.DoModal(); });
    EXPECT_TRUE(Has(msg, "an answer for an open file dialog was scripted, but a save file dialog appeared")) << msg;
    // The open-file answer was used up by the mismatch above, so a dialog of the right kind now
    // finds nothing queued.
    CFileDialog open(TRUE, "npc");
    msg = FailureOf([&] { open.DoModal(); });
    EXPECT_TRUE(Has(msg, "an open file dialog appeared that nobody scripted")) << msg;
}

TEST_F(ScriptedDesktopTest, LeftoversAreReportedByExpectDone) {
    desktop.QueueMessageBox(IDNO, "save");
    desktop.QueueSaveFile("/a.npc");
    desktop.QueueModal(
        130, [](CDialogDriver&) {}, "stats");
    EXPECT_EQ(desktop.PendingCount(), 3u);
    // The message has to name the leftovers of each kind together. Reporting does not empty the
    // queue, since the calls below still consume the same three entries.
    std::string msg = FailureOf([&] { desktop.ExpectDone(); });
    EXPECT_TRUE(Has(msg, "dialog 130")) << msg;
    EXPECT_TRUE(Has(msg, "\"stats\"")) << msg;
    EXPECT_TRUE(Has(msg, "IDNO")) << msg;
    EXPECT_TRUE(Has(msg, "save file dialog \"/a.npc\"")) << msg;
    // Use them up so the desktop ends clean.
    AfxMessageBox("save?", MB_YESNO);
    CFileDialog save(FALSE);
    save.DoModal();
    CDialog dlg(kControlsDialog);
    // A step that fails for the wrong dialog is still taken from the queue, which is why the final
    // ExpectDone passes.
    EXPECT_TRUE(Has(FailureOf([&] { dlg.DoModal(); }), "expects dialog 130"));
    desktop.ExpectDone();
}

TEST_F(ScriptedDesktopTest, WindowsStartAtTheDefaultOriginWithTheirTemplatesSize) {
    desktop.SetDefaultOrigin(POINT{40, 30});
    CDialog dlg(kControlsDialog);
    ASSERT_TRUE(dlg.Create());
    RECT rc;
    dlg.GetWindowRect(&rc);
    EXPECT_EQ(rc.left, 40);
    EXPECT_EQ(rc.top, 30);
    // The template is 200 by 120 dialog units: 200 * 6 / 4 = 300 plus 6 gives a width of 306, and
    // 120 * 13 / 8 = 195 plus 25 gives a height of 220.
    EXPECT_EQ(RectWidth(rc), 200 * 6 / 4 + 6);  // dialog units of an 8-point font, with the frame
    EXPECT_EQ(RectHeight(rc), 120 * 13 / 8 + 25);
    desktop.SetWindowRect(dlg.m_hWnd, RECT{5, 6, 105, 206});
    dlg.GetWindowRect(&rc);
    EXPECT_EQ(rc.left, 5);
    dlg.DestroyWindow();
}

}  // namespace

// A nested dialog that nobody scripted fails through the outer handler and the outer DoModal.
namespace {

// A dialog whose button handler opens a second modal dialog, so that a failure starts inside a
// message handler of the first.
class COpensUnscripted : public CDialog {
public:
    COpensUnscripted() : CDialog(kControlsDialog) {}

protected:
    afx_msg void OnGo() {
        CDialog inner(kControlsDialog);
        // The exception thrown here has to travel out through OnGo and the outer DoModal to reach
        // the test.
        inner.DoModal();
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(COpensUnscripted, CDialog)
    ON_BN_CLICKED(kButton, OnGo)
END_MESSAGE_MAP()

TEST_F(ScriptedDesktopTest, ANestedUnscriptedDialogFailsTheOuterRun) {
    COpensUnscripted outer;
    // Only the outer dialog has a step; its click opens the inner one, for which the queue is
    // empty.
    desktop.QueueModal([](CDialogDriver& d) { d.Click(kButton); });
    std::string msg = FailureOf([&] { outer.DoModal(); });
    EXPECT_TRUE(Has(msg, "no step was scripted")) << msg;
    // Both modal loops must be unwound: the outer window is gone, and no dialog is left registered
    // as the modal one.
    EXPECT_EQ(outer.m_hWnd, nullptr);
    EXPECT_EQ(AfxGetModalWindow(), nullptr);
}

}  // namespace
