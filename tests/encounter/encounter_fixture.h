// Records and encounters for the encounter tests.
#pragma once

#include <deque>
#include <memory>
#include <string>

#include "encounter/dice.h"
#include "encounter/encounter.h"
#include "model/npc.h"

// Dice that give the faces a test asks for, then 1s.
class CScriptedDice : public IDice {
public:
    // Taken from the front, so list the faces in the order the combatants roll. Faces left over
    // stay queued for the next roll.
    std::deque<int> faces;
    int RollD6() override {
        if (faces.empty()) return 1;
        const int n = faces.front();
        faces.pop_front();
        return n;
    }
};

// Natural and modified values are set alike, so a test gets the same number whichever one the
// encounter reads.
inline std::unique_ptr<CNPC> MakeRecord(const std::string& name, int nReaction, int nDice, int nBody = 3) {
    auto npc = std::make_unique<CNPC>();
    npc->SetStreetName(name);
    npc->SetStat(statReaction, valNatural, static_cast<SHORT>(nReaction));
    npc->SetStat(statReaction, valModified, static_cast<SHORT>(nReaction));
    npc->SetStat(statDice, valNatural, static_cast<SHORT>(nDice));
    npc->SetStat(statDice, valModified, static_cast<SHORT>(nDice));
    npc->SetStat(statBody, valNatural, static_cast<SHORT>(nBody));
    npc->SetStat(statBody, valModified, static_cast<SHORT>(nBody));
    return npc;
}

// The names of the combatants in acting order.
inline std::string OrderText(const CEncounter& e) {
    std::string text;
    // Order() holds positions in Combatants(), not combatant ids.
    for (const size_t i : e.Order()) {
        if (!text.empty()) text += ", ";
        text += e.Combatants()[i].strName;
    }
    return text;
}

inline std::string MarkedName(const CEncounter& e) {
    // Find gives null when the marker matches no combatant; the result is then an empty string.
    const Combatant* c = e.Find(e.State().nMarker);
    return c ? c->strName : std::string();
}

inline int IdOf(const CEncounter& e, const std::string& name) {
    // The first match wins, so give combatants distinct names. An unknown name yields 0.
    for (const Combatant& c : e.Combatants()) {
        if (c.strName == name) return c.nId;
    }
    return 0;
}
