// Attribute derivation: the bounds of every value and the pure operations that link natural and
// modified values and derive Reaction, Magic and the Combat pool. All work on 16-bit values; where a
// rule wraps in 16 bits it does so in unsigned arithmetic, so no signed overflow ever happens.
#pragma once

#include <array>

#include "model/npc.h"
#include "platform/base/types.h"

struct StatRange {
    SHORT nLower;
    SHORT nUpper;
};

struct StatLimit {
    bool bNaturalTyped;  // false for natural Magic and natural Reaction, which are derived only
    StatRange natural;  // for the derived two: the whole 16-bit range (they have no bounds)
    StatRange modified;
};

inline constexpr StatRange kNoBounds{-32768, 32767};

// The bounds the editor keeps each stat within, by stat index.
inline constexpr std::array<StatLimit, kStatCount> StatLimits{{
    {true, {1, 50}, {1, 50}},  // statBody
    {true, {1, 50}, {1, 50}},  // statQuickness
    {true, {1, 100}, {1, 100}},  // statStrength
    {true, {1, 50}, {1, 50}},  // statCharisma
    {true, {1, 50}, {1, 50}},  // statIntelligence
    {true, {1, 50}, {1, 50}},  // statWillpower
    {true, {1, 2000}, {1, 2000}},  // statEssence, in hundredths (0.01 to 20.00)
    {false, kNoBounds, {0, 50}},  // statMagic
    {false, kNoBounds, {1, 50}},  // statReaction
    {true, {1, 20}, {1, 20}},  // statDice
}};
inline constexpr StatRange kThreatRatingLimits{0, 20};
inline constexpr StatRange kProfessionalRatingLimits{0, 10};

// A natural value moved from nAnchor to nNewNatural: the modified value keeps its distance, held
// within [nLower, nUpper]. The caller then sets the anchor to nNewNatural.
SHORT ShiftModified(SHORT nModified, SHORT nAnchor, SHORT nNewNatural, SHORT nLower, SHORT nUpper);

// (Quickness + Intelligence) / 2, truncating toward zero.
SHORT CalcNaturalReaction(SHORT nQuickness, SHORT nIntelligence);

// The whole part of the modified Essence (hundredths, taken as unsigned 16 bits).
SHORT CalcNaturalMagic(SHORT nModifiedEssence);

// (Quickness + Intelligence + Willpower, summed in 16 bits) / 2, truncating toward zero.
SHORT CalcNaturalCombatPool(SHORT nQuickness, SHORT nIntelligence, SHORT nWillpower);

// The starting state of "Uses Magic": either Magic value non-zero.
bool HasMagic(SHORT nNaturalMagic, SHORT nModifiedMagic);

// Essence in hundredths (taken as unsigned 16 bits) as text with two decimals: 600 gives "6.00".
CString FormatEssence(SHORT nEssence);

// Initiative as the program shows it: Reaction, then the Dice as six-sided dice: 5 and 1 give "5 + 1d6".
CString FormatInitiative(SHORT nReaction, SHORT nDice);
