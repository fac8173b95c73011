// The Encounter window's table: one row per combatant in acting order, over the headless encounter.
// It shows what the model says and decides nothing.
#pragma once

#include <QAbstractTableModel>
#include <vector>

#include "encounter/encounter.h"

namespace folkrin_qt {

class EncounterTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Marker, Name, Score, Reaction, Dice, Stun, Physical, Overflow, Wound, Condition, ColumnCount };

    explicit EncounterTableModel(const CEncounter& encounter, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The model changed: the rows are laid out anew in acting order.
    void Refresh();
    // The combatant shown at a row (0: none), and the row of a combatant (-1: none).
    int IdAt(int nRow) const;
    int RowOf(int nId) const;

private:
    const CEncounter& m_encounter;
    std::vector<size_t> m_order;  // indices into the combatants, in acting order
};

// A track as its condition monitor: ten boxes, those taken filled ("■■■□□□□□□□").
QString MonitorBoxes(int nTaken);

}  // namespace folkrin_qt
