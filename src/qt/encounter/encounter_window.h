// The Encounter window: one table of the combatants in acting order over the headless encounter
// (src/encounter), kept open at the table during a fight. Every command sits in a menu with its key;
// with rows selected, typing "s3", "p2" or "-p1" and Enter deals damage or heals, a number and Enter
// types the score, Space or N moves the marker on. The window holds no rule: the model decides.
//
// While it is open, every change is also written to this program's recovery file beside the settings
// (encounter_recovery.h); closing it normally removes that file.
#pragma once

#include <QMainWindow>
#include <memory>
#include <vector>

#include "encounter/dice.h"
#include "encounter/encounter.h"
#include "print/initiative_layout.h"

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QTableView;

namespace folkrin_qt {

class EncounterTableModel;

class EncounterWindow : public QMainWindow {
    Q_OBJECT
public:
    // pDice: the dice to roll with (null: fresh dice for play).
    explicit EncounterWindow(std::unique_ptr<IDice> pDice = nullptr);
    ~EncounterWindow() override;

    // Reads an encounter file into this window (after asking to save what it holds). False, after
    // telling the person why, when it cannot be read.
    bool OpenFile(const CPath& path);
    // Takes an encounter the recovery file brought back: it belongs to savedPath (may be empty)
    // and counts as not saved.
    void Restore(EncounterState state, const CPath& savedPath);
    // Empties the window for a new encounter (after asking to save what it holds).
    bool NewEncounter();
    // Adds the characters of the files (nCopies 0), or nCopies numbered copies of each. Files that
    // cannot be read are named in one message.
    void AddCharacters(const std::vector<CPath>& files, int nCopies);
    // Saves to the file it came from, or asks for one. False when not saved.
    bool Save();
    bool SaveAs();
    // Writes the damage of the combatants that stand for files into those files (asking first about
    // files changed on disk since they were read).
    void WriteDamageBack();
    // Applies what was typed ("s3", "-p1", "12") to the selected rows.
    bool ApplyEntry();
    // Writes the initiative sheet to a PDF file (asked for when empty).
    void ExportSheetPdf(const CPath& path = CPath());

    // For tests and the front end.
    CEncounter& Model() { return m_encounter; }
    QTableView* Table() const { return m_pTable; }
    QLineEdit* Entry() const { return m_pEntry; }
    QString StatusText() const;
    const CPath& Path() const { return m_strPath; }
    bool IsModified() const { return m_encounter.Revision() != m_nSavedRevision; }
    QAction* Action(const char* pszName) const;
    // Selects the rows of these combatants (and makes the first current).
    void SelectIds(const std::vector<int>& ids);
    // The sheet the Print entries draw: the order with the damage as boxes.
    folkrin_print::InitiativeSheet Sheet() const;

signals:
    // A file was opened or saved: the recent list changed.
    void recentChanged();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void BuildMenus();
    void Changed();  // after every change of the model: table, title, status, menus, recovery file
    std::vector<int> SelectedIds() const;
    void Damage(int nTrack, int nBoxes);
    void TypeScore();
    void AddPlayer();
    void AddCharacterFile();
    void AddCopiesOfSelection();
    void RemoveSelection();
    void PrintSheet();
    bool AskToSave();  // false: the person cancelled
    bool SaveTo(const CPath& path);
    bool AskFile(bool bOpen, const char* pszExt, const char* pszName, const char* pszFilter, CPath& path);
    void FillRecentMenu();
    void LoadSettings();
    void SaveSettings();
    QString Title() const;

    std::unique_ptr<IDice> m_pDice;
    CEncounter m_encounter;
    EncounterTableModel* m_pModel = nullptr;
    QTableView* m_pTable = nullptr;
    QLineEdit* m_pEntry = nullptr;
    QLabel* m_pStatus = nullptr;
    QMenu* m_pRecentMenu = nullptr;
    CPath m_strPath;
    uint64_t m_nSavedRevision = 0;
    uint64_t m_nRecoveryRevision = UINT64_MAX;
    bool m_bClosing = false;
};

}  // namespace folkrin_qt
