/*
 * Shows a CLibraryModel to a Qt view and draws the monitor cells. Rows and columns are not copied:
 * each request is answered from the model by position, and the model's observer calls are turned
 * into Qt's change notices. Sorting is passed on to the model as well. The delegate does not know
 * the columns; it asks for kMonitorBoxesRole and draws boxes wherever the answer is valid.
 */
#include "qt/library/library_table_model.h"

#include <QColor>
#include <QPainter>
#include <algorithm>

#include "model/damage_track.h"

#include "library/columns.h"
#include "qt/platform/text.h"

namespace folkrin_qt {

LibraryTableModel::LibraryTableModel(CLibraryModel& model, QObject* parent)
    : QAbstractTableModel(parent), m_model(model) {
    m_model.SetObserver(this);
}

// The model is still called here, so it must outlive this object.
LibraryTableModel::~LibraryTableModel() { m_model.SetObserver(nullptr); }

// A valid parent means a cell is being asked for children; a flat table has none, so the answer is
// 0.
int LibraryTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_model.RowCount(); }

int LibraryTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_model.GetColumns().size());
}

QVariant LibraryTableModel::data(const QModelIndex& index, int role) const {
    // An index past the current rows or columns gets an empty value, before RowAt is called with
    // it.
    if (!index.isValid() || index.row() >= m_model.RowCount() || index.column() >= columnCount()) return {};
    const ColumnId id = m_model.GetColumns()[static_cast<size_t>(index.column())];
    const LibraryRow& row = m_model.RowAt(index.row());
    switch (role) {
        case Qt::DisplayRole: return QString::fromUtf8(m_model.CellText(index.row(), index.column()));
        case Qt::TextAlignmentRole:
            return GetColumnInfo(id).kind == ColumnKind::number ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                                                : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
        case Qt::ToolTipRole:
            // For a damaged row the tooltip gives the reason it could not be read in place of its
            // path.
            if (row.IsDamaged()) return QString::fromUtf8(row.strError);
            return PathFromPlatform(m_model.PathOf(row));
        case Qt::ForegroundRole:
            if (row.IsDamaged()) return QColor(0xA0, 0x10, 0x10);
            return {};
        case kMonitorBoxesRole:
            // An empty value tells the delegate to draw an ordinary cell. That differs from 0,
            // which is valid and draws a track with no box filled.
            if (row.IsDamaged() || (id != ColumnId::physical && id != ColumnId::stun)) return {};
            // Clamped at 64 bits before the cast to int: with ten boxes, 12 becomes 10 and -1
            // becomes 0.
            return static_cast<int>(std::clamp(LibrarySortValue(row, id), int64_t{0}, int64_t{kTrackBoxes}));
        default: return {};
    }
}

QVariant LibraryTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (section < 0 || section >= columnCount()) return {};
    return QString::fromUtf8(GetColumnInfo(m_model.GetColumns()[static_cast<size_t>(section)]).pszTitle);
}

void LibraryTableModel::sort(int column, Qt::SortOrder order) {
    // Qt uses column -1 for no sorting; the model's order is then left as it is.
    if (column < 0 || column >= columnCount()) return;
    m_model.SortBy(m_model.GetColumns()[static_cast<size_t>(column)], order == Qt::AscendingOrder);
}

void LibraryTableModel::RowChanged(int nAt) {
    // The whole row is reported, and with no roles named Qt takes all of them as changed, so
    // colour, tooltip and boxes are asked for again too.
    emit dataChanged(index(nAt, 0), index(nAt, std::max(0, columnCount() - 1)));
}

// ---------------------------------------------------------------------------------------------------
namespace {

// Half the font's height but at least 5 pixels: a height of 16 gives 8, a height of 8 gives 5
// instead of 4.
int BoxSide(const QFontMetrics& fm) { return std::max(5, fm.height() / 2); }

}  // namespace

int MonitorBoxesDelegate::CellWidth(const QFontMetrics& fm) {
    // Must agree with paint, which moves side + 1 pixels for each box. With a side of 8 the ten
    // boxes take 90 pixels; the 12 cover the 4-pixel margins on both sides and a little space.
    return kTrackBoxes * (BoxSide(fm) + 1) + fm.horizontalAdvance(QStringLiteral(" 10")) + 12;
}

QSize MonitorBoxesDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    if (index.data(LibraryTableModel::kMonitorBoxesRole).isValid()) size.setWidth(CellWidth(option.fontMetrics));
    return size;
}

void MonitorBoxesDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
    const QVariant boxes = index.data(LibraryTableModel::kMonitorBoxesRole);
    if (!boxes.isValid()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // The cell's background (and selection) as usual, without its text.
    QStyleOptionViewItem plain = option;
    initStyleOption(&plain, index);
    // The text has to be cleared after initStyleOption, which fills it in from the index.
    plain.text.clear();
    option.widget->style()->drawControl(QStyle::CE_ItemViewItem, &plain, painter, option.widget);

    const int nFilled = boxes.toInt();
    const int side = BoxSide(option.fontMetrics);
    const QRect cell = option.rect.adjusted(4, 0, -4, 0);
    // Centres the boxes in the cell: with a height of 24 and a side of 8 they start 8 pixels down.
    const int top = cell.top() + (cell.height() - side) / 2;
    const bool bSelected = option.state & QStyle::State_Selected;
    const QColor ink =
        bSelected ? option.palette.color(QPalette::HighlightedText) : option.palette.color(QPalette::Text);
    // Paired with restore below, so that the clip, pen and brush set here do not carry over to the
    // next cell.
    painter->save();
    painter->setClipRect(option.rect);
    painter->setRenderHint(QPainter::Antialiasing, false);
    for (int i = 0; i < kTrackBoxes; ++i) {
        // A one-pixel pen draws a rectangle one pixel larger than its size, hence side - 1. With a
        // side of 8 each box covers 8 pixels and the next starts 9 further on, which leaves a gap
        // of one.
        const QRect box(cell.left() + i * (side + 1), top, side - 1, side - 1);
        painter->setPen(ink);
        painter->setBrush(i < nFilled ? QBrush(ink) : QBrush(Qt::NoBrush));
        painter->drawRect(box);
    }
    painter->setPen(ink);
    // This is the cell's own text, not nFilled, so a value above the number of boxes is still
    // written as it is.
    painter->drawText(cell, Qt::AlignRight | Qt::AlignVCenter, index.data(Qt::DisplayRole).toString());
    painter->restore();
}

}  // namespace folkrin_qt
