// Every action can be undone and redone: roll, a typed score, damage, healing, next, adding and
// removing a combatant.
#include <gtest/gtest.h>

#include <functional>

#include "encounter_fixture.h"

namespace {

// What the user sees of an encounter, to compare before and after.
std::string Picture(const CEncounter& e) {
    std::string text = e.StatusText() + "\n";
    for (const size_t i : e.Order()) {
        const Combatant& c = e.Combatants()[i];
        text += c.strName + " " + InitiativeText(c) + " " + std::to_string(c.Damage(damageStun)) + "/" +
            std::to_string(c.Damage(damagePhysical)) + "/" + std::to_string(c.Damage(damageOverflow)) + "\n";
    }
    return text;
}

struct ActionCase {
    const char* name;
    std::function<void(CEncounter&)> act;
};

class UndoRedo : public ::testing::TestWithParam<ActionCase> {};

TEST_P(UndoRedo, TakesTheActionBackAndDoesItAgain) {
    CSeededDice dice(99);
    CEncounter e(dice);
    e.AddCopies(*MakeRecord("Guard", 5, 2), 3);
    e.AddPlayer("Mara", 12, 5, 1);
    e.RollAll();
    e.Next();
    e.Damage({IdOf(e, "Guard 2")}, {damagePhysical, 5});
    const std::string before = Picture(e);
    GetParam().act(e);
    const std::string after = Picture(e);
    ASSERT_NE(before, after) << GetParam().name;
    ASSERT_TRUE(e.CanUndo());
    ASSERT_TRUE(e.Undo());
    EXPECT_EQ(Picture(e), before) << GetParam().name;
    ASSERT_TRUE(e.CanRedo());
    ASSERT_TRUE(e.Redo());
    EXPECT_EQ(Picture(e), after) << GetParam().name;
    EXPECT_FALSE(e.CanRedo());
}

INSTANTIATE_TEST_SUITE_P(
    Actions, UndoRedo,
    ::testing::Values(ActionCase{"roll", [](CEncounter& e) { e.RollAll(); }},
                      ActionCase{"typed score", [](CEncounter& e) { e.SetScore(IdOf(e, "Guard 2"), 30); }},
                      ActionCase{"damage",
                                 [](CEncounter& e) {
                                     e.Damage({IdOf(e, "Guard 1")}, {damageStun, 12});
                                 }},
                      ActionCase{"healing",
                                 [](CEncounter& e) {
                                     e.Damage({IdOf(e, "Guard 2")}, {damagePhysical, -2});
                                 }},
                      ActionCase{"next", [](CEncounter& e) { e.Next(); }},
                      ActionCase{"add copies", [](CEncounter& e) { e.AddCopies(*MakeRecord("Dog", 7, 1), 2); }},
                      ActionCase{"add player", [](CEncounter& e) { e.AddPlayer("Kiro", 9); }},
                      ActionCase{"remove",
                                 [](CEncounter& e) {
                                     e.Remove({IdOf(e, "Guard 3"), IdOf(e, "Mara")});
                                 }}),
    [](const auto& info) {
        std::string name = info.param.name;
        for (char& c : name) {
            if (c == ' ') c = '_';
        }
        return name;
    });

TEST(History, ANewActionDropsTheRedoStepsAndNamesAreShown) {
    CScriptedDice dice;
    CEncounter e(dice);
    e.AddCopies(*MakeRecord("Guard", 5, 1), 1);
    e.RollAll();
    EXPECT_EQ(e.UndoText(), "Roll initiative");
    e.Undo();
    EXPECT_EQ(e.RedoText(), "Roll initiative");
    e.Next();
    EXPECT_FALSE(e.CanRedo());
    e.Undo();
    e.Undo();
    EXPECT_FALSE(e.CanUndo());
    EXPECT_TRUE(e.Combatants().empty());
    EXPECT_FALSE(e.Undo());
}

TEST(History, KeepsABoundedNumberOfSteps) {
    CScriptedDice dice;
    CEncounter e(dice);
    e.AddCopies(*MakeRecord("Guard", 5, 1), 1);
    for (size_t i = 0; i < CEncounter::kMaxHistory + 50; ++i) e.Next();
    size_t n = 0;
    while (e.Undo()) ++n;
    EXPECT_EQ(n, CEncounter::kMaxHistory);
}

TEST(History, ALargeEncounterKeepsFewerSteps) {
    CScriptedDice dice;
    CEncounter e(dice);
    e.AddCopies(*MakeRecord("Guard", 5, 1), 1000);
    for (int i = 0; i < 300; ++i) e.Next();
    size_t n = 0;
    while (e.Undo()) ++n;
    EXPECT_EQ(n, CEncounter::kMaxHistoryCombatants / 1000);
}

}  // namespace
