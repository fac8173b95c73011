// The Encounter window: its table, menus, typed entry, adding and removing combatants, and its
// settings. The file commands and the printing of the initiative sheet are in
// encounter_window_files.cpp.
#include "qt/encounter/encounter_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QSpinBox>
#include <QStatusBar>
#include <QTableView>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>

#include "app/encounter_host.h"
#include "encounter/encounter_file.h"
#include "encounter/encounter_recovery.h"
#include "library/recent_files.h"
#include "model/npc_file.h"
#include "platform/base/exceptions.h"
#include "platform/base/codepage.h"
#include "platform/base/file.h"
#include "platform/base/system.h"
#include "platform/ui/desktop.h"
#include "platform/ui/dispatch.h"
#include "platform/ui/filedialog.h"
#include "platform/ui/winapp.h"
#include "qt/encounter/encounter_messages.h"
#include "qt/encounter/encounter_table_model.h"
#include "qt/platform/qt_desktop.h"
#include "qt/platform/text.h"
#include "rules/damage.h"
#include "settings/regsettings.h"
#include "settings/settings_keys.h"

namespace folkrin_qt {

namespace {

constexpr const char kCharacterFilter[] = "Characters (*.npc)|*.npc||";

}  // namespace

// Members are set up in declaration order, so the dice exist before the encounter is given them.
// In the body the order counts too: the model needs the encounter, LoadSettings ticks actions that
// BuildMenus makes, and Changed() touches the table, title, status and undo entries, so it follows
// them all.
EncounterWindow::EncounterWindow(std::unique_ptr<IDice> pDice)
    : m_pDice(pDice ? std::move(pDice) : MakePlayDice()), m_encounter(*m_pDice) {
    setObjectName(QStringLiteral("encounter"));
    setAttribute(Qt::WA_DeleteOnClose);
    setAcceptDrops(true);
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(4, 4, 4, 4);
    m_pModel = new EncounterTableModel(m_encounter, this);
    m_pTable = new QTableView(central);
    m_pTable->setObjectName(QStringLiteral("combatants"));
    m_pTable->setModel(m_pModel);
    m_pTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pTable->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_pTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pTable->setContextMenuPolicy(Qt::CustomContextMenu);
    m_pTable->verticalHeader()->hide();
    m_pTable->horizontalHeader()->setStretchLastSection(true);
    // The filter sees the table's keys first, which lets a person type damage without leaving the
    // selected rows.
    m_pTable->installEventFilter(this);
    layout->addWidget(m_pTable);
    auto* entryRow = new QHBoxLayout();
    auto* entryLabel = new QLabel(QStringLiteral("&Damage or score:"), central);
    m_pEntry = new QLineEdit(central);
    m_pEntry->setObjectName(QStringLiteral("entry"));
    m_pEntry->setPlaceholderText(
        QStringLiteral("s3 = 3 stun, p2 = 2 physical, -p1 = heal 1 physical, 12 = score; Enter"));
    m_pEntry->setMaxLength(8);
    entryLabel->setBuddy(m_pEntry);
    entryRow->addWidget(entryLabel);
    entryRow->addWidget(m_pEntry, 1);
    layout->addLayout(entryRow);
    setCentralWidget(central);
    m_pStatus = new QLabel(this);
    m_pStatus->setObjectName(QStringLiteral("turn"));
    statusBar()->addWidget(m_pStatus, 1);
    connect(m_pEntry, &QLineEdit::returnPressed, this, [this] { ApplyEntry(); });
    // The menu takes the same actions as the menu bar, looked up by name when it opens, so
    // BuildMenus may run after this connection. The null entry draws the separator, and a name
    // with no action is passed over.
    connect(m_pTable, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu menu(this);
        for (const char* name : std::initializer_list<const char*>{"stun1", "physical1", "healStun1", "healPhysical1",
                                                                   nullptr, "typeScore", "addCopies", "remove"}) {
            if (!name) {
                menu.addSeparator();
            } else if (QAction* action = Action(name)) {
                menu.addAction(action);
            }
        }
        menu.exec(m_pTable->viewport()->mapToGlobal(at));
    });
    BuildMenus();
    LoadSettings();
    Changed();
    m_pTable->setFocus();
}

// Qt deletes child objects in the base class destructor, after this class's own members are gone.
// The model is a child that refers to m_encounter, so it is taken off the table and deleted here,
// while the encounter still exists.
EncounterWindow::~EncounterWindow() {
    m_pTable->setModel(nullptr);
    delete m_pModel;
    m_pModel = nullptr;
}

// Finds the action among the window's descendants by the object name that BuildMenus gave it; null
// when there is none.
QAction* EncounterWindow::Action(const char* pszName) const { return findChild<QAction*>(QString::fromUtf8(pszName)); }

void EncounterWindow::BuildMenus() {
    // The object name set here is the key for Action(), so the context menu, the toolbar,
    // LoadSettings and Changed() depend on these names; renaming an action means changing them
    // there too.
    auto add = [this](QMenu* menu, const char* name, const char* text, const QList<QKeySequence>& keys,
                      std::function<void()> call) {
        QAction* action = menu->addAction(QString::fromUtf8(text));
        action->setObjectName(QString::fromUtf8(name));
        action->setShortcuts(keys);
        connect(action, &QAction::triggered, this, [call = std::move(call)] { call(); });
        addAction(action);  // the keys work wherever the focus is in the window
        return action;
    };
    using K = QKeySequence;
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    add(file, "new", "&New Encounter", {K(Qt::CTRL | Qt::Key_N)}, [this] { NewEncounter(); });
    add(file, "open", "&Open Encounter...", {K(Qt::CTRL | Qt::Key_O)}, [this] {
        CPath path;
        if (AskFile(true, "encounter", "", kEncounterFilter, path)) OpenFile(path);
    });
    m_pRecentMenu = file->addMenu(QStringLiteral("Recent Enco&unters"));
    connect(m_pRecentMenu, &QMenu::aboutToShow, this, &EncounterWindow::FillRecentMenu);
    file->addSeparator();
    add(file, "save", "&Save", {K(Qt::CTRL | Qt::Key_S)}, [this] { Save(); });
    add(file, "saveAs", "Save &As...", {K(Qt::CTRL | Qt::SHIFT | Qt::Key_S)}, [this] { SaveAs(); });
    file->addSeparator();
    add(file, "writeBack", "&Write Damage Back to Files", {K(Qt::CTRL | Qt::Key_B)}, [this] { WriteDamageBack(); });
    file->addSeparator();
    QMenu* print = file->addMenu(QStringLiteral("&Print"));
    add(print, "printSheet", "&Initiative Sheet...", {K(Qt::CTRL | Qt::Key_P)}, [this] { PrintSheet(); });
    add(print, "exportSheet", "Initiative Sheet as &PDF...", {}, [this] { ExportSheetPdf(); });
    file->addSeparator();
    add(file, "close", "&Close", {K(Qt::CTRL | Qt::Key_W)}, [this] { close(); });

    QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edit"));
    add(edit, "undo", "&Undo", {K(Qt::CTRL | Qt::Key_Z)}, [this] {
        if (m_encounter.Undo()) Changed();
    });
    add(edit, "redo", "&Redo", {K(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)}, [this] {
        if (m_encounter.Redo()) Changed();
    });
    edit->addSeparator();
    add(edit, "remove", "Re&move Combatant", {K(Qt::Key_Delete)}, [this] { RemoveSelection(); });

    QMenu* people = menuBar()->addMenu(QStringLiteral("Com&batants"));
    add(people, "addCharacter", "Add &Character...", {K(Qt::Key_Insert)}, [this] { AddCharacterFile(); });
    add(people, "addCopies", "Add Co&pies of Selection...", {K(Qt::CTRL | Qt::SHIFT | Qt::Key_C)},
        [this] { AddCopiesOfSelection(); });
    add(people, "addPlayer", "Add P&layer Character...", {K(Qt::CTRL | Qt::SHIFT | Qt::Key_P)},
        [this] { AddPlayer(); });

    QMenu* combat = menuBar()->addMenu(QStringLiteral("&Combat"));
    add(combat, "roll", "&Roll Initiative", {K(Qt::CTRL | Qt::Key_R)}, [this] {
        m_encounter.RollAll();
        Changed();
    });
    add(combat, "next", "&Next", {K(Qt::Key_Space), K(Qt::Key_N)}, [this] {
        m_encounter.Next();
        Changed();
        // The row is looked up after Changed(), because that lays the rows out anew; a marker that
        // matches no row leaves the scroll position alone.
        if (const int nRow = m_pModel->RowOf(m_encounter.State().nMarker); nRow >= 0)
            m_pTable->scrollTo(m_pModel->index(nRow, 0));
    });
    add(combat, "typeScore", "&Type Score...", {K(Qt::Key_F2)}, [this] { TypeScore(); });
    add(combat, "enterDamage", "&Damage or Healing...", {K(Qt::CTRL | Qt::Key_D)}, [this] {
        m_pEntry->setFocus(Qt::ShortcutFocusReason);
        m_pEntry->selectAll();
    });
    combat->addSeparator();
    add(combat, "stun1", "Add 1 &Stun", {K(Qt::CTRL | Qt::Key_1)}, [this] { Damage(damageStun, 1); });
    add(combat, "physical1", "Add 1 &Physical", {K(Qt::CTRL | Qt::Key_2)}, [this] { Damage(damagePhysical, 1); });
    add(combat, "healStun1", "&Heal 1 Stun", {K(Qt::CTRL | Qt::Key_3)}, [this] { Damage(damageStun, -1); });
    add(combat, "healPhysical1", "H&eal 1 Physical", {K(Qt::CTRL | Qt::Key_4)}, [this] { Damage(damagePhysical, -1); });
    combat->addSeparator();
    QAction* passes = add(combat, "passes", "P&asses (Scores Drop by 10)", {}, [] {});
    passes->setCheckable(true);
    QAction* rollAgain = add(combat, "rollAgain", "R&oll Again Each Turn", {}, [] {});
    rollAgain->setCheckable(true);
    // Both ticks are read on either change, so the model and the settings receive the pair
    // together. It hangs on toggled, which also fires when code changes a tick, and the calls
    // given to add() are empty. The action pointers are captured by value because the lambda
    // outlives this method.
    auto takeOptions = [this, passes, rollAgain] {
        m_encounter.SetOptions({passes->isChecked(), rollAgain->isChecked()});
        CRegistrySession session;
        CRegSettings settings(kEncounterKey, HKEY_CURRENT_USER);
        settings.WriteInt(kEncounterPassesName, passes->isChecked() ? 1 : 0);
        settings.WriteInt(kEncounterRollAgainName, rollAgain->isChecked() ? 1 : 0);
    };
    connect(passes, &QAction::toggled, this, takeOptions);
    connect(rollAgain, &QAction::toggled, this, takeOptions);

    // The buttons for the mouse.
    QToolBar* bar = addToolBar(QStringLiteral("Combat"));
    bar->setObjectName(QStringLiteral("combatBar"));
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    for (const char* name : {"roll", "next", "stun1", "physical1", "healStun1", "healPhysical1", "addPlayer"}) {
        bar->addAction(Action(name));
    }
}

// Runs when the submenu is about to open, so the list is read afresh; clearing also deletes the
// old actions with their connections.
void EncounterWindow::FillRecentMenu() {
    m_pRecentMenu->clear();
    const std::vector<CPath> files = ReadRecentEncounters();
    for (size_t i = 0; i < files.size(); ++i) {
        QAction* action = m_pRecentMenu->addAction(FromCodePage(RecentMenuText(i, files[i])));
        action->setStatusTip(PathFromPlatform(files[i]));
        // The action fires after this method has returned, so it carries its own copy of the path.
        const CPath path = files[i];
        connect(action, &QAction::triggered, this, [this, path] { OpenFile(path); });
    }
    if (files.empty()) m_pRecentMenu->addAction(QStringLiteral("(none)"))->setEnabled(false);
}

QString EncounterWindow::StatusText() const { return QString::fromUtf8(m_encounter.StatusText().c_str()); }

// With no path and unsaved changes this reads "Encounter - Untitled *". Both parts go into one arg
// call, so a %2 in a file name is kept as it stands.
QString EncounterWindow::Title() const {
    QString name = m_strPath.empty() ? QStringLiteral("Untitled") : PathFromPlatform(m_strPath.Name());
    return QStringLiteral("Encounter - %1%2").arg(name, IsModified() ? QStringLiteral(" *") : QString());
}

// Gives ids in table order, whatever order the rows were clicked in: rows 4 and 1 give the id at
// row 1 first. With no row selected the current row stands in. Rows without a combatant are
// dropped, and the result may be empty, which callers have to check.
std::vector<int> EncounterWindow::SelectedIds() const {
    std::vector<int> rows;
    for (const QModelIndex& index : m_pTable->selectionModel()->selectedRows()) rows.push_back(index.row());
    if (rows.empty() && m_pTable->currentIndex().isValid()) rows.push_back(m_pTable->currentIndex().row());
    std::sort(rows.begin(), rows.end());
    std::vector<int> ids;
    for (const int nRow : rows) {
        if (const int nId = m_pModel->IdAt(nRow)) ids.push_back(nId);
    }
    return ids;
}

// Ids that are not in the table are skipped. The first one found becomes current with NoUpdate,
// which leaves the selection alone; ClearAndSelect then replaces the old selection in one step, so
// an empty list clears it.
void EncounterWindow::SelectIds(const std::vector<int>& ids) {
    QItemSelection selection;
    int nFirst = -1;
    for (const int nId : ids) {
        const int nRow = m_pModel->RowOf(nId);
        if (nRow < 0) continue;
        if (nFirst < 0) nFirst = nRow;
        selection.select(m_pModel->index(nRow, 0), m_pModel->index(nRow, EncounterTableModel::ColumnCount - 1));
    }
    QItemSelectionModel* model = m_pTable->selectionModel();
    if (nFirst >= 0) model->setCurrentIndex(m_pModel->index(nFirst, 0), QItemSelectionModel::NoUpdate);
    model->select(selection, QItemSelectionModel::ClearAndSelect);
}

// Laying out the rows anew loses the selection and may move combatants, so the selection and the
// current row are noted as ids before Refresh and looked up after it. A combatant that moves from
// row 3 to row 1 stays selected there; a removed one drops out. SelectIds makes its first id
// current, hence the second setCurrentIndex.
void EncounterWindow::Changed() {
    const std::vector<int> selected = SelectedIds();
    const int nCurrent = m_pModel->IdAt(m_pTable->currentIndex().row());
    m_pModel->Refresh();
    SelectIds(selected);
    if (const int nRow = m_pModel->RowOf(nCurrent); nRow >= 0)
        m_pTable->selectionModel()->setCurrentIndex(m_pModel->index(nRow, 0), QItemSelectionModel::NoUpdate);
    m_pTable->resizeColumnsToContents();
    setWindowTitle(Title());
    m_pStatus->setText(StatusText());
    if (QAction* undo = Action("undo")) {
        undo->setEnabled(m_encounter.CanUndo());
        undo->setText(m_encounter.CanUndo()
                          ? QStringLiteral("&Undo %1").arg(QString::fromUtf8(m_encounter.UndoText().c_str()))
                          : QStringLiteral("&Undo"));
    }
    if (QAction* redo = Action("redo")) {
        redo->setEnabled(m_encounter.CanRedo());
        redo->setText(m_encounter.CanRedo()
                          ? QStringLiteral("&Redo %1").arg(QString::fromUtf8(m_encounter.RedoText().c_str()))
                          : QStringLiteral("&Redo"));
    }
    // Every change is in the recovery file at once; a failure there is shown, never in the way.
    if (!m_bClosing && m_encounter.Revision() != m_nRecoveryRevision) {
        // m_nRecoveryRevision is the revision last dealt with. It starts at UINT64_MAX, so the
        // call from the constructor gets here too and, the encounter being empty then, takes the
        // removing branch.
        try {
            // An empty encounter has nothing to lose: no recovery file to offer after a crash.
            if (m_encounter.Combatants().empty()) {
                RemoveEncounterRecovery();
            } else {
                WriteEncounterRecovery(m_encounter.State(), m_strPath);
            }
            // Set after the write has succeeded, so a failure leaves the revisions unequal and the
            // next Changed() tries again.
            m_nRecoveryRevision = m_encounter.Revision();
        } catch (const CException& e) {
            statusBar()->showMessage(QStringLiteral("The recovery file could not be written: %1")
                                         .arg(FromCodePage(SystemNameToCp1252(e.GetErrorMessage()))));
        }
    }
}

// ---------------------------------------------------------------------------------------------------
// Typing in the table

bool EncounterWindow::eventFilter(QObject* watched, QEvent* event) {
    // Returning true keeps a key from the table, false lets the table handle it as usual. Keys
    // with Ctrl, Alt or Meta are left to the table, while Shift is not tested for, so that a
    // capital S or a plus sign can be typed.
    if (watched != m_pTable || event->type() != QEvent::KeyPress) return QMainWindow::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    const bool bTyping = !m_pEntry->text().isEmpty();
    switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Enter, Escape and Backspace act on the entry while it holds text; otherwise they
            // remain the table's own keys.
            if (!bTyping) return false;
            ApplyEntry();
            return true;
        case Qt::Key_Escape:
            if (!bTyping) return false;
            m_pEntry->clear();
            return true;
        case Qt::Key_Backspace:
            if (!bTyping) return false;
            m_pEntry->backspace();
            return true;
        default: break;
    }
    const QString text = key->text();
    // Typing s, 3 and Enter over the table builds "s3" in the entry and then applies it. setText
    // cuts the text at the entry's maximum length and leaves the cursor at the end, so a following
    // Backspace takes off the last character.
    if (text.size() == 1 && QStringLiteral("sSpP+-0123456789").contains(text[0])) {
        m_pEntry->setText(m_pEntry->text() + text);
        return true;
    }
    return false;
}

// Serves Enter in the entry and, through eventFilter, in the table. A refused text stays in place
// to be corrected; success clears it and puts the focus back on the table for the next one.
bool EncounterWindow::ApplyEntry() {
    const std::string text = m_pEntry->text().trimmed().toStdString();
    if (text.empty()) return false;
    const std::vector<int> ids = SelectedIds();
    if (ids.empty()) {
        Ask("Select the combatants first, then type the damage.", MB_OK | MB_ICONINFORMATION);
        return false;
    }
    // Damage is tried first; a text can count as a score when ParseDamageText does not take it.
    if (const std::optional<DamageOrder> order = ParseDamageText(text)) {
        std::string error;
        if (!m_encounter.Damage(ids, *order, &error)) {
            Ask(error, MB_OK | MB_ICONEXCLAMATION);
            return false;
        }
    } else if (text.size() <= 3 && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        // At most three digits get here, so the score is 0 to 999, the range the score dialog
        // allows, and std::stoi cannot overflow. Damage may go to several combatants at once, a
        // score to one.
        if (ids.size() != 1) {
            Ask("Select one combatant to type its score.", MB_OK | MB_ICONINFORMATION);
            return false;
        }
        m_encounter.SetScore(ids.front(), std::stoi(text));
    } else {
        Ask("\"" + text +
                "\" is neither damage nor a score. Type s3 for 3 stun, p2 for 2 physical, -p1 to heal 1 "
                "physical, or a score such as 12; then Enter.",
            MB_OK | MB_ICONINFORMATION);
        return false;
    }
    m_pEntry->clear();
    Changed();
    m_pTable->setFocus();
    return true;
}

// Serves the one-box commands, where a negative nBoxes heals, such as -1 for "Heal 1 Stun". The
// selected combatants go to the model in one call; when it refuses, its message is shown and the
// window is not refreshed.
void EncounterWindow::Damage(int nTrack, int nBoxes) {
    const std::vector<int> ids = SelectedIds();
    if (ids.empty()) return;
    std::string error;
    if (!m_encounter.Damage(ids, {nTrack, nBoxes}, &error)) {
        Ask(error, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    Changed();
}

void EncounterWindow::TypeScore() {
    const std::vector<int> ids = SelectedIds();
    if (ids.size() != 1) return;
    const Combatant* c = m_encounter.Find(ids.front());
    bool bOk = false;
    const int nScore =
        QInputDialog::getInt(this, QStringLiteral("Type Score"),
                             QStringLiteral("Initiative of %1:").arg(QString::fromUtf8(c->strName.c_str())),
                             c->init.nScore, 0, 999, 1, &bOk);
    if (!bOk) return;
    m_encounter.SetScore(ids.front(), nScore);
    Changed();
}

// ---------------------------------------------------------------------------------------------------
// Combatants

void EncounterWindow::AddCharacters(const std::vector<CPath>& files, int nCopies) {
    std::vector<std::string> errors;
    // Without a number of copies the files go to AddFiles, which returns the messages itself.
    // Otherwise they are loaded here: two files with nCopies 3 make two AddCopies calls for three
    // copies each.
    if (nCopies <= 0) {
        errors = m_encounter.AddFiles(files);
    } else {
        for (const CPath& path : files) {
            // The try is inside the loop, so an unreadable file adds a line to the message and the
            // next one is still loaded. The memory exception is caught ahead of CException and
            // passed on, not listed as a fault of the file.
            try {
                CNPC npc;
                LoadNpcFile(path, npc);
                m_encounter.AddCopies(npc, nCopies);
            } catch (const CMemoryException&) {
                throw;
            } catch (const CException& e) {
                errors.push_back(e.GetErrorMessage());
            }
        }
    }
    Changed();
    if (!errors.empty()) Ask("These could not be read and are left out:" + Joined(errors), MB_OK | MB_ICONEXCLAMATION);
}

void EncounterWindow::AddCharacterFile() {
    CPath path;
    if (AskFile(true, "npc", "", kCharacterFilter, path)) AddCharacters({path}, 0);
}

void EncounterWindow::AddCopiesOfSelection() {
    const std::vector<int> ids = SelectedIds();
    if (ids.empty()) return;
    const Combatant* first = m_encounter.Find(ids.front());
    bool bOk = false;
    const int nCount = QInputDialog::getInt(
        this, QStringLiteral("Add Copies"),
        ids.size() == 1 ? QStringLiteral("How many copies of %1?").arg(QString::fromUtf8(first->strName.c_str()))
                        : QStringLiteral("How many copies of each of the %1 selected?").arg(ids.size()),
        2, 1, 100, 1, &bOk);
    if (!bOk) return;
    // The records are gathered before the first copy is added, so no pointer from Find is used
    // once the encounter has begun to change, and the shared pointers keep the records alive
    // meanwhile.
    std::vector<std::shared_ptr<const CNPC>> records;
    for (const int nId : ids) records.push_back(m_encounter.Find(nId)->pRecord);
    for (const auto& pRecord : records) m_encounter.AddCopies(*pRecord, nCount);
    Changed();
}

void EncounterWindow::AddPlayer() {
    QDialog dialog(this);
    dialog.setWindowTitle(QStringLiteral("Add Player Character"));
    auto* form = new QFormLayout(&dialog);
    auto* name = new QLineEdit(&dialog);
    name->setObjectName(QStringLiteral("playerName"));
    auto* score = new QSpinBox(&dialog);
    score->setRange(0, 999);
    auto* reaction = new QSpinBox(&dialog);
    reaction->setRange(0, 99);
    auto* dice = new QSpinBox(&dialog);
    dice->setRange(0, 99);
    form->addRow(QStringLiteral("&Name:"), name);
    form->addRow(QStringLiteral("&Score:"), score);
    form->addRow(QStringLiteral("&Reaction (for ties):"), reaction);
    form->addRow(QStringLiteral("&Dice (for ties):"), dice);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    form->addRow(buttons);
    // OK with a blank name does nothing, so the dialog stays open until there is a name or it is
    // cancelled. The lambda may hold references to locals, because exec() below does not return
    // until the dialog is done.
    connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
        if (!name->text().trimmed().isEmpty()) dialog.accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    if (dialog.exec() != QDialog::Accepted) return;
    m_encounter.AddPlayer(name->text().trimmed().toStdString(), score->value(), reaction->value(), dice->value());
    Changed();
}

void EncounterWindow::RemoveSelection() {
    const std::vector<int> ids = SelectedIds();
    if (ids.empty()) return;
    // One call removes the whole selection. When no combatant is left, Changed() also removes the
    // recovery file.
    m_encounter.Remove(ids);
    Changed();
}

// ---------------------------------------------------------------------------------------------------
// The window

void EncounterWindow::closeEvent(QCloseEvent* event) {
    // When the person cancels, the event is ignored and the window stays open with its recovery
    // file untouched.
    if (!AskToSave()) {
        event->ignore();
        return;
    }
    // Set before the recovery file is removed, so that a later Changed() cannot write it again.
    // The base class then accepts the close, and WA_DeleteOnClose has the window deleted.
    m_bClosing = true;
    RemoveEncounterRecovery();
    SaveSettings();
    QMainWindow::closeEvent(event);
}

void EncounterWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void EncounterWindow::dropEvent(QDropEvent* event) {
    std::vector<CPath> characters;
    // An encounter file wins over characters: dropping a.npc, b.encounter and c.npc opens b and
    // adds no character. Other local files count as characters whatever their ending, and
    // AddCharacters names those that cannot be read. URLs that are not local files are passed
    // over.
    for (const QUrl& url : event->mimeData()->urls()) {
        if (!url.isLocalFile()) continue;
        const QString path = url.toLocalFile();
        if (path.endsWith(QStringLiteral(".encounter"), Qt::CaseInsensitive)) {
            OpenFile(PathToPlatform(path));
            return;
        }
        characters.push_back(PathToPlatform(path));
    }
    if (!characters.empty()) AddCharacters(characters, 0);
    event->acceptProposedAction();
}

void EncounterWindow::LoadSettings() {
    CRegistrySession session;
    CRegSettings settings(kEncounterKey, HKEY_CURRENT_USER);
    // A value that is not there is on (a failed read gives 0).
    int nPasses = 1;
    int nRollAgain = 1;
    if (!settings.ReadInt(kEncounterPassesName, nPasses)) nPasses = 1;
    if (!settings.ReadInt(kEncounterRollAgainName, nRollAgain)) nRollAgain = 1;
    {
        // The blockers hold back toggled, which would run takeOptions halfway through: ticking
        // Passes while Roll Again is still unticked would store 0 for Roll Again. The options are
        // therefore given to the model directly below.
        const QSignalBlocker a(Action("passes"));
        const QSignalBlocker b(Action("rollAgain"));
        Action("passes")->setChecked(nPasses != 0);
        Action("rollAgain")->setChecked(nRollAgain != 0);
    }
    m_encounter.SetOptions({nPasses != 0, nRollAgain != 0});
    POINT pt;
    int nWidth = 0;
    int nHeight = 0;
    // The stored place and size count together or not at all: one missing value, or a side not
    // above the minimum, gives the default size and sets no position. pt has no value until
    // ReadPoint succeeds, so that call has to stay in the condition.
    if (settings.ReadPoint(kEncounterGeometryName, pt) && settings.ReadInt(kEncounterWidthName, nWidth) &&
        settings.ReadInt(kEncounterHeightName, nHeight) && nWidth > kEncounterMinimumSide &&
        nHeight > kEncounterMinimumSide) {
        resize(nWidth, nHeight);
        move(pt.x, pt.y);
    } else {
        resize(kEncounterDefaultWidth, kEncounterDefaultHeight);
    }
}

void EncounterWindow::SaveSettings() {
    // A minimized window stores nothing, so the place and size stored earlier remain.
    if (isMinimized()) return;
    CRegistrySession session;
    CRegSettings settings(kEncounterKey, HKEY_CURRENT_USER);
    // x() and y() give the corner of the frame, as move() takes it, while width() and height()
    // leave the frame out, as resize() does, so the values fit the calls in LoadSettings.
    settings.WritePoint(kEncounterGeometryName, POINT{x(), y()});
    settings.WriteInt(kEncounterWidthName, width());
    settings.WriteInt(kEncounterHeightName, height());
}

}  // namespace folkrin_qt
