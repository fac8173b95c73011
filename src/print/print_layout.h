// The printed layouts of characters: a sheet per character, a roster of compact blocks, and cards
// to cut out. They draw what the sheet content says and work out no value of their own.
//
// All lengths here are in points (1/72 inch), measured from the top-left corner of the paper.
#pragma once

#include <QRectF>
#include <QSizeF>
#include <vector>

#include "sheet/sheet_content.h"

class QPagedPaintDevice;

namespace folkrin_print {

enum class Layout { Sheet, Roster, Cards };

// Draws the characters on the device from its first page on, in the device's page size: with the
// sheet layout each character starts a page of its own. Returns the number of pages drawn, or -1
// when the device cannot be painted on. The device must not have a painter active.
int Render(QPagedPaintDevice& device, Layout layout, const std::vector<SheetContent>& characters);

// The roster's blocks: two columns of five on each page, filled row by row.
inline constexpr int kRosterColumns = 2;
inline constexpr int kRosterRows = 5;
// The cards: three by three per page, each 63 x 88 mm.
inline constexpr int kCardColumns = 3;
inline constexpr int kCardRows = 3;
inline constexpr double kCardWidth = 63.0 / 25.4 * 72.0;
inline constexpr double kCardHeight = 88.0 / 25.4 * 72.0;

// The place of the index-th block (or card) of a page, on paper of the given size.
QRectF RosterSlot(QSizeF paper, int index);
QRectF CardSlot(QSizeF paper, int index);

}  // namespace folkrin_print
