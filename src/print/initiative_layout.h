// The initiative sheet of an encounter: the order of the turn with each combatant's score, its
// damage as condition monitor boxes (filled boxes for the boxes taken) and empty boxes to tick off
// the passes at the table. It draws the texts and counts it is given and works out no value.
//
// All lengths are in points (1/72 inch), measured from the top-left corner of the paper.
#pragma once

#include <QByteArray>
#include <string>
#include <vector>

#include "print/paper.h"

class QPagedPaintDevice;

namespace folkrin_print {

struct InitiativeRow {
    std::string strName;  // UTF-8
    std::string strScore;  // "5 + [3] = 8"
    std::string strReaction;
    std::string strDice;
    int nStun = 0;  // boxes taken, drawn filled (0 to 10)
    int nPhysical = 0;
    std::string strOverflow;  // "" for none
    std::string strCondition;  // "OK", "Unconscious", ...
    bool bDown = false;  // drawn grey
    bool bMarked = false;  // whose turn it is
};

struct InitiativeSheet {
    std::string strTitle;  // the encounter's name
    std::string strStatus;  // "Turn 2 · pass 1 · Guard 3"
    std::vector<InitiativeRow> rows;  // in acting order
};

// The rows on one page: the rest go on further pages under the same heading.
inline constexpr int kInitiativeRowsPerPage = 22;
// The boxes to tick per row, one for each pass.
inline constexpr int kInitiativePassBoxes = 4;

// Draws the sheet from the device's first page on. Returns the number of pages, or -1 when the device
// cannot be painted on. The device must not have a painter active.
int RenderInitiative(QPagedPaintDevice& device, const InitiativeSheet& sheet);

// The sheet on the paper as the bytes of a PDF file; empty if it fails.
QByteArray InitiativePdfOf(const InitiativeSheet& sheet, Paper paper);

}  // namespace folkrin_print
