// The rows and columns of a CLibraryModel as Qt's table model: the view's side of the headless
// Library. Sorting a column sorts the model; the model's changes reach the view as they happen.
#pragma once

#include <QAbstractTableModel>

#include "library/library_model.h"

namespace folkrin_qt {

class LibraryTableModel : public QAbstractTableModel, public ILibraryObserver {
    Q_OBJECT
public:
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

}  // namespace folkrin_qt
