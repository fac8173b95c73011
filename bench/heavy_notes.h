// The text-heavy characters of the benches: notes a game master pastes, drawn from a small
// vocabulary, about 80 KB of them in the description and four lists.
#pragma once

#include <cstdint>
#include <iterator>
#include <string>

#include "model/npc.h"

namespace heavy_notes {

// Words of a game master's notes; each character draws its own sequence from them.
inline const char* const kWords[] = {"the",    "runner", "owes",     "money", "to",    "a",        "fixer", "in",
                                     "Tacoma", "Ares",   "Predator", "with",  "two",   "clips",    "armor", "jacket",
                                     "knows",  "every",  "alley",    "near",  "docks", "Renraku",  "deck",  "medkit",
                                     "smells", "of",     "soy",      "and",   "ozone", "bargains", "hard",  "never"};

inline std::string Notes(uint32_t seed, size_t nBytes) {
    std::string text;
    text.reserve(nBytes + 16);
    uint32_t x = seed * 2654435761u + 1;
    size_t nWords = 0;
    while (text.size() < nBytes) {
        x = x * 1664525u + 1013904223u;
        text += kWords[(x >> 16) % std::size(kWords)];
        text += ++nWords % 12 == 0 ? "\r\n" : " ";
    }
    return text;
}

// Fills npc as the character number i of a text-heavy cast.
inline void MakeHeavyCharacter(int i, CNPC& npc) {
    const auto n = static_cast<uint32_t>(i);
    npc.SetStreetName("Heavy " + std::to_string(i));
    npc.SetRealName("Someone Number " + std::to_string(i));
    npc.SetDescription(Notes(n, 30000));
    npc.SetGear(Notes(n + 1, 20000));
    npc.SetSkills(Notes(n + 2, 10000));
    npc.SetSpells(Notes(n + 3, 10000));
    npc.SetCyberware(Notes(n + 4, 10000));
}

}  // namespace heavy_notes
