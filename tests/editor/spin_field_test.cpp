// The spin-field checks as a person meets them: typing out of range, leading zeros, emptying a field
// and leaving it, pasting, and the natural Intelligence field with its checks the other way round.
#include "editor/spin_field.h"

#include <climits>

#include "pages_fixture.h"

namespace {

using S = CNPCCreate2PP;

TEST(SpinTextToIntTest, ReadsLeadingDigitsAndHoldsAtTheBoundsOfInt) {
    EXPECT_EQ(SpinTextToInt("57"), 57);
    EXPECT_EQ(SpinTextToInt("007"), 7);
    EXPECT_EQ(SpinTextToInt("12ab"), 12);
    EXPECT_EQ(SpinTextToInt("ab12"), 0);
    EXPECT_EQ(SpinTextToInt(""), 0);
    EXPECT_EQ(SpinTextToInt(" -3"), -3);
    // Digits beyond int must not wrap round into a value that looks valid.
    EXPECT_EQ(SpinTextToInt("4294967297"), INT_MAX);
    EXPECT_EQ(SpinTextToInt("99999999999999999999999"), INT_MAX);
    EXPECT_EQ(SpinTextToInt("-99999999999"), INT_MIN);
}

TEST_F(PagesTest, TypedOutOfRangePutsTheLastValidValueBack) {
    RunSheet([&](CDialogDriver& d) {
        d.SelectTab(kStatsTab);
        d.Replace(S::IDC_NAT_BODY, "5");
        d.Type(S::IDC_NAT_BODY, "7");  // 57 in a 1 to 50 field
        EXPECT_EQ(d.Text(S::IDC_NAT_BODY), "5");
        EXPECT_EQ(d.Text(S::IDC_MOD_BODY), "5");
        d.Replace(S::IDC_NAT_BODY, "0");  // a lone 0 is below 1
        EXPECT_EQ(d.Text(S::IDC_NAT_BODY), "5");
        d.Replace(S::IDC_MOD_STRENGTH, "101");
        EXPECT_EQ(d.Text(S::IDC_MOD_STRENGTH), "3");
        // A field whose change reads nothing still gets its last typed valid value back.
        d.Replace(S::IDC_THREAT, "5");
        d.Type(S::IDC_THREAT, "7");
        EXPECT_EQ(d.Text(S::IDC_THREAT), "5");
        d.Clear(S::IDC_THREAT);
        d.Leave(S::IDC_THREAT);
        EXPECT_EQ(d.Text(S::IDC_THREAT), "5");
        d.SelectTab(kCombatTab);
        d.Replace(CNPCCreate9PP::IDC_RIGGING_POOL, "12");
        d.Type(CNPCCreate9PP::IDC_RIGGING_POOL, "3");
        EXPECT_EQ(d.Text(CNPCCreate9PP::IDC_RIGGING_POOL), "12");
        d.Ok();
    });
    EXPECT_EQ(m_npc.GetThreatRating(), 5);
    EXPECT_EQ(m_npc.GetPool(poolRigging), 12);
    EXPECT_EQ(m_npc.GetStat(statBody, valNatural), 5);
    EXPECT_EQ(m_npc.GetStat(statBody, valModified), 5);
    EXPECT_EQ(m_npc.GetStat(statStrength, valModified), 3);
}

TEST_F(PagesTest, LeadingZerosAreDroppedWhileTyping) {
    RunSheet([&](CDialogDriver& d) {
        d.SelectTab(kStatsTab);
        d.Replace(S::IDC_THREAT, "0");  // a lone 0 stays in a 0 to 20 field
        EXPECT_EQ(d.Text(S::IDC_THREAT), "0");
        d.Type(S::IDC_THREAT, "7");
        EXPECT_EQ(d.Text(S::IDC_THREAT), "7");
        d.Paste(S::IDC_NAT_QUICKNESS, "007");
        EXPECT_EQ(d.Text(S::IDC_NAT_QUICKNESS), "7");
        EXPECT_EQ(d.Text(S::IDC_MOD_QUICKNESS), "7");
        d.Ok();
    });
    EXPECT_EQ(m_npc.GetThreatRating(), 7);
    EXPECT_EQ(m_npc.GetStat(statQuickness, valNatural), 7);
}

TEST_F(PagesTest, AnEmptiedFieldGetsItsValueBackWhenLeft) {
    RunSheet([&](CDialogDriver& d) {
        d.SelectTab(kStatsTab);
        d.Replace(S::IDC_NAT_BODY, "6");
        d.Clear(S::IDC_NAT_BODY);
        EXPECT_EQ(d.Text(S::IDC_NAT_BODY), "");
        EXPECT_EQ(d.Text(S::IDC_MOD_BODY), "6");  // no value changed meanwhile
        d.Leave(S::IDC_NAT_BODY);
        EXPECT_EQ(d.Text(S::IDC_NAT_BODY), "6");
        EXPECT_EQ(d.Text(S::IDC_MOD_BODY), "6");
        // Backspace down to nothing, then another field takes the focus.
        d.Delete(S::IDC_MOD_WILLPOWER, 1);
        EXPECT_EQ(d.Text(S::IDC_MOD_WILLPOWER), "");
        d.Focus(S::IDC_THREAT);
        EXPECT_EQ(d.Text(S::IDC_MOD_WILLPOWER), "3");
        d.Ok();
    });
    EXPECT_EQ(m_npc.GetStat(statBody, valNatural), 6);
    EXPECT_EQ(m_npc.GetStat(statWillpower, valModified), 3);
}

TEST_F(PagesTest, PastedTextIsJudgedByItsLeadingDigits) {
    RunSheet([&](CDialogDriver& d) {
        d.SelectTab(kStatsTab);
        d.Paste(S::IDC_NAT_BODY, "12ab");
        EXPECT_EQ(d.Text(S::IDC_NAT_BODY), "12ab");  // 12 is in range, so the text stays
        EXPECT_EQ(d.Text(S::IDC_MOD_BODY), "3");  // but the value is still the last valid one
        d.Paste(S::IDC_NAT_BODY, "4294967297");  // far too large, however int would wrap it
        EXPECT_EQ(d.Text(S::IDC_NAT_BODY), "3");
        d.Ok();
    });
    EXPECT_EQ(m_npc.GetStat(statBody, valNatural), 3);
}

TEST_F(PagesTest, NaturalIntelligenceChecksTheRangeOnlyWhenLeft) {
    RunSheet([&](CDialogDriver& d) {
        d.SelectTab(kStatsTab);
        d.Replace(S::IDC_NAT_INTELLIGENCE, "6");
        d.Type(S::IDC_NAT_INTELLIGENCE, "0");
        EXPECT_EQ(d.Text(S::IDC_NAT_INTELLIGENCE), "60");  // stays while the field has the focus
        EXPECT_EQ(d.SpinPos(S::IDC_NAT_INTELLIGENCE_SPIN), 6);
        EXPECT_EQ(d.Text(S::IDC_MOD_INTELLIGENCE), "6");
        d.Leave(S::IDC_NAT_INTELLIGENCE);
        EXPECT_EQ(d.Text(S::IDC_NAT_INTELLIGENCE), "6");

        d.Clear(S::IDC_NAT_INTELLIGENCE);  // cannot be emptied
        EXPECT_EQ(d.Text(S::IDC_NAT_INTELLIGENCE), "6");
        d.Delete(S::IDC_NAT_INTELLIGENCE, 1);
        EXPECT_EQ(d.Text(S::IDC_NAT_INTELLIGENCE), "6");
        d.Cancel();
    });
}

TEST_F(PagesTest, NaturalIntelligenceKeepsLeadingZerosUntilLeft) {
    RunSheet([&](CDialogDriver& d) {
        d.SelectTab(kStatsTab);
        d.Replace(S::IDC_NAT_INTELLIGENCE, "0");
        d.Type(S::IDC_NAT_INTELLIGENCE, "7");
        EXPECT_EQ(d.Text(S::IDC_NAT_INTELLIGENCE), "07");
        d.Leave(S::IDC_NAT_INTELLIGENCE);
        EXPECT_EQ(d.Text(S::IDC_NAT_INTELLIGENCE), "7");
        EXPECT_EQ(d.Text(S::IDC_MOD_INTELLIGENCE), "7");

        // Of 007 only one zero goes when the field is left: the re-check it sets off is the empty-field check.
        d.Replace(S::IDC_NAT_INTELLIGENCE, "0");
        d.Type(S::IDC_NAT_INTELLIGENCE, "09");
        EXPECT_EQ(d.Text(S::IDC_NAT_INTELLIGENCE), "009");
        d.Leave(S::IDC_NAT_INTELLIGENCE);
        EXPECT_EQ(d.Text(S::IDC_NAT_INTELLIGENCE), "09");
        EXPECT_EQ(d.SpinPos(S::IDC_NAT_INTELLIGENCE_SPIN), 9);
        EXPECT_EQ(d.Text(S::IDC_MOD_INTELLIGENCE), "9");
        d.Ok();
    });
    EXPECT_EQ(m_npc.GetStat(statIntelligence, valNatural), 9);
    EXPECT_EQ(m_npc.GetStat(statIntelligence, valModified), 9);
    EXPECT_EQ(m_npc.GetStat(statReaction, valNatural), 6);  // (3 + 9) / 2
}

TEST_F(PagesTest, ArrowsStepFromTheLastValidValueWithinTheRange) {
    m_npc.SetStat(statDice, valNatural, 20);
    m_npc.SetStat(statDice, valModified, 20);
    RunSheet([&](CDialogDriver& d) {
        d.SelectTab(kStatsTab);
        d.SpinUp(S::IDC_NAT_DICE_SPIN);
        EXPECT_EQ(d.Text(S::IDC_NAT_DICE), "20");
        d.ArrowDown(S::IDC_NAT_DICE);
        EXPECT_EQ(d.Text(S::IDC_NAT_DICE), "19");
        EXPECT_EQ(d.Text(S::IDC_MOD_DICE), "19");
        d.Replace(S::IDC_NAT_BODY, "5");
        d.Type(S::IDC_NAT_BODY, "9");  // 59 is put back to 5
        d.SpinUp(S::IDC_NAT_BODY_SPIN);
        EXPECT_EQ(d.Text(S::IDC_NAT_BODY), "6");
        EXPECT_EQ(d.Text(S::IDC_MOD_BODY), "6");
        d.Ok();
    });
    EXPECT_EQ(m_npc.GetStat(statDice, valNatural), 19);
    EXPECT_EQ(m_npc.GetStat(statBody, valModified), 6);
}

TEST_F(PagesTest, RacePageFieldsUseTheSameChecks) {
    RunSheet([&](CDialogDriver& d) {
        d.SelectTab(kRaceTab);
        d.Replace(CNPCCreate1PP::IDC_RUN_MULTIPLIER, "5");
        d.Type(CNPCCreate1PP::IDC_RUN_MULTIPLIER, "0");  // 50 in a 1 to 10 field
        EXPECT_EQ(d.Text(CNPCCreate1PP::IDC_RUN_MULTIPLIER), "5");
        d.Replace(CNPCCreate1PP::IDC_NATURAL_ARMOR, "0");
        d.Type(CNPCCreate1PP::IDC_NATURAL_ARMOR, "9");
        EXPECT_EQ(d.Text(CNPCCreate1PP::IDC_NATURAL_ARMOR), "9");
        d.Clear(CNPCCreate1PP::IDC_NATURAL_ARMOR);
        d.Leave(CNPCCreate1PP::IDC_NATURAL_ARMOR);
        EXPECT_EQ(d.Text(CNPCCreate1PP::IDC_NATURAL_ARMOR), "9");
        d.Ok();
    });
    EXPECT_EQ(m_npc.GetRunMultiplier(), 5);
    EXPECT_EQ(m_npc.GetNaturalArmor(), 9);
}

TEST_F(PagesTest, ChecksDoNothingBeforeThePageIsSetUp) {
    // A page without a record never sets itself up: its checks leave every text alone.
    CNPCCreatePS sheet("Duskwire NPC", nullptr, nullptr, nullptr, 0);
    m_pSheet = &sheet;
    m_desktop.QueueSheet([&](CDialogDriver& d) {
        d.SelectTab(kStatsTab);
        EXPECT_FALSE(Stats().m_bInitialized);
        d.Type(S::IDC_NAT_BODY, "77");
        EXPECT_EQ(d.Text(S::IDC_NAT_BODY), "77");
        d.Leave(S::IDC_NAT_BODY);
        d.SpinUp(S::IDC_NAT_ESSENCE_SPIN);
        EXPECT_EQ(d.Text(S::IDC_NAT_ESSENCE).find('.'), CString::npos);
        d.Ok();
    });
    sheet.DoModal();
    m_pSheet = nullptr;
    m_desktop.ExpectDone();
}

}  // namespace
