/*
 * Draws an encounter's turn order as a paged table and offers the same drawing as PDF bytes.
 * RenderInitiative maps the painter to points from the paper's corner, then lays out heading,
 * status, column titles and rows on each page, with a running y that each part moves down. Texts
 * and boxes take their places from the fractions in kColumns, so the table follows the paper's
 * width. InitiativePdfOf passes RenderInitiative to PdfBytesOf as a callback, where its -1 turns
 * into empty bytes.
 */
#include "print/initiative_layout.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <algorithm>

#include "print/pdf_writer.h"

namespace folkrin_print {

namespace {

constexpr double kMargin = 36.0;  // half an inch
// A full page needs 94 points above its rows (36 + 22 + 20 + 16) and 22 * 24 = 528 for them, so it
// ends at 622, within an upright Letter page's 792.
constexpr double kRowHeight = 24.0;
constexpr double kBox = 6.0;  // ten boxes and their gaps fit a track's column
constexpr int kTrackBoxes = 10;

// The painter draws in points, so a font's size is given in its units.
QFont SheetFont(int points, bool bBold) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setStyleStrategy(QFont::PreferNoShaping);
    font.setPixelSize(points);
    font.setBold(bBold);
    return font;
}

QString Q(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// The columns, as fractions of the width between the margins.
struct Column {
    const char* pszTitle;
    double dFrom;
    double dTo;
};
// RenderInitiative picks columns by index: 5, 6 and 9 hold boxes, the others text. Reordering the
// entries means changing the indexes there too.
constexpr Column kColumns[] = {{"#", 0.00, 0.04},        {"Name", 0.04, 0.22}, {"Score", 0.22, 0.37},
                               {"Rea", 0.37, 0.41},      {"Dice", 0.41, 0.45}, {"Stun", 0.45, 0.61},
                               {"Physical", 0.61, 0.77}, {"Over", 0.77, 0.82}, {"Condition", 0.82, 0.935},
                               {"Passes", 0.935, 1.00}};

// Boxes start 7.6 points apart, so ten span 9 * 7.6 + 6 = 74.4 points; the track columns have
// about 83 on upright A4. The fill takes the pen's colour, so a row drawn grey gets grey boxes.
void Boxes(QPainter& p, double x, double y, int nCount, int nFilled) {
    for (int i = 0; i < nCount; ++i) {
        const QRectF box(x + i * (kBox + 1.6), y, kBox, kBox);
        if (i < nFilled) p.fillRect(box, p.pen().color());
        p.drawRect(box);
    }
}

}  // namespace

int RenderInitiative(QPagedPaintDevice& device, const InitiativeSheet& sheet) {
    QPainter painter;
    if (!painter.begin(&device)) return -1;
    const QPageLayout pageLayout = device.pageLayout();
    const QRectF paper = pageLayout.fullRectPoints();
    // Drawing is in points on the paper, whatever margins the device keeps.
    const int dpi = device.logicalDpiY();
    // The painter's origin is the corner of the printable area; this moves it to the paper's
    // corner. The offset is in device pixels, so it must come before the scaling to points.
    painter.translate(-QPointF(pageLayout.paintRectPixels(dpi).topLeft()));
    painter.scale(dpi / 72.0, dpi / 72.0);
    const double dLeft = kMargin;
    const double dWidth = paper.width() - 2 * kMargin;
    const QFont title = SheetFont(14, true);
    const QFont head = SheetFont(8, true);
    const QFont body = SheetFont(9, false);
    const int nRows = static_cast<int>(sheet.rows.size());
    // Rounds up: 22 rows give 43 / 22 = 1 page, 23 give 44 / 22 = 2. An empty sheet still gets one
    // page with its headings.
    const int nPages = std::max(1, (nRows + kInitiativeRowsPerPage - 1) / kInitiativeRowsPerPage);
    for (int nPage = 0; nPage < nPages; ++nPage) {
        if (nPage > 0 && !device.newPage()) return -1;
        double y = kMargin;
        // The last row of the page before left the pen light grey from its rule.
        painter.setPen(Qt::black);
        painter.setFont(title);
        QString heading = QStringLiteral("Initiative - %1").arg(Q(sheet.strTitle));
        if (nPages > 1) heading += QStringLiteral(" (%1/%2)").arg(nPage + 1).arg(nPages);
        painter.drawText(QRectF(dLeft, y, dWidth, 20), Qt::AlignLeft | Qt::AlignVCenter, heading);
        y += 22;
        painter.setFont(body);
        painter.drawText(QRectF(dLeft, y, dWidth, 14), Qt::AlignLeft | Qt::AlignVCenter, Q(sheet.strStatus));
        y += 20;
        painter.setFont(head);
        for (const Column& c : kColumns) {
            painter.drawText(QRectF(dLeft + c.dFrom * dWidth, y, (c.dTo - c.dFrom) * dWidth, 14),
                             Qt::AlignLeft | Qt::AlignVCenter, QString::fromUtf8(c.pszTitle));
        }
        y += 16;
        painter.drawLine(QPointF(dLeft, y), QPointF(dLeft + dWidth, y));
        painter.setFont(body);
        const int nFirst = nPage * kInitiativeRowsPerPage;
        const int nLast = std::min(nRows, nFirst + kInitiativeRowsPerPage);
        for (int r = nFirst; r < nLast; ++r) {
            const InitiativeRow& row = sheet.rows[static_cast<size_t>(r)];
            painter.setPen(row.bDown ? QColor(128, 128, 128) : QColor(Qt::black));
            auto cell = [&](int nColumn, const QString& text) {
                const Column& c = kColumns[nColumn];
                // The 3 points taken off keep a gap before the next column; longer text is cut
                // with an ellipsis.
                const QRectF rect(dLeft + c.dFrom * dWidth, y, (c.dTo - c.dFrom) * dWidth - 3, kRowHeight);
                painter.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter,
                                 QFontMetricsF(body).elidedText(text, Qt::ElideRight, rect.width()));
            };
            // Numbers run on across pages: the second page starts at 23.
            cell(0, (row.bMarked ? QStringLiteral("\u25B6") : QString()) + QString::number(r + 1));
            cell(1, Q(row.strName));
            cell(2, Q(row.strScore));
            cell(3, Q(row.strReaction));
            cell(4, Q(row.strDice));
            const double dBoxY = y + (kRowHeight - kBox) / 2;
            // Counts outside the track are limited: 12 fills all ten boxes, -1 none.
            Boxes(painter, dLeft + kColumns[5].dFrom * dWidth, dBoxY, kTrackBoxes,
                  std::clamp(row.nStun, 0, kTrackBoxes));
            Boxes(painter, dLeft + kColumns[6].dFrom * dWidth, dBoxY, kTrackBoxes,
                  std::clamp(row.nPhysical, 0, kTrackBoxes));
            cell(7, Q(row.strOverflow));
            cell(8, Q(row.strCondition));
            Boxes(painter, dLeft + kColumns[9].dFrom * dWidth, dBoxY, kInitiativePassBoxes, 0);
            y += kRowHeight;
            painter.setPen(QColor(190, 190, 190));
            painter.drawLine(QPointF(dLeft, y), QPointF(dLeft + dWidth, y));
        }
    }
    painter.end();
    return nPages;
}

QByteArray InitiativePdfOf(const InitiativeSheet& sheet, Paper paper) {
    return PdfBytesOf(paper, QStringLiteral("Initiative - %1").arg(Q(sheet.strTitle)),
                      [&](QPagedPaintDevice& writer) { return RenderInitiative(writer, sheet); });
}

}  // namespace folkrin_print
