/*
 * Derives stats from other stats and formats two of them as text, in free functions with no shared
 * state, so the caller supplies the inputs and stores the results.
 */
#include "rules/derivation.h"

#include <cstdio>
#include <string>

SHORT ShiftModified(SHORT nModified, SHORT nAnchor, SHORT nNewNatural, SHORT nLower, SHORT nUpper) {
    // The difference is taken modulo 65536, so a drop works too: modified 7, anchor 5 and new
    // natural 3 give 65534, and 7 + 65534 wraps to 5. The bounds are applied last, to the signed
    // result.
    const WORD wDelta = static_cast<WORD>(static_cast<WORD>(nNewNatural) - static_cast<WORD>(nAnchor));
    SHORT nResult = static_cast<SHORT>(static_cast<WORD>(static_cast<WORD>(nModified) + wDelta));
    if (nResult < nLower) nResult = nLower;
    if (nResult > nUpper) nResult = nUpper;
    return nResult;
}

SHORT CalcNaturalReaction(SHORT nQuickness, SHORT nIntelligence) {
    const int nSum = static_cast<int>(nQuickness) + static_cast<int>(nIntelligence);
    return static_cast<SHORT>(nSum / 2);
}

SHORT CalcNaturalMagic(SHORT nModifiedEssence) {
    // Integer division drops the hundredths, so 599 gives 5.
    return static_cast<SHORT>(static_cast<unsigned>(static_cast<WORD>(nModifiedEssence)) / 100u);
}

SHORT CalcNaturalCombatPool(SHORT nQuickness, SHORT nIntelligence, SHORT nWillpower) {
    // Unlike the int sum for Reaction, this one wraps and is read as signed before halving: 32767
    // + 1 + 0 becomes -32768, then -16384.
    const WORD wSum = static_cast<WORD>(static_cast<WORD>(nQuickness) + static_cast<WORD>(nIntelligence) +
                                        static_cast<WORD>(nWillpower));
    return static_cast<SHORT>(static_cast<SHORT>(wSum) / 2);
}

bool HasMagic(SHORT nNaturalMagic, SHORT nModifiedMagic) { return nNaturalMagic != 0 || nModifiedMagic != 0; }

CString FormatEssence(SHORT nEssence) {
    const float fValue = static_cast<float>(static_cast<WORD>(nEssence)) * 0.01f;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%0.2f", static_cast<double>(fValue));
    return buf;
}

CString FormatInitiative(SHORT nReaction, SHORT nDice) {
    return std::to_string(nReaction) + " + " + std::to_string(nDice) + "d6";
}
