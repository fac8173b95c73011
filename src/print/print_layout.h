// The printed layouts of characters: a sheet per character, a roster of compact blocks, and cards
// to cut out. They draw what the sheet content says and work out no value of their own.
//
// All lengths here are in points (1/72 inch), measured from the top-left corner of the paper.
#pragma once

#include <QDate>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <cstddef>
#include <functional>
#include <vector>

#include "sheet/sheet_content.h"

class QPagedPaintDevice;

namespace folkrin_print {

enum class Layout { Sheet, Roster, Cards };

// The head of each roster page: what the pages hold (a folder's name, or "12 characters") and the
// day they were printed; "page N of M" is added to it.
struct PrintHeading {
    QString name;
    QDate date;
};

// "1 character", "12 characters".
QString CountHeading(size_t count);

// The index-th character (from 0) to draw, valid until the next call; null to leave it out.
using CharacterSource = std::function<const SheetContent*(size_t index)>;

// Draws count characters on the device from its first page on, in the device's page size, asking
// for each in turn and painting each page as soon as it is full: only one character and one page
// (with the sheet layout, that character's pages) are held at a time. With the sheet layout each
// character starts a page of its own. Returns the number of pages drawn, or -1 when the device
// cannot be painted on. The device must not have a painter active.
int Render(QPagedPaintDevice& device, Layout layout, size_t count, const CharacterSource& character,
           const PrintHeading& heading);

// The same for characters at hand, under the heading "N characters" and today's date.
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
