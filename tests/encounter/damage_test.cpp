// Damage through the record's own add operations, healing, and several rows at once.
#include <gtest/gtest.h>

#include "encounter_fixture.h"

namespace {

// The three damage counters as one value. The defaulted comparison lets a single EXPECT_EQ check
// them together, so a box that lands on the wrong track shows up as a mismatch.
struct Counters {
    int nStun, nPhysical, nOverflow;
    bool operator==(const Counters&) const = default;
};

struct DamageCase {
    const char* title;
    Counters before;
    const char* typed;
    Counters after;
    int nCondition;
    int nWound;
};

class DamageTable : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamageTable, ChangesTheCounters) {
    const DamageCase& t = GetParam();
    CScriptedDice dice;
    CEncounter e(dice);
    // Body 4 fixes the limit the table relies on: with a full physical track, an overflow of 4 is
    // still condDying and 5 is condDead.
    auto npc = MakeRecord("Guard", 5, 1, /*nBody=*/4);
    npc->SetDamage(damageStun, static_cast<SHORT>(t.before.nStun));
    npc->SetDamage(damagePhysical, static_cast<SHORT>(t.before.nPhysical));
    npc->SetDamage(damageOverflow, static_cast<SHORT>(t.before.nOverflow));
    // The counters set on npc travel into the encounter with the copy, so Damage starts from
    // t.before. The returned id is what Damage and Find take.
    const int nId = e.AddCopies(*npc, 1).front();
    const auto order = ParseDamageText(t.typed);
    ASSERT_TRUE(order) << t.typed;
    ASSERT_TRUE(e.Damage({nId}, *order)) << t.title;
    const Combatant& c = *e.Find(nId);
    EXPECT_EQ((Counters{c.Damage(damageStun), c.Damage(damagePhysical), c.Damage(damageOverflow)}), t.after) << t.title;
    EXPECT_EQ(c.GetCondition(), t.nCondition) << t.title;
    EXPECT_EQ(c.GetWoundLevel(), t.nWound) << t.title;
}

// Ten boxes fill a track. From {10, 9, 0}, "s4" finds stun full, puts 1 box on physical and the
// other 3 into overflow, giving {10, 10, 3}. Healing "-p4" on {0, 10, 3} takes 3 from overflow and
// then 1 from physical, leaving 9. The wound levels of the two tracks add up: 10 stun with 3
// physical gives 3 + 2 = 5. Cases are named by index because a gtest name cannot hold the spaces
// in the titles.
INSTANTIATE_TEST_SUITE_P(
    Table, DamageTable,
    ::testing::Values(DamageCase{"stun that fits", {8, 0, 0}, "s2", {10, 0, 0}, condUnconscious, 3},
                      DamageCase{"stun spills onto physical", {8, 0, 0}, "s5", {10, 3, 0}, condUnconscious, 5},
                      DamageCase{
                          "stun spills through physical into overflow", {10, 9, 0}, "s4", {10, 10, 3}, condDying, 6},
                      DamageCase{"physical into overflow", {0, 10, 2}, "p3", {0, 10, 5}, condDead, 3},
                      DamageCase{"overflow equal to natural Body is dying", {0, 8, 0}, "P6", {0, 10, 4}, condDying, 3},
                      DamageCase{"healing stun", {5, 0, 0}, "-s2", {3, 0, 0}, condOK, 2},
                      DamageCase{"healing stops at 0", {1, 2, 0}, "-s3", {0, 2, 0}, condOK, 1},
                      DamageCase{"healing physical takes the overflow first", {0, 10, 3}, "-p4", {0, 9, 0}, condOK, 3},
                      DamageCase{"healing a full track wakes", {10, 0, 0}, "-s1", {9, 0, 0}, condOK, 3},
                      DamageCase{"a leading plus adds", {0, 0, 0}, "+p2", {0, 2, 0}, condOK, 1}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST(DamageText, ReadsWhatIsTypedAndRefusesTheRest) {
    struct Case {
        const char* text;
        bool bOk;
        int nTrack;
        int nBoxes;
    };
    // Amounts from 1 to 999 are accepted, in either letter case and with spaces around them. The
    // zeros in the refused rows are not compared, as the loop moves on before it reads the order.
    for (const Case& t :
         {Case{"s3", true, damageStun, 3}, Case{"p12", true, damagePhysical, 12}, Case{"-p1", true, damagePhysical, -1},
          Case{" S999 ", true, damageStun, 999}, Case{"s0", false, 0, 0}, Case{"s1000", false, 0, 0},
          Case{"x3", false, 0, 0}, Case{"s", false, 0, 0}, Case{"3", false, 0, 0}, Case{"s3x", false, 0, 0},
          Case{"--s3", false, 0, 0}, Case{"", false, 0, 0}}) {
        const auto order = ParseDamageText(t.text);
        ASSERT_EQ(order.has_value(), t.bOk) << t.text;
        if (!order) continue;
        EXPECT_EQ(order->nTrack, t.nTrack) << t.text;
        EXPECT_EQ(order->nBoxes, t.nBoxes) << t.text;
    }
}

TEST(Damage, SeveralRowsTakeTheSameDamageAtOnceInOneStep) {
    CScriptedDice dice;
    CEncounter e(dice);
    const std::vector<int> ids = e.AddCopies(*MakeRecord("Guard", 5, 1), 3);
    auto npc = MakeRecord("Boss", 6, 2);
    npc->SetDamage(damageStun, 9);
    const int nBoss = e.AddCopies(*npc, 1).front();
    // Boss starts at 9 stun, so 1 box fills the track and 2 go on to physical, while ids[0] and
    // ids[2] simply reach 3. ids[1] is left out to show that an unselected copy is not touched.
    ASSERT_TRUE(e.Damage({ids[0], ids[2], nBoss}, {damageStun, 3}));
    EXPECT_EQ(e.Find(ids[0])->Damage(damageStun), 3);
    EXPECT_EQ(e.Find(ids[1])->Damage(damageStun), 0);
    EXPECT_EQ(e.Find(ids[2])->Damage(damageStun), 3);
    EXPECT_EQ(e.Find(nBoss)->Damage(damageStun), 10);
    EXPECT_EQ(e.Find(nBoss)->Damage(damagePhysical), 2);
    // One Undo has to bring back the three rows together; a step per row would leave two of them
    // damaged.
    ASSERT_TRUE(e.Undo());
    for (const int nId : ids) EXPECT_EQ(e.Find(nId)->Damage(damageStun), 0);
    EXPECT_EQ(e.Find(nBoss)->Damage(damageStun), 9);
}

TEST(Damage, RefusedAmountsChangeNothing) {
    CScriptedDice dice;
    CEncounter e(dice);
    auto npc = MakeRecord("Guard", 5, 1);
    npc->SetDamage(damagePhysical, 10);
    npc->SetDamage(damageOverflow, 32000);
    const int nId = e.AddCopies(*npc, 1).front();
    // Taken after AddCopies, so the comparison at the end covers just the refused calls.
    const uint64_t nRevision = e.Revision();
    std::string error;
    EXPECT_FALSE(e.Damage({nId}, {damagePhysical, 5}, &error));
    EXPECT_EQ(error, "The overflow cannot grow any further.");
    // 1000 is one more than typed text may ask for. Passed directly it bypasses ParseDamageText,
    // so Damage has to refuse it by itself.
    EXPECT_FALSE(e.Damage({nId}, {damagePhysical, 1000}, &error));
    EXPECT_FALSE(e.Damage({nId + 99}, {damagePhysical, 1}, &error));
    EXPECT_EQ(error, "No combatant is selected.");
    EXPECT_EQ(e.Find(nId)->Damage(damageOverflow), 32000);
    EXPECT_EQ(e.Revision(), nRevision);
    EXPECT_EQ(e.UndoText(), "Add copy");
}

// The damage goes through the record's own operations, so a record that changes them changes what
// the encounter does.
TEST(Damage, GoesThroughTheRecordsOwnOperations) {
    class CCountingNPC : public CNPC {
    public:
        int* pCalls;
        explicit CCountingNPC(int* p) : pCalls(p) {}
        void AddPhysicalDamage(SHORT nBoxes) override {
            ++*pCalls;
            CNPC::AddPhysicalDamage(nBoxes);
        }
        // The copy inside the encounter has to be a CCountingNPC too, or its damage would go
        // uncounted. Clones share pCalls, so their calls reach the test's nCalls. The tracks are
        // carried over by hand because the spill needs the 9 stun.
        CNPC* Clone() const override {
            auto* p = new CCountingNPC(pCalls);
            for (int t = 0; t < kDamageTrackCount; ++t) p->SetDamage(t, GetDamage(t));
            return p;
        }
    };
    int nCalls = 0;
    CCountingNPC npc(&nCalls);
    npc.SetDamage(damageStun, 9);
    CScriptedDice dice;
    CEncounter e(dice);
    const int nId = e.AddCopies(npc, 1).front();
    // 9 + 4 is 13 stun: 10 stay and 3 spill, in one AddPhysicalDamage call rather than one per
    // box.
    ASSERT_TRUE(e.Damage({nId}, {damageStun, 4}));
    EXPECT_EQ(nCalls, 1);  // the spill from stun
    EXPECT_EQ(e.Find(nId)->Damage(damagePhysical), 3);
}

}  // namespace
