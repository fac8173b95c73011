// The rows and columns of a CLibraryModel as Qt's table model: the view's side of the headless
// Library. Sorting a column sorts the model; the model's changes reach the view as they happen.
#pragma once

#include <QAbstractTableModel>
#include <QStyledItemDelegate>

#include "library/library_model.h"

namespace folkrin_qt {

class LibraryTableModel : public QAbstractTableModel, public ILibraryObserver {
    Q_OBJECT
public:
    // The boxes of a condition monitor filled (0 to 10) in the Physical and Stun columns; none in
    // the others and in a damaged row.
    static constexpr int kMonitorBoxesRole = Qt::UserRole + 1;

    explicit LibraryTableModel(CLibraryModel& model, QObject* parent = nullptr);
    ~LibraryTableModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    void sort(int column, Qt::SortOrder order) override;

    // ILibraryObserver
    void BeginReset() override { beginResetModel(); }
    void EndReset() override { endResetModel(); }
    void BeginInsert(int nAt) override { beginInsertRows(QModelIndex(), nAt, nAt); }
    void EndInsert() override { endInsertRows(); }
    void BeginRemove(int nAt) override { beginRemoveRows(QModelIndex(), nAt, nAt); }
    void EndRemove() override { endRemoveRows(); }
    void RowChanged(int nAt) override;

private:
    CLibraryModel& m_model;
};

// Draws the Physical and Stun cells as the condition monitor is drawn on paper: a row of ten small
// boxes, those of the damage taken filled, and the number after them. Other cells as usual.
class MonitorBoxesDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // The width of a cell that shows the boxes, for the font of the view.
    static int CellWidth(const QFontMetrics& fm);
};

}  // namespace folkrin_qt
