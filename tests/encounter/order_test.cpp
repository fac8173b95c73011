// The order rules: score, then Reaction, then Dice, then the name in natural order; passes; combatants
// that are down; scores typed by hand.
#include <gtest/gtest.h>

#include "encounter_fixture.h"

namespace {

// One combatant of a table row. Its rolled score is nReaction plus the sum of faces, and faces
// should hold nDice values, or the rows after it get the wrong dice.
struct Entry {
    std::string name;
    int nReaction;
    int nDice;
    std::vector<int> faces;  // the dice it rolls
    int nTypedScore = -1;  // >= 0: typed by hand after the roll
    int nPhysical = 0;  // damage before the roll (10: down)
};

struct OrderCase {
    const char* title;
    std::vector<Entry> entries;
    const char* order;
};

class OrderRules : public ::testing::TestWithParam<OrderCase> {};

TEST_P(OrderRules, GiveTheOrder) {
    const OrderCase& t = GetParam();
    CScriptedDice dice;
    CEncounter e(dice);
    for (const Entry& x : t.entries) {
        e.AddCopies(*MakeRecord(x.name, x.nReaction, x.nDice), 1);
        // Queued in row order, because RollAll draws from one shared queue and goes through the
        // combatants in the order they were added.
        for (const int f : x.faces) dice.faces.push_back(f);
    }
    // Copies are numbered: name each as the table does.
    auto state = e.State();
    for (size_t i = 0; i < t.entries.size(); ++i) state.combatants[i].strName = t.entries[i].name;
    e.Reset(state);
    e.RollAll();
    // Runs after RollAll, so a typed score replaces the rolled one, and the order must follow
    // without another roll.
    for (const Entry& x : t.entries) {
        if (x.nTypedScore >= 0) {
            ASSERT_TRUE(e.SetScore(IdOf(e, x.name), x.nTypedScore));
        }
        if (x.nPhysical > 0) {
            ASSERT_TRUE(e.Damage({IdOf(e, x.name)}, {damagePhysical, x.nPhysical}));
        }
    }
    EXPECT_EQ(OrderText(e), t.order) << t.title;
}

// The tie rows are built to meet at one score: 4 + 6 and 5 + 5 are both 10, as are 6 + 4 and 6 + 2
// + 2. The three guards all score 8; plain character order would put "Guard 10" before "Guard 2"
// and the lower-case "guard 3" last. Ash with 10 physical is down but still listed.
INSTANTIATE_TEST_SUITE_P(
    Table, OrderRules,
    ::testing::Values(
        OrderCase{"the highest score first",
                  {{"Ash", 4, 1, {2}}, {"Birch", 5, 1, {6}}, {"Cedar", 3, 1, {1}}},
                  "Birch, Ash, Cedar"},
        OrderCase{"a tie goes to the higher Reaction", {{"Ash", 4, 1, {6}}, {"Birch", 5, 1, {5}}}, "Birch, Ash"},
        OrderCase{"then to the higher Dice", {{"Ash", 6, 1, {4}}, {"Birch", 6, 2, {2, 2}}}, "Birch, Ash"},
        OrderCase{"then by name in natural order",
                  {{"Guard 10", 5, 1, {3}}, {"Guard 2", 5, 1, {3}}, {"guard 3", 5, 1, {3}}},
                  "Guard 2, guard 3, Guard 10"},
        OrderCase{"a typed score takes its place at once",
                  {{"Ash", 4, 1, {2}}, {"Birch", 5, 1, {6}}, {"Player", 0, 0, {}, 20}},
                  "Player, Birch, Ash"},
        OrderCase{"a typed score ties by Reaction", {{"Ash", 4, 1, {2}, 9}, {"Birch", 5, 1, {6}, 9}}, "Birch, Ash"},
        OrderCase{"down ones keep their place in the list",
                  {{"Ash", 4, 1, {2}, -1, 10}, {"Birch", 5, 1, {6}}},
                  "Birch, Ash"}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// Three combatants: 25, 14 and 8. Pass 1: all three; pass 2 (15, 4, -2): two; pass 3 (5): one.
class Passes : public ::testing::Test {
protected:
    CScriptedDice dice;
    CEncounter e{dice};
    void SetUp() override {
        e.AddCopies(*MakeRecord("Fast", 10, 3), 1);
        e.AddCopies(*MakeRecord("Mid", 8, 2), 1);
        e.AddCopies(*MakeRecord("Slow", 6, 1), 1);
        // Fast takes the first three faces (10 + 15 = 25), Mid the next two (8 + 6 = 14) and Slow
        // the last (6 + 2 = 8).
        dice.faces = {5, 5, 5, 3, 3, 2};
        e.RollAll();
    }
    // Joins the status before the first step with the one after each step, so Walk(n) lists n + 1
    // positions. It moves the encounter on, and later checks start from where it stopped.
    std::string Walk(int nSteps) {
        std::string text = e.StatusText();
        for (int i = 0; i < nSteps; ++i) {
            e.Next();
            text += " / " + e.StatusText();
        }
        return text;
    }
};

TEST_F(Passes, ScoresDropByTenAndThoseAboveZeroActAgain) {
    EXPECT_EQ(e.Combatants()[0].init.nScore, 25);
    EXPECT_EQ(e.Combatants()[1].init.nScore, 14);
    EXPECT_EQ(e.Combatants()[2].init.nScore, 8);
    // After Slow the scores drop to 15, 4 and -2, so Slow is out of pass 2; after the next drop
    // only Fast, with 5, is above zero.
    EXPECT_EQ(Walk(5),
              "Turn 1 \xC2\xB7 pass 1 \xC2\xB7 Fast 1 / Turn 1 \xC2\xB7 pass 1 \xC2\xB7 Mid 1 / "
              "Turn 1 \xC2\xB7 pass 1 \xC2\xB7 Slow 1 / Turn 1 \xC2\xB7 pass 2 \xC2\xB7 Fast 1 / "
              "Turn 1 \xC2\xB7 pass 2 \xC2\xB7 Mid 1 / Turn 1 \xC2\xB7 pass 3 \xC2\xB7 Fast 1");
}

TEST_F(Passes, ANewTurnRollsAgain) {
    // Set after SetUp, whose roll has used up its own six faces, so these wait for the roll of
    // turn 2.
    dice.faces = {1, 1, 1, 1, 1, 6};  // the next roll: 13, 10, 12
    // Five steps reach Fast in pass 3, the last action of the turn. The sixth starts turn 2 and
    // rolls.
    Walk(6);
    EXPECT_EQ(e.State().nTurn, 2);
    EXPECT_EQ(e.State().nPass, 1);
    // Slow, now at 12, passes Mid at 10.
    EXPECT_EQ(OrderText(e), "Fast 1, Slow 1, Mid 1");
    EXPECT_EQ(MarkedName(e), "Fast 1");
    EXPECT_EQ(InitiativeText(e.Combatants()[2]), "6 + [6] = 12");
}

TEST_F(Passes, WithoutPassesEveryoneActsOnceAndWithoutRollingAgainScoresStay) {
    // With both options off, the step after Slow goes straight to turn 2 and keeps the scores, so
    // Mid still has 14 below.
    e.SetOptions({false, false});
    EXPECT_EQ(Walk(3),
              "Turn 1 \xC2\xB7 pass 1 \xC2\xB7 Fast 1 / Turn 1 \xC2\xB7 pass 1 \xC2\xB7 Mid 1 / "
              "Turn 1 \xC2\xB7 pass 1 \xC2\xB7 Slow 1 / Turn 2 \xC2\xB7 pass 1 \xC2\xB7 Fast 1");
    EXPECT_EQ(e.Combatants()[1].init.nScore, 14);
}

TEST_F(Passes, ACombatantWhoIsDownIsSkipped) {
    // Mid falls unconscious (a full stun track); later Fast dies.
    ASSERT_TRUE(e.Damage({IdOf(e, "Mid 1")}, {damageStun, 10}));
    EXPECT_EQ(e.Combatants()[1].GetCondition(), condUnconscious);
    // Mid would act in passes 1 and 2 with 14 and 4, but is passed over in both.
    EXPECT_EQ(Walk(3),
              "Turn 1 \xC2\xB7 pass 1 \xC2\xB7 Fast 1 / Turn 1 \xC2\xB7 pass 1 \xC2\xB7 Slow 1 / "
              "Turn 1 \xC2\xB7 pass 2 \xC2\xB7 Fast 1 / Turn 1 \xC2\xB7 pass 3 \xC2\xB7 Fast 1");
    // 10 boxes fill physical and 10 go to overflow, well over the default Body of 3. With Fast
    // dead and Mid still unconscious, Next has nobody left in this turn, so turn 2 begins with
    // Slow.
    ASSERT_TRUE(e.Damage({IdOf(e, "Fast 1")}, {damagePhysical, 20}));
    e.Next();
    EXPECT_EQ(e.StatusText(), "Turn 2 \xC2\xB7 pass 1 \xC2\xB7 Slow 1");
}

TEST(Turns, NextBeforeAnyRollRollsAndStatusSaysSo) {
    CScriptedDice dice;
    CEncounter e(dice);
    EXPECT_EQ(e.StatusText(), "Not rolled yet");
    e.AddCopies(*MakeRecord("Guard", 5, 1), 2);
    dice.faces = {3, 4};
    // The first Next rolls and puts the marker on the leader without also stepping past it: Guard
    // 2 leads with 5 + 4 = 9 against 8.
    e.Next();
    EXPECT_EQ(e.StatusText(), "Turn 1 \xC2\xB7 pass 1 \xC2\xB7 Guard 2");
    EXPECT_EQ(InitiativeText(e.Combatants()[0]), "5 + [3] = 8");
}

TEST(Turns, APlayerCharacterKeepsItsTypedScoreWhenTheOthersRoll) {
    CScriptedDice dice;
    CEncounter e(dice);
    e.AddPlayer("Mara", 12, 4, 2);
    e.AddCopies(*MakeRecord("Guard", 5, 1), 1);
    // A single face, meant for the guard: 5 + 6 = 11 stays below Mara's 12. If Mara rolled too,
    // her two dice would use it up first.
    dice.faces = {6};
    e.RollAll();
    EXPECT_EQ(OrderText(e), "Mara, Guard 1");
    EXPECT_EQ(InitiativeText(e.Combatants()[0]), "12");
}

TEST(Turns, ACombatantAddedToARunningEncounterIsRolledAtOnce) {
    CScriptedDice dice;
    CEncounter e(dice);
    e.AddCopies(*MakeRecord("Guard", 5, 1), 1);
    e.RollAll();
    // Queued after RollAll, so the 6 can only go to the dog that joins later; the guard has
    // already rolled a 1 from the empty queue.
    dice.faces = {6};
    e.AddCopies(*MakeRecord("Dog", 7, 1), 1);
    EXPECT_EQ(InitiativeText(*e.Find(IdOf(e, "Dog 1"))), "7 + [6] = 13");
}

TEST(Turns, RemovingTheMarkedCombatantMovesTheMarkerOn) {
    CScriptedDice dice;
    CEncounter e(dice);
    e.AddCopies(*MakeRecord("Guard", 5, 1), 3);
    dice.faces = {6, 4, 2};
    e.RollAll();
    ASSERT_EQ(MarkedName(e), "Guard 1");
    // The guards stand at 11, 9 and 7. The marker has to pass to the next in order, as its id
    // would otherwise name a combatant who is gone.
    e.Remove({IdOf(e, "Guard 1")});
    EXPECT_EQ(MarkedName(e), "Guard 2");
    EXPECT_EQ(OrderText(e), "Guard 2, Guard 3");
}

TEST(Copies, AreNumberedOnFromThoseThere) {
    CScriptedDice dice;
    CEncounter e(dice);
    e.AddCopies(*MakeRecord("Guard", 5, 1), 4);
    // A second call with the same name continues at 5; starting again at 1 would make names
    // ambiguous in the list.
    e.AddCopies(*MakeRecord("Guard", 5, 1), 2);
    std::vector<std::string> names;
    for (const Combatant& c : e.Combatants()) names.push_back(c.strName);
    EXPECT_EQ(names, (std::vector<std::string>{"Guard 1", "Guard 2", "Guard 3", "Guard 4", "Guard 5", "Guard 6"}));
    for (const Combatant& c : e.Combatants()) EXPECT_EQ(c.kind, CombatantKind::copy);
}

TEST(Copies, TakeDamageEachOnTheirOwn) {
    CScriptedDice dice;
    CEncounter e(dice);
    e.AddCopies(*MakeRecord("Guard", 5, 1), 2);
    // Both copies come from one record, so a record shared between them would show the 4 boxes on
    // Guard 2 as well.
    ASSERT_TRUE(e.Damage({IdOf(e, "Guard 1")}, {damagePhysical, 4}));
    EXPECT_EQ(e.Find(IdOf(e, "Guard 1"))->Damage(damagePhysical), 4);
    EXPECT_EQ(e.Find(IdOf(e, "Guard 2"))->Damage(damagePhysical), 0);
}

}  // namespace
