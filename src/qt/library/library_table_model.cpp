#include "qt/library/library_table_model.h"

#include <QColor>
#include <algorithm>

#include "library/columns.h"
#include "qt/platform/text.h"

namespace folkrin_qt {

LibraryTableModel::LibraryTableModel(CLibraryModel& model, QObject* parent) : QAbstractTableModel(parent), m_model(model) {
    m_model.SetObserver(this);
}

LibraryTableModel::~LibraryTableModel() { m_model.SetObserver(nullptr); }

int LibraryTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_model.RowCount(); }

int LibraryTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_model.GetColumns().size());
}

QVariant LibraryTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_model.RowCount() || index.column() >= columnCount()) return {};
    const ColumnId id = m_model.GetColumns()[static_cast<size_t>(index.column())];
    const LibraryRow& row = m_model.RowAt(index.row());
    switch (role) {
        case Qt::DisplayRole:
            return QString::fromUtf8(m_model.CellText(index.row(), index.column()));
        case Qt::TextAlignmentRole:
            return GetColumnInfo(id).kind == ColumnKind::number ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                                                : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
        case Qt::ToolTipRole:
            if (row.IsDamaged()) return QString::fromUtf8(row.strError);
            return PathFromPlatform(row.strPath);
        case Qt::ForegroundRole:
            if (row.IsDamaged()) return QColor(0xA0, 0x10, 0x10);
            return {};
        default:
            return {};
    }
}

QVariant LibraryTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal) return QAbstractTableModel::headerData(section, orientation, role);
    if (section < 0 || section >= columnCount()) return {};
    return QString::fromUtf8(GetColumnInfo(m_model.GetColumns()[static_cast<size_t>(section)]).pszTitle);
}

void LibraryTableModel::sort(int column, Qt::SortOrder order) {
    if (column < 0 || column >= columnCount()) return;
    m_model.SortBy(m_model.GetColumns()[static_cast<size_t>(column)], order == Qt::AscendingOrder);
}

void LibraryTableModel::RowChanged(int nAt) {
    emit dataChanged(index(nAt, 0), index(nAt, std::max(0, columnCount() - 1)));
}

}  // namespace folkrin_qt
