// Control behaviour through the program's calls and the input calls.
#include <gtest/gtest.h>

#include "support/platform_fixture.h"

using namespace fktest;
using Lines = std::vector<std::string>;

namespace {

// Each test works on a freshly created modeless dialog whose log records notifications as "event
// id text" in the order they arrive. Calls on the control objects and SendMessage stand for the
// program, while the Input functions stand for the person at the keyboard and mouse. Many tests
// clear the log after preparing a control, so that only the action under test is compared.
// Handlers run inside the call that causes them, so the log can be read as soon as that call
// returns.
class ControlsTest : public PlatformTest {
protected:
    void SetUp() override {
        // The base class sets up first and, in TearDown, goes last, so the dialog lives entirely
        // within the platform fixture.
        PlatformTest::SetUp();
        ASSERT_TRUE(dlg.Create());
        // Drops whatever creating the dialog logged, so that each test starts from an empty log.
        dlg.Clear();
    }
    void TearDown() override {
        dlg.DestroyWindow();
        PlatformTest::TearDown();
    }
    HWND H(int id) { return dlg.m_hWnd->FindChild(id); }
    // The cast is unchecked, here and in the two helpers below: the id must belong to a control of
    // that class.
    CEdit& Edit(int id) { return *static_cast<CEdit*>(dlg.GetDlgItem(id)); }
    CSpinButtonCtrl& Spin(int id) { return *static_cast<CSpinButtonCtrl*>(dlg.GetDlgItem(id)); }
    CComboBox& Combo() { return *static_cast<CComboBox*>(dlg.GetDlgItem(kCombo)); }
    CLogDialog dlg;
};

// ---------------------------------------------------------------------------------------------------
// Edits

TEST_F(ControlsTest, SetWindowTextSendsUpdateThenChangeBeforeItReturns) {
    Edit(kPlain).SetWindowText("abc");
    EXPECT_EQ(dlg.log, (Lines{"update 1009 abc", "change 1009 abc"}));
    // Setting the same text again is a change all the same.
    Edit(kPlain).SetWindowText(CString("abc"));
    // Two entries from each of the two calls, although the second left the text as it was.
    EXPECT_EQ(dlg.log.size(), 4u);
}

TEST_F(ControlsTest, ATextSetInsideAHandlerRunsThatEditsHandlersBeforeTheHandlerContinues) {
    dlg.onEvent = [&](const std::string& event, int id) {
        // The test for "x" stops the recursion: the nested call raises another update, but by then
        // the text is "y" and the handler does nothing more.
        if (event == "update" && id == kPlain && Edit(kPlain).GetWindowTextString() == "x") {
            Edit(kPlain).SetWindowText("y");
            dlg.log.push_back("after");
        }
    };
    Edit(kPlain).SetWindowText("x");
    // The nested update and change run to their end before "after" is logged. The outer change
    // comes last and shows "y", because the text is read when the notification arrives and not
    // when the first call was made.
    EXPECT_EQ(dlg.log, (Lines{"update 1009 x", "update 1009 y", "change 1009 y", "after", "change 1009 y"}));
}

TEST_F(ControlsTest, MultiLineSetWindowTextSendsNothingButTypingDoes) {
    Edit(kMulti).SetWindowText("line one\r\nline two");
    EXPECT_TRUE(dlg.log.empty());
    EXPECT_EQ(Edit(kMulti).GetWindowTextString(), "line one\r\nline two");
    // A typed line feed is stored as a carriage return and line feed but counts as one character,
    // so these two characters give two notification pairs.
    ASSERT_TRUE(InputTypeText(H(kMulti), "\nx"));
    EXPECT_EQ(Edit(kMulti).GetWindowTextString(), "line one\r\nline two\r\nx");
    EXPECT_EQ(dlg.log,
              (Lines{"setfocus 1003 line one\r\nline two", "update 1003 line one\r\nline two\r\n",
                     "change 1003 line one\r\nline two\r\n", "update 1003 line one\r\nline two\r\nx",
                     "change 1003 line one\r\nline two\r\nx"}));
    // A backspace takes a line break as one character.
    InputDeleteChars(H(kMulti), 2);
    EXPECT_EQ(Edit(kMulti).GetWindowTextString(), "line one\r\nline two");
}

TEST_F(ControlsTest, EachTypedCharacterIsOneNotificationPair) {
    ASSERT_TRUE(InputTypeText(H(kPlain), "ab"));
    EXPECT_EQ(dlg.log, (Lines{"setfocus 1009 ", "update 1009 a", "change 1009 a", "update 1009 ab", "change 1009 ab"}));
}

TEST_F(ControlsTest, DigitsOnlyRefusesTypedNonDigitsButNotPastes) {
    // The letter is dropped and the digits around it are kept, leaving "12".
    InputTypeText(H(kDigits), "1a2");
    EXPECT_EQ(H(kDigits)->Text(), "12");
    EXPECT_FALSE(InputTypeText(H(kDigits), "x"));
    // A replacement holding one non-digit is refused whole; the "3" is not taken either.
    EXPECT_FALSE(InputReplaceText(H(kDigits), "3x"));
    EXPECT_EQ(H(kDigits)->Text(), "12");
    // The paste replaces the whole text instead of adding to it, so the result is "12ab" and not
    // "1212ab".
    EXPECT_TRUE(InputPasteText(H(kDigits), "12ab"));
    EXPECT_EQ(H(kDigits)->Text(), "12ab");
    // Typing a digit after pasted letters still works.
    EXPECT_TRUE(InputTypeText(H(kDigits), "3"));
    EXPECT_EQ(H(kDigits)->Text(), "12ab3");
    // The program's own text is never filtered.
    Edit(kDigits).SetWindowText("6.00");
    EXPECT_EQ(H(kDigits)->Text(), "6.00");
}

TEST_F(ControlsTest, ReplaceAndClearSendOnePairOnlyWhenTheTextChanges) {
    Edit(kPlain).SetWindowText("old");
    dlg.Clear();
    InputReplaceText(H(kPlain), "new");
    // The text already reads "new", so this call adds nothing to the log.
    InputReplaceText(H(kPlain), "new");
    EXPECT_EQ(dlg.log, (Lines{"setfocus 1009 old", "update 1009 new", "change 1009 new"}));
    dlg.Clear();
    EXPECT_TRUE(InputClearText(H(kPlain)));
    // The field is already empty, so the second clearing reports false and sends nothing.
    EXPECT_FALSE(InputClearText(H(kPlain)));
    EXPECT_EQ(dlg.log, (Lines{"update 1009 ", "change 1009 "}));
}

TEST_F(ControlsTest, ReadOnlyAndDisabledEditsRefuseThePerson) {
    EXPECT_FALSE(InputTypeText(H(kReadOnly), "1"));
    EXPECT_FALSE(InputPasteText(H(kReadOnly), "1"));
    // Read-only stops the person, not the program.
    Edit(kReadOnly).SetWindowText("6.00");
    EXPECT_EQ(H(kReadOnly)->Text(), "6.00");
    // EnableWindow returns whether the window was disabled before the call, not whether it
    // succeeded.
    EXPECT_EQ(Edit(kPlain).EnableWindow(FALSE), FALSE);  // was enabled
    EXPECT_EQ(Edit(kPlain).EnableWindow(FALSE), TRUE);  // was disabled
    dlg.Clear();
    EXPECT_FALSE(InputTypeText(H(kPlain), "a"));
    // A disabled edit cannot take the focus either, so no focus entry reaches the log.
    EXPECT_FALSE(InputSetFocus(H(kPlain)));
    EXPECT_TRUE(dlg.log.empty());
    Edit(kPlain).EnableWindow(TRUE);
    EXPECT_TRUE(Edit(kPlain).IsWindowEnabled());
    EXPECT_TRUE(InputTypeText(H(kPlain), "a"));
}

TEST_F(ControlsTest, LimitTextRefusesTypingAndCutsPastesButNotTheProgram) {
    Edit(kPlain).LimitText(3);
    InputTypeText(H(kPlain), "12345");
    EXPECT_EQ(H(kPlain)->Text(), "123");
    // The "4" and the "5" are each refused with a notification of their own, which makes two, both
    // sent while the text stood at "123".
    EXPECT_EQ(std::count(dlg.log.begin(), dlg.log.end(), "max 1009 123"), 2);
    // A paste that is too long is cut to the limit of 3 characters instead of being refused.
    InputPasteText(H(kPlain), "abcdef");
    EXPECT_EQ(H(kPlain)->Text(), "abc");
    Edit(kPlain).SetWindowText("longer text");
    EXPECT_EQ(H(kPlain)->Text(), "longer text");
}

TEST_F(ControlsTest, FocusLeavingAnEditSendsKillFocusFirst) {
    InputTypeText(H(kPlain), "a");
    dlg.Clear();
    InputTypeText(H(kDigits), "5");
    // The edit losing the focus is told first, while it still holds its text; only then does the
    // new one gain the focus and receive the character.
    EXPECT_EQ(dlg.log, (Lines{"kill 1009 a", "setfocus 1001 ", "update 1001 5", "change 1001 5"}));
    dlg.Clear();
    // A click on a push button takes the focus before the click is reported.
    InputClickButton(H(kButton));
    EXPECT_EQ(dlg.log, (Lines{"kill 1001 5", "clicked 1008 &Go"}));
    dlg.Clear();
    EXPECT_FALSE(InputKillFocus(H(kDigits)));  // it has no focus any more
    InputSetFocus(H(kDigits));
    EXPECT_TRUE(InputKillFocus(H(kDigits)));
    EXPECT_EQ(dlg.log, (Lines{"setfocus 1001 5", "kill 1001 5"}));
    // Taking the focus away gives it to no other control.
    EXPECT_EQ(dlg.m_hWnd->Focus(), nullptr);
}

// ---------------------------------------------------------------------------------------------------
// Up-down controls

TEST_F(ControlsTest, RangeBoundsAreSignedSixteenBitWords) {
    Spin(kDigitsSpin).SetRange(-5, 10);
    int lo = 0;
    int hi = 0;
    Spin(kDigitsSpin).GetRange(lo, hi);
    EXPECT_EQ(lo, -5);
    EXPECT_EQ(hi, 10);
    // The upper bound sits in the low word and the lower bound in the high word: 10 is 0x000A and
    // -5 is 0xFFFB, so the result is 0xFFFB000A.
    EXPECT_EQ(Spin(kDigitsSpin).GetRange(), MAKELONG(10, static_cast<WORD>(-5)));
    // UDM_SETRANGE: upper in the low word, lower in the high word.
    SendMessage(H(kDigitsSpin), UDM_SETRANGE, 0, static_cast<LPARAM>(MAKELONG(0x7FFF, 0x8000)));
    Spin(kDigitsSpin).GetRange(lo, hi);
    EXPECT_EQ(lo, -32768);
    EXPECT_EQ(hi, 32767);
}

TEST_F(ControlsTest, SetRangeLeavesThePositionAndTheBuddyAlone) {
    Spin(kDigitsSpin).SetRange(1, 50);
    Spin(kDigitsSpin).SetPos(40);
    dlg.Clear();
    // The position of 40 now lies outside 1 to 10 and is kept all the same; a new range neither
    // moves the position nor sends anything to the buddy.
    Spin(kDigitsSpin).SetRange(1, 10);
    EXPECT_EQ(H(kDigitsSpin)->SpinPos(), 40);
    EXPECT_EQ(H(kDigits)->Text(), "40");
    EXPECT_TRUE(dlg.log.empty());
}

// One position message: the range, the raw 32-bit argument, and the position and buddy text that
// must result.
struct SetPosCase {
    short lower;
    short upper;
    DWORD argument;
    int position;
    const char* text;
};

class SpinSetPosTest : public ControlsTest, public ::testing::WithParamInterface<SetPosCase> {};

// The argument goes through SendMessage, so its high word reaches the control as given. The low
// word is read as a signed 16-bit number and held within the range before it is stored and written
// out.
TEST_P(SpinSetPosTest, LowWordReadAsSignedIsHeldInRangeAndWrittenAsDigits) {
    const SetPosCase& c = GetParam();
    Spin(kDigitsSpin).SetRange(c.lower, c.upper);
    SendMessage(H(kDigitsSpin), UDM_SETPOS, 0, static_cast<LPARAM>(c.argument));
    EXPECT_EQ(H(kDigitsSpin)->SpinPos(), c.position);
    EXPECT_EQ(H(kDigits)->Text(), c.text);
    // GetPos carries the position in its low word, so a negative one needs the cast back to short:
    // -10 travels as 0xFFF6.
    EXPECT_EQ(static_cast<short>(LOWORD(static_cast<DWORD>(Spin(kDigitsSpin).GetPos()))), c.position);
}

// 0xFFF6 is 65526, which as a signed word is 65526 - 65536 = -10, exactly the lower bound. 51 with
// an upper bound of 50 is held at 50, and 0 with a lower bound of 1 is raised to 1.
INSTANTIATE_TEST_SUITE_P(Edges, SpinSetPosTest,
                         ::testing::Values(SetPosCase{1, 50, 0, 1, "1"}, SetPosCase{1, 50, 51, 50, "50"},
                                           SetPosCase{1, 50, 0x00010005u, 5, "5"},  // high word ignored
                                           SetPosCase{1, 50, 0x0000FFFFu, 1, "1"},  // -1 is below the lower bound
                                           SetPosCase{0, 99, 0xFFFF0063u, 99, "99"},  // high word ignored
                                           SetPosCase{-10, 10, 0x0000FFF6u, -10, "-10"},
                                           SetPosCase{1, 2000, 1500, 1500, "1500"},
                                           SetPosCase{-32768, 32767, 0x8000u, -32768, "-32768"},
                                           SetPosCase{-32768, 32767, 0x7FFFu, 32767, "32767"},
                                           SetPosCase{0, 20, 0x00018000u, 0, "0"}));  // 0x8000 is -32768: held at 0

TEST_F(ControlsTest, SetPosWritesTheBuddyWithItsNotificationsAndReturnsTheOldPosition) {
    Spin(kDigitsSpin).SetRange(1, 50);
    Spin(kDigitsSpin).SetPos(3);
    dlg.Clear();
    EXPECT_EQ(Spin(kDigitsSpin).SetPos(70000), 3);  // 70000 = 0x11170: low word 4464, held at 50
    EXPECT_EQ(dlg.log, (Lines{"update 1001 50", "change 1001 50"}));
    // The same position again still writes the buddy.
    Spin(kDigitsSpin).SetPos(50);
    // Two more entries although the position did not move; a caller cannot rely on silence when it
    // sets the same value.
    EXPECT_EQ(dlg.log.size(), 4u);
}

// One text in the buddy and what asking for the position makes of it. When the text is not
// accepted, the position stays at the starting 5, which lies inside the range of each case below.
struct GetPosCase {
    const char* text;
    short lower;
    short upper;
    int position;  // after UDM_GETPOS, starting at 5
    // Whether the text was accepted; the control reports a refusal through a nonzero high word of
    // the result.
    bool taken;
};

class SpinGetPosTest : public ControlsTest, public ::testing::WithParamInterface<GetPosCase> {};

TEST_P(SpinGetPosTest, TakesTheBuddysTextOnlyWhenItIsAWholeNumberInRange) {
    const GetPosCase& c = GetParam();
    Spin(kDigitsSpin).SetRange(c.lower, c.upper);
    Spin(kDigitsSpin).SetPos(5);
    // Pasting gets past the digits-only filter, so texts such as "12ab" can reach the buddy. It
    // does not change the stored position, which stays 5 until the query.
    InputPasteText(H(kDigits), c.text);
    DWORD result = static_cast<DWORD>(SendMessage(H(kDigitsSpin), UDM_GETPOS));
    EXPECT_EQ(static_cast<short>(LOWORD(result)), c.position);
    // The high word is a flag and not a sign extension: for "-3" the low word is 0xFFFD and the
    // high word is still 0.
    EXPECT_EQ(HIWORD(result) == 0, c.taken);
    EXPECT_EQ(H(kDigits)->Text(), c.text);  // GETPOS never rewrites the text
}

// Leading zeros do not matter, however many there are, so "0000000007" is 7, while "99999999999"
// is refused for its value. A leading space, trailing letters, a decimal part or an empty text
// makes it no whole number. Both bounds count as inside, so "50" is taken with an upper bound of
// 50.
INSTANTIATE_TEST_SUITE_P(Texts, SpinGetPosTest,
                         ::testing::Values(GetPosCase{"7", 1, 50, 7, true}, GetPosCase{"57", 1, 50, 5, false},
                                           GetPosCase{"", 1, 50, 5, false}, GetPosCase{"", 0, 20, 5, false},
                                           GetPosCase{"0", 1, 50, 5, false}, GetPosCase{"007", 1, 50, 7, true},
                                           GetPosCase{"12ab", 1, 50, 5, false}, GetPosCase{" 9", 1, 50, 5, false},
                                           GetPosCase{"-3", -10, 10, -3, true}, GetPosCase{"50", 1, 50, 50, true},
                                           GetPosCase{"99999999999", 1, 50, 5, false},
                                           GetPosCase{"0000000007", 1, 50, 7, true},
                                           GetPosCase{"-00000000003", -10, 10, -3, true},
                                           GetPosCase{"6.00", 1, 2000, 5, false}));

TEST_F(ControlsTest, ThousandsSeparatorsOnlyWithoutNoThousands) {
    Spin(kThousandsSpin).SetRange(0, 2000);
    Spin(kThousandsSpin).SetPos(1500);
    EXPECT_EQ(H(kThousands)->Text(), "1,500");
    InputPasteText(H(kThousands), "1,234");
    // The separator is accepted when reading too, so "1,234" gives 1234 in this control.
    EXPECT_EQ(LOWORD(static_cast<DWORD>(Spin(kThousandsSpin).GetPos())), 1234);
    Spin(kDigitsSpin).SetRange(0, 2000);
    Spin(kDigitsSpin).SetPos(1500);
    EXPECT_EQ(H(kDigits)->Text(), "1500");
    InputPasteText(H(kDigits), "1,234");
    // Without separators in its style, this control does not read "1,234" as a number, and the
    // nonzero high word says so.
    EXPECT_NE(HIWORD(static_cast<DWORD>(Spin(kDigitsSpin).GetPos())), 0);
}

TEST_F(ControlsTest, ArrowsStepFromWhatGetPosWouldGiveWithinTheRange) {
    Spin(kDigitsSpin).SetRange(1, 50);
    Spin(kDigitsSpin).SetPos(5);
    // The text says 9 while the stored position is still 5. The arrow first takes the 9 and then
    // steps, which gives 10 and not 6.
    InputReplaceText(H(kDigits), "9");  // not yet taken
    dlg.Clear();
    ASSERT_TRUE(InputSpinArrow(H(kDigitsSpin), TRUE));
    EXPECT_EQ(H(kDigitsSpin)->SpinPos(), 10);
    EXPECT_EQ(dlg.log, (Lines{"update 1001 10", "change 1001 10"}));
    InputReplaceText(H(kDigits), "57");  // out of range: the position stays 10
    // 57 is not accepted, so the step starts from the stored 10 and the buddy is overwritten with
    // 9.
    InputSpinArrow(H(kDigitsSpin), FALSE);
    EXPECT_EQ(H(kDigits)->Text(), "9");
    Spin(kDigitsSpin).SetPos(50);
    // At the upper bound a further step up changes nothing; it does not wrap round to 1.
    InputSpinArrow(H(kDigitsSpin), TRUE);
    EXPECT_EQ(H(kDigits)->Text(), "50");
    Spin(kDigitsSpin).SetPos(1);
    // The key goes to the edit, which passes the step to its up-down control. The position is
    // already at the lower bound of 1, so it stays there.
    InputArrowKey(H(kDigits), FALSE);
    EXPECT_EQ(H(kDigits)->Text(), "1");
    EXPECT_TRUE(InputArrowKey(H(kDigits), TRUE));
    EXPECT_EQ(H(kDigits)->Text(), "2");
}

TEST_F(ControlsTest, ArrowKeysNeedTheStyleAndArrowClicksNeedAnEnabledSpin) {
    Spin(kThousandsSpin).SetRange(0, 10);
    Spin(kThousandsSpin).SetPos(4);
    // This edit has an up-down control, but one without the arrow key style, so the key is not
    // handled and the position stays 4.
    EXPECT_FALSE(InputArrowKey(H(kThousands), TRUE));
    EXPECT_EQ(H(kThousandsSpin)->SpinPos(), 4);
    EXPECT_FALSE(InputArrowKey(H(kPlain), TRUE));  // no spin at all
    Spin(kThousandsSpin).EnableWindow(FALSE);
    EXPECT_FALSE(InputSpinArrow(H(kThousandsSpin), TRUE));
    EXPECT_EQ(H(kThousandsSpin)->SpinPos(), 4);
}

TEST_F(ControlsTest, ASpinWritesIntoAReadOnlyBuddy) {
    Spin(kReadOnlySpin).SetRange(1, 2000);
    Spin(kReadOnlySpin).SetPos(600);
    EXPECT_EQ(H(kReadOnly)->Text(), "600");
    InputSpinArrow(H(kReadOnlySpin), TRUE);
    EXPECT_EQ(H(kReadOnly)->Text(), "601");
    // The pair can be followed in both directions, from the up-down control to its edit and back.
    EXPECT_EQ(H(kReadOnlySpin)->Buddy(), H(kReadOnly));
    EXPECT_EQ(H(kReadOnly)->SpinOfBuddy(), H(kReadOnlySpin));
}

// ---------------------------------------------------------------------------------------------------
// Check boxes

TEST_F(ControlsTest, CheckBoxesSetWithoutClickAndToggleWithOne) {
    CButton& box = *static_cast<CButton*>(dlg.GetDlgItem(kCheck));
    // The box has only two states, so a value of 2 ends up as checked and reads back as 1.
    box.SetCheck(2);
    EXPECT_EQ(box.GetCheck(), 1);
    EXPECT_EQ(SendMessage(H(kCheck), BM_GETCHECK), 1);
    EXPECT_TRUE(dlg.log.empty());
    // The person's toggle changes the state and reports one click, while SetCheck above changed it
    // silently.
    ASSERT_TRUE(InputToggleCheck(H(kCheck)));
    EXPECT_EQ(box.GetCheck(), 0);
    EXPECT_EQ(dlg.log, (Lines{"clicked 1006 Check"}));
    InputClickButton(H(kCheck));
    EXPECT_EQ(box.GetCheck(), 1);
    box.SetCheck(0);
    EXPECT_EQ(box.GetCheck(), 0);
    EXPECT_FALSE(InputToggleCheck(H(kButton)));  // not a check box
}

// ---------------------------------------------------------------------------------------------------
// Combo box

TEST_F(ControlsTest, SortedItemsAndCaseInsensitiveExactSearch) {
    CComboBox& cb = Combo();
    EXPECT_EQ(H(kCombo)->Items(), (std::vector<CString>{"Dwarf", "Elf", "Human", "Ork", "Troll"}));
    EXPECT_EQ(cb.FindStringExact(0, "elf"), 1);
    // A start of -1 begins the search at the first item.
    EXPECT_EQ(cb.FindStringExact(-1, "TROLL"), 4);
    // The search begins with the item after the given index, so "Dwarf" at index 0 is looked at
    // last.
    EXPECT_EQ(cb.FindStringExact(0, "dwarf"), 0);  // the search wraps round to the start
    // An exact search needs the whole item, so "El" does not find "Elf"; FindString below accepts
    // a beginning.
    EXPECT_EQ(cb.FindStringExact(0, "El"), CB_ERR);
    EXPECT_EQ(cb.FindString(-1, "hu"), 2);
    // Sorting ignores case, so "gnome" goes between "Elf" and "Human" at index 2 and moves the
    // later items up by one, "Troll" from 4 to 5.
    EXPECT_EQ(cb.AddString("gnome"), 2);
    EXPECT_EQ(cb.GetCount(), 6);
    CString text;
    cb.GetLBText(2, text);
    EXPECT_EQ(text, "gnome");
    EXPECT_EQ(cb.GetLBTextLen(5), 5);
    char buf[16];
    // The return value is the length without the closing zero, so the buffer needs at least one
    // character more.
    EXPECT_EQ(cb.GetLBText(5, buf), 5);
    EXPECT_STREQ(buf, "Troll");
    EXPECT_EQ(cb.GetLBTextLen(9), CB_ERR);
}

TEST_F(ControlsTest, SetCurSelCopiesTheItemIntoTheEditFieldWithoutNotifying) {
    CComboBox& cb = Combo();
    EXPECT_EQ(cb.GetCurSel(), CB_ERR);
    EXPECT_EQ(cb.SetCurSel(2), 2);
    EXPECT_EQ(cb.GetCurSel(), 2);
    EXPECT_EQ(cb.GetWindowTextString(), "Human");
    // Clearing the selection returns CB_ERR even though it succeeds, and empties the edit field as
    // well.
    EXPECT_EQ(cb.SetCurSel(-1), CB_ERR);
    EXPECT_EQ(cb.GetCurSel(), -1);
    EXPECT_EQ(cb.GetWindowTextString(), "");
    cb.SetCurSel(1);
    // An index past the end also clears the selection of item 1 made just before; it does not
    // leave it in place.
    EXPECT_EQ(cb.SetCurSel(9), CB_ERR);
    EXPECT_EQ(cb.GetCurSel(), -1);
    cb.SetWindowText("Gremlin");
    EXPECT_EQ(cb.GetWindowTextString(), "Gremlin");
    EXPECT_TRUE(dlg.log.empty());
}

TEST_F(ControlsTest, PickingAnItemFillsTheFieldThenNotifies) {
    CString seenText;
    // Neither an index nor CB_ERR, which is -1, so an unchanged value would show that the handler
    // never ran.
    int seenSel = -2;
    dlg.onEvent = [&](const std::string& event, int) {
        if (event == "selchange") {
            // Reads the combo box from inside the notification, which proves that the selection
            // and the text are already in place when the program hears of the pick.
            seenSel = Combo().GetCurSel();
            seenText = Combo().GetWindowTextString();
        }
    };
    ASSERT_TRUE(InputPickComboItem(H(kCombo), 4));
    EXPECT_EQ(seenSel, 4);
    EXPECT_EQ(seenText, "Troll");
    // With five items the last index is 4, so picking 5 is refused.
    EXPECT_FALSE(InputPickComboItem(H(kCombo), 5));
}

TEST_F(ControlsTest, EditingTheComboTextSendsEditUpdateThenEditChangeWithinTheLimit) {
    CComboBox& cb = Combo();
    cb.LimitText(4);
    cb.SetCurSel(1);
    dlg.Clear();
    // "Elfish" is cut to the limit of 4 characters, and the whole edit sends one pair of
    // notifications, not one for each character.
    InputEditComboText(H(kCombo), "Elfish");
    EXPECT_EQ(dlg.log, (Lines{"editupdate 1007 Elfi", "editchange 1007 Elfi"}));
    EXPECT_EQ(cb.GetCurSel(), -1);  // no item is "Elfi"
    InputEditComboText(H(kCombo), "orK");
    EXPECT_EQ(cb.GetCurSel(), 3);  // the list follows an exactly matching item
    InputTypeText(H(kCombo), "ab");
    // The field keeps the case that was typed, not that of the matching item. With a limit of 4,
    // "orK" has room for the "a" but not for the "b".
    EXPECT_EQ(cb.GetWindowTextString(), "orKa");
}

// ---------------------------------------------------------------------------------------------------
// Handles

TEST_F(ControlsTest, GetDlgItemGivesAnObjectOfTheControlsClass) {
    EXPECT_NE(dynamic_cast<CEdit*>(dlg.GetDlgItem(kPlain)), nullptr);
    EXPECT_NE(dynamic_cast<CSpinButtonCtrl*>(dlg.GetDlgItem(kDigitsSpin)), nullptr);
    EXPECT_NE(dynamic_cast<CComboBox*>(dlg.GetDlgItem(kCombo)), nullptr);
    EXPECT_NE(dynamic_cast<CButton*>(dlg.GetDlgItem(kCheck)), nullptr);
    EXPECT_NE(dynamic_cast<CStatic*>(dlg.GetDlgItem(kStatic)), nullptr);
    EXPECT_EQ(dlg.GetDlgItem(4242), nullptr);
    // Repeated calls give the same object, so a pointer from GetDlgItem can be compared with
    // another.
    EXPECT_EQ(dlg.GetDlgItem(kPlain), dlg.GetDlgItem(kPlain));
    EXPECT_EQ(dlg.GetDlgItem(kPlain)->GetDlgCtrlID(), kPlain);
    EXPECT_EQ(dlg.GetDlgItem(kPlain)->GetParent(), &dlg);
}

TEST_F(ControlsTest, ObserversHearEveryChange) {
    // Records the control's id and the kind of change as each one is reported, so both the order
    // and the absence of extra reports are checked.
    struct Recorder : CWindowObserver {
        std::vector<std::pair<int, WindowChange>> changes;
        void OnWindowChanged(HWND h, WindowChange c) override { changes.emplace_back(h->Id(), c); }
    } rec;
    AfxAddWindowObserver(&rec);
    Spin(kDigitsSpin).SetRange(1, 9);
    Spin(kDigitsSpin).SetPos(4);
    Edit(kPlain).EnableWindow(FALSE);
    static_cast<CButton*>(dlg.GetDlgItem(kCheck))->SetCheck(1);
    Combo().SetCurSel(0);
    // Removed before the comparison, while the recorder is still alive; the observer list must not
    // keep a pointer to a local object.
    AfxRemoveWindowObserver(&rec);
    using P = std::pair<int, WindowChange>;
    // Setting the position reports the up-down control first and then the text of its buddy, and
    // selecting an item reports the selection before the text. The other calls report one change
    // each.
    EXPECT_EQ(rec.changes,
              (std::vector<P>{{kDigitsSpin, WindowChange::Range},
                              {kDigitsSpin, WindowChange::Position},
                              {kDigits, WindowChange::Text},
                              {kPlain, WindowChange::Enabled},
                              {kCheck, WindowChange::Check},
                              {kCombo, WindowChange::Selection},
                              {kCombo, WindowChange::Text}}));
}

}  // namespace
