/*
 * Puts a flat, read-only grid over an encounter: a row number goes through a stored acting order
 * to an index into the combatants, and the column and role then decide what the view gets. The
 * stored order is a snapshot, so Refresh has to follow a change to the encounter before the view
 * asks again. The window keeps hold of combatants by id, since rows move, and translates with IdAt
 * and RowOf.
 */
#include "qt/encounter/encounter_table_model.h"

#include <QBrush>
#include <QFont>
#include <QGuiApplication>
#include <QPalette>
#include <algorithm>

#include "rules/damage.h"

namespace folkrin_qt {

// The count is clamped, so a negative one draws an empty track and one beyond the track a full
// one; the string has kTrackBoxes characters either way.
QString MonitorBoxes(int nTaken) {
    const int nFilled = std::clamp(nTaken, 0, static_cast<int>(kTrackBoxes));
    return QString(nFilled, QChar(0x25A0)) + QString(kTrackBoxes - nFilled, QChar(0x25A1));
}

// The encounter is held by reference and must outlive the model.
EncounterTableModel::EncounterTableModel(const CEncounter& encounter, QObject* parent)
    : QAbstractTableModel(parent), m_encounter(encounter), m_order(encounter.Order()) {}

int EncounterTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_order.size());
}

int EncounterTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

// The reset makes attached views drop their selection and current cell, so a caller that wants to
// keep them notes the ids first.
void EncounterTableModel::Refresh() {
    beginResetModel();
    m_order = m_encounter.Order();
    endResetModel();
}

// Row -1, which an invalid index reports, fails the range check and gives 0.
int EncounterTableModel::IdAt(int nRow) const {
    if (nRow < 0 || static_cast<size_t>(nRow) >= m_order.size()) return 0;
    return m_encounter.Combatants()[m_order[static_cast<size_t>(nRow)]].nId;
}

int EncounterTableModel::RowOf(int nId) const {
    for (size_t r = 0; r < m_order.size(); ++r) {
        if (m_encounter.Combatants()[m_order[r]].nId == nId) return static_cast<int>(r);
    }
    return -1;
}

QVariant EncounterTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || static_cast<size_t>(index.row()) >= m_order.size()) return {};
    const Combatant& c = m_encounter.Combatants()[m_order[static_cast<size_t>(index.row())]];
    const bool bMarked = c.nId == m_encounter.State().nMarker;
    if (role == Qt::ForegroundRole && c.IsDown()) {
        return QGuiApplication::palette().brush(QPalette::Disabled, QPalette::Text);
    }
    if (role == Qt::FontRole && bMarked) {
        QFont font;
        font.setBold(true);
        return font;
    }
    if (role == Qt::TextAlignmentRole) {
        switch (index.column()) {
            case Reaction:
            case Dice:
            case Overflow:
            case Wound: return QVariant(Qt::AlignRight | Qt::AlignVCenter);
            default: return {};
        }
    }
    if (role == Qt::ToolTipRole && c.kind == CombatantKind::file) return QString::fromUtf8(c.strFile.c_str());
    if (role != Qt::DisplayRole) return {};
    switch (index.column()) {
        case Marker: return bMarked ? QStringLiteral("\u25B6") : QString();
        case Name: {
            QString name = QString::fromUtf8(c.strName.c_str());
            if (c.kind == CombatantKind::player) name += QStringLiteral(" (player)");
            if (c.bMissing) name += QStringLiteral(" (file missing)");
            return name;
        }
        case Score: return QString::fromUtf8(InitiativeText(c).c_str());
        case Reaction: return c.nReaction;
        case Dice: return c.nDice;
        case Stun: return MonitorBoxes(c.Damage(damageStun));
        case Physical: return MonitorBoxes(c.Damage(damagePhysical));
        // A zero overflow shows as an empty cell, not as 0.
        case Overflow: return c.Damage(damageOverflow) != 0 ? QVariant(c.Damage(damageOverflow)) : QVariant(QString());
        case Wound: return c.GetWoundLevel();
        case Condition: return QString::fromUtf8(ConditionText(c.GetCondition()));
        default: return {};
    }
}

QVariant EncounterTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    // The titles stand in the order of Column; a column added there needs its title at the same
    // place here.
    static const char* const kTitles[ColumnCount] = {"",     "Name",     "Score",    "Reaction", "Dice",
                                                     "Stun", "Physical", "Overflow", "Wound",    "Condition"};
    if (section < 0 || section >= ColumnCount) return {};
    return QString::fromUtf8(kTitles[section]);
}

}  // namespace folkrin_qt
