/*
 * Puts the folder's characters on the screen: the loader reads files and hands rows to m_model,
 * LibraryTableModel shows that model in the table, and the status line is rebuilt from both.
 * OpenFolder sets the model's folder first, because watching and reading take it from there;
 * batches then arrive in TakeBatch until ReadingFinished. Later changes come from the folder
 * watcher or the poll timer, go through Rescan and return in TakeChanges. Row numbers hold only
 * until the next change, so commands turn them into paths before they act. Calls into the rest of
 * the program run through Guarded, so that their boxes open over this window.
 */
#include "qt/library/library_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileSystemWatcher>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "app/encounter_host.h"
#include "app/library_host.h"
#include "app/main_frame.h"
#include "app/print_host.h"
#include "platform/base/system.h"
#include "settings/regsettings.h"
#include "settings/settings_keys.h"
#include "format/npc_lines.h"
#include "model/npc_file.h"
#include "library/columns.h"
#include "library/library_row.h"
#include "platform/base/codepage.h"
#include "platform/base/exceptions.h"
#include "platform/base/file.h"
#include "platform/ui/desktop.h"
#include "platform/ui/dispatch.h"
#include "platform/ui/winapp.h"
#include "qt/library/library_table_model.h"
#include "qt/platform/qt_desktop.h"
#include "qt/platform/text.h"
#include "qt/platform/top_windows.h"

namespace folkrin_qt {

namespace {

// Null when the desktop in place is not the Qt one, so callers test the result before using it.
QtDesktop* Desktop() { return dynamic_cast<QtDesktop*>(&*AfxGetDesktop()); }

// How often the folder is looked at for changes: every second, a look taking at most a twentieth of
// the time between two, and never less often than this.
constexpr qint64 kPollMs = 1000;
// This bound wins over the twentieth: from a look of 85 ms on (20 * 85 = 1700) the wait grows no
// further.
constexpr qint64 kMostPollMs = 1700;

}  // namespace

// ---------------------------------------------------------------------------------------------------
LibraryWindow::LibraryWindow()
    : m_pTableModel(new LibraryTableModel(m_model, this)),
      m_pTable(new QTableView),
      m_pFilter(new QLineEdit),
      m_pStatus(new QLabel),
      m_pProgress(new QProgressBar),
      m_pWatcher(new QFileSystemWatcher(this)),
      m_pRescanTimer(new QTimer(this)),
      m_pPollTimer(new QTimer(this)) {
    setObjectName(QStringLiteral("library"));
    setWindowTitle(QStringLiteral("Library"));
    // Closing only hides the window: the rows, the filter and the selection are still there when
    // it is shown again.
    setAttribute(Qt::WA_DeleteOnClose, false);

    // The table, the filter box, the status label and the progress bar were made without a parent.
    // The layouts and the status bar take them over here, and Qt then deletes them with the
    // window.
    auto* central = new QWidget;
    auto* layout = new QVBoxLayout(central);
    // Its letter is one no menu title uses: Alt+F opens the File menu.
    auto* filterLabel = new QLabel(QStringLiteral("Fi&lter:"));
    filterLabel->setObjectName(QStringLiteral("filterLabel"));
    // The buddy is what the letter in the label acts on: Alt+L moves the focus to the filter box.
    filterLabel->setBuddy(m_pFilter);
    m_pFilter->setObjectName(QStringLiteral("filter"));
    m_pFilter->setPlaceholderText(QStringLiteral("Any text of the characters, lists included"));
    m_pFilter->setClearButtonEnabled(true);
    auto* filterRow = new QHBoxLayout;
    filterRow->addWidget(filterLabel);
    filterRow->addWidget(m_pFilter, 1);
    layout->addLayout(filterRow);
    m_pTable->setObjectName(QStringLiteral("table"));
    m_pTable->setModel(m_pTableModel);
    m_pTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pTable->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_pTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pTable->setSortingEnabled(true);
    // Gives the table a definite order to start with; LoadSettings puts the remembered sort in its
    // place when there is one.
    m_pTable->sortByColumn(0, Qt::AscendingOrder);
    m_pTable->verticalHeader()->hide();
    m_pTable->verticalHeader()->setDefaultSectionSize(m_pTable->fontMetrics().height() + 6);
    // The columns stand in the order of m_model.GetColumns(), which is also what SaveSettings
    // writes. A header dragged by hand would be known to neither.
    m_pTable->horizontalHeader()->setSectionsMovable(false);
    m_pTable->horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    m_pTable->setWordWrap(false);
    m_pTable->setItemDelegate(new MonitorBoxesDelegate(m_pTable));
    layout->addWidget(m_pTable, 1);
    setCentralWidget(central);
    QWidget::setTabOrder(m_pFilter, m_pTable);

    m_pStatus->setObjectName(QStringLiteral("status"));
    m_pProgress->setObjectName(QStringLiteral("progress"));
    m_pProgress->setMaximumWidth(200);
    m_pProgress->hide();
    statusBar()->addWidget(m_pStatus, 1);
    statusBar()->addPermanentWidget(m_pProgress);

    // Runs on each change of the text, not on Enter. The status follows at once because its counts
    // depend on the rows the filter leaves.
    connect(m_pFilter, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_model.SetFilter(text.toUtf8().toStdString());
        UpdateStatus();
    });
    // Enter and double-click open the row.
    connect(m_pTable, &QAbstractItemView::activated, this, [this](const QModelIndex& index) { EditRow(index.row()); });
    connect(m_pTable->horizontalHeader(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { m_pColumnsMenu->popup(m_pTable->horizontalHeader()->mapToGlobal(pos)); });

    // A file rewritten in place changes no folder, and a folder renamed away or replaced is not seen
    // by its own watch: the folder is looked at again every second while the window is shown (less
    // often for a folder whose look takes long, within 2 s of a change still).
    m_pPollTimer->setInterval(kPollMs);
    // A hidden window is not polled, and a tick that falls into a reading or a look still running
    // is dropped: the next tick comes soon enough.
    connect(m_pPollTimer, &QTimer::timeout, this, [this] {
        if (isVisible() && !m_loader.IsBusy()) Rescan();
    });
    m_pPollTimer->start();
    m_pRescanTimer->setSingleShot(true);
    m_pRescanTimer->setInterval(150);
    connect(m_pRescanTimer, &QTimer::timeout, this, &LibraryWindow::Rescan);
    connect(m_pWatcher, &QFileSystemWatcher::directoryChanged, this, [this] { ScheduleRescan(); });
    connect(&m_loader, &LibraryLoader::rowsRead, this, &LibraryWindow::TakeBatch);
    connect(&m_loader, &LibraryLoader::finished, this, &LibraryWindow::ReadingFinished);
    connect(&m_loader, &LibraryLoader::changed, this, &LibraryWindow::TakeChanges);
    connect(&m_loader, &LibraryLoader::rescanDue, this, &LibraryWindow::ScheduleRescan);
    // Rows too large to keep are searched in their files by the loader, so that the filter answers
    // at once; each such row is shown when its file has said so.
    m_model.SetFileSearch(&m_loader);
    connect(&m_loader, &LibraryLoader::fileSearched, this, [this](quint64 nTicket, bool bMatches) {
        m_model.TakeFileMatch(nTicket, bMatches);
        UpdateStatus();
    });
    // The message is stored before UpdateStatus runs, which shows it instead of the counts. It
    // stays until a reading starts or finishes, as both set m_strReadError anew.
    connect(&m_loader, &LibraryLoader::folderGone, this, [this](const QString& message) {
        m_model.Clear();
        m_strReadError = message;
        WatchFolders();
        UpdateStatus();
    });
    connect(&m_loader, &LibraryLoader::folderReplaced, this, [this] {
        m_model.SetFolder(m_model.GetFolder());
        WatchFolders();
        StartReading();
    });

    // The order matters: LoadSettings may change the columns, and FitColumns sets the widths by
    // position among the columns shown.
    BuildMenus();
    LoadSettings();
    FitColumns();
    UpdateStatus();
}

LibraryWindow::~LibraryWindow() {
    // The loader stops first, so that no more rows are on their way while the parts are taken
    // down. The model then lets go of the loader, which is declared after it and therefore
    // destroyed before it.
    m_loader.Stop();
    m_model.SetFileSearch(nullptr);
    // The view and its model go before the rows they show (members go before the widget's children).
    m_pTable->setModel(nullptr);
    // Left to Qt, the table model would be deleted as a child of the window, after m_model, to
    // which it was given a reference, is gone.
    delete m_pTableModel;
    m_pTableModel = nullptr;
}

void LibraryWindow::BuildMenus() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("fileMenu"));
    QAction* open = file->addAction(QStringLiteral("&Open Folder..."), this, &LibraryWindow::ChooseFolder);
    open->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    // Takes the current row, the one with the focus frame, even when several rows are selected.
    // OpenRow checks the number again.
    QAction* character = file->addAction(QStringLiteral("Open &Character"), this, [this] {
        const QModelIndex current = m_pTable->currentIndex();
        if (current.isValid()) OpenRow(current.row());
    });
    character->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return));
    QAction* exportLines =
        file->addAction(QStringLiteral("&Export Selection..."), this, &LibraryWindow::ExportSelection);
    exportLines->setObjectName(QStringLiteral("export"));
    exportLines->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    // Printing the selection, when the front end prints: the dialogs offer the layout (a roster first).
    QAction* print = file->addAction(QStringLiteral("&Print Selection..."), this, [this] { PrintSelection(false); });
    print->setObjectName(QStringLiteral("print"));
    print->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    QAction* preview =
        file->addAction(QStringLiteral("Print Pre&view of Selection..."), this, [this] { PrintSelection(true); });
    preview->setObjectName(QStringLiteral("printPreview"));
    QMenu* pdf = file->addMenu(QStringLiteral("Export Selection as P&DF"));
    const std::pair<const char*, PrintLayoutKind> layouts[] = {{"&Roster...", PrintLayoutKind::Roster},
                                                               {"&Cards...", PrintLayoutKind::Cards},
                                                               {"&Sheet per Character...", PrintLayoutKind::Sheet}};
    for (const auto& [text, kind] : layouts) {
        // The capture is written kind = kind because a structured binding cannot be captured by
        // its bare name before C++20. Each action keeps its own layout.
        QAction* action =
            pdf->addAction(QString::fromUtf8(text), this, [this, kind = kind] { ExportSelectionPdf(kind); });
        action->setObjectName(QStringLiteral("exportPdf%1").arg(static_cast<int>(kind)));
    }
    // The print host is looked up once, while the menus are built. One set later would not enable
    // these entries, so it has to be in place before the window is made.
    for (QAction* action : {print, preview, pdf->menuAction()}) action->setEnabled(AfxGetPrintHost() != nullptr);
    QAction* reload = file->addAction(QStringLiteral("&Reload"), this, &LibraryWindow::Reload);
    reload->setShortcut(QKeySequence(Qt::Key_F5));
    file->addSeparator();
    QAction* close = file->addAction(QStringLiteral("&Close"), this, &QWidget::close);
    close->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
    BuildCommandMenus(file);

    QMenu* view = menuBar()->addMenu(QStringLiteral("&View"));
    QAction* find = view->addAction(QStringLiteral("&Find"), this, [this] {
        m_pFilter->setFocus(Qt::ShortcutFocusReason);
        m_pFilter->selectAll();
    });
    find->setObjectName(QStringLiteral("find"));
    find->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    m_pColumnsMenu = view->addMenu(QStringLiteral("&Columns"));
    m_pColumnsMenu->setObjectName(QStringLiteral("columns"));
    for (const ColumnInfo& info : LibraryColumns()) {
        QAction* action = m_pColumnsMenu->addAction(QString::fromUtf8(info.pszTitle));
        // The key in the object name is how the menu finds the column again: "column-" has seven
        // characters, and the handler below cuts them off with mid(7). Change the two together.
        action->setObjectName(QStringLiteral("column-%1").arg(QString::fromUtf8(info.pszKey)));
        action->setCheckable(true);
        const ColumnId id = info.id;
        connect(action, &QAction::toggled, this, [this, id](bool bShown) { SetColumnShown(id, bShown); });
    }
    // The check marks are set when the menu opens, so they follow the model's columns however
    // those were changed, for example by LoadSettings.
    connect(m_pColumnsMenu, &QMenu::aboutToShow, this, [this] {
        const std::vector<ColumnId>& shown = m_model.GetColumns();
        for (QAction* action : m_pColumnsMenu->actions()) {
            // Without the blocker setChecked would emit toggled, and SetColumnShown would run as
            // if the person had clicked.
            const QSignalBlocker blocker(action);
            const auto id = FindColumn(action->objectName().mid(7).toStdString());
            const bool bShown = id && std::find(shown.begin(), shown.end(), *id) != shown.end();
            action->setChecked(bShown);
            // The last column shown stays.
            action->setEnabled(!(bShown && shown.size() == 1));
        }
    });

    // The chosen characters go into the Encounter window (a new one when none is open).
    QMenu* encounter = menuBar()->addMenu(QStringLiteral("E&ncounter"));
    // Shared by both entries, which copy it into their own lambdas because this local is gone when
    // BuildMenus returns. It stops without a message of its own when no row is chosen, as
    // ChosenFiles has already told the person.
    auto addToEncounter = [this](bool bCopies) {
        CEncounterHost* pHost = AfxGetEncounterHost();
        if (!pHost) return;
        std::vector<CPath> files;
        for (const auto& file : ChosenFiles("add to the encounter")) files.push_back(file.first);
        if (files.empty()) return;
        // The count stays 0 for Add Selection, which tells it apart from Add Copies, where the
        // dialog gives 1 to 100.
        int nCopies = 0;
        if (bCopies) {
            bool bOk = false;
            // The box starts at 2. When it is cancelled a number is returned all the same, so bOk
            // decides and not the value.
            nCopies = QInputDialog::getInt(this, QStringLiteral("Add Copies"),
                                           QStringLiteral("How many copies of each character?"), 2, 1, 100, 1, &bOk);
            if (!bOk) return;
        }
        Guarded([&] { pHost->AddToEncounter(files, nCopies); });
    };
    QAction* addSelection =
        encounter->addAction(QStringLiteral("&Add Selection"), this, [addToEncounter] { addToEncounter(false); });
    addSelection->setObjectName(QStringLiteral("encounterAdd"));
    addSelection->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A));
    QAction* addCopies =
        encounter->addAction(QStringLiteral("Add &Copies..."), this, [addToEncounter] { addToEncounter(true); });
    addCopies->setObjectName(QStringLiteral("encounterCopies"));
    // As with printing, this is decided once while the menus are built; the command asks for the
    // host again when it runs.
    for (QAction* action : {addSelection, addCopies}) action->setEnabled(AfxGetEncounterHost() != nullptr);
}

void LibraryWindow::FitColumns() {
    // Widths from the titles and the kind of column, not from the rows: a large folder is not
    // measured row by row.
    const QFontMetrics fm(m_pTable->font());
    const std::vector<ColumnId>& shown = m_model.GetColumns();
    for (size_t i = 0; i < shown.size(); ++i) {
        const ColumnInfo& info = GetColumnInfo(shown[i]);
        // The title sets the least width and the cases below can only raise it. A number column
        // with a title of 40 pixels starts at 68; if four digits take 32, they ask for 52, and 68
        // stays.
        int width = fm.horizontalAdvance(QString::fromUtf8(info.pszTitle)) + 28;
        // Tested ahead of the number kind, so that the boxes drawn in these two columns decide the
        // width whatever their kind is.
        if (info.id == ColumnId::physical || info.id == ColumnId::stun)
            width = std::max(width, MonitorBoxesDelegate::CellWidth(fm));
        else if (info.kind == ColumnKind::number)
            width = std::max(width, fm.horizontalAdvance(QStringLiteral("0000")) + 20);
        else if (info.id == ColumnId::file)
            width = std::max(width, fm.horizontalAdvance(QStringLiteral("m")) * 22);
        else if (info.id == ColumnId::modified)
            width = std::max(width, fm.horizontalAdvance(QStringLiteral("2026-12-22 10:00:00")) + 16);
        else if (info.id == ColumnId::archetype || info.id == ColumnId::race)
            width = std::max(width, fm.horizontalAdvance(QStringLiteral("m")) * 6);
        else
            width = std::max(width, fm.horizontalAdvance(QStringLiteral("m")) * 11);
        // All columns shown are set, so a width dragged by hand is lost when a column is shown or
        // hidden.
        m_pTable->setColumnWidth(static_cast<int>(i), width);
    }
}

void LibraryWindow::SetColumnShown(ColumnId id, bool bShown) {
    // Works on a copy: the model gets the new list in one step, and only when something has
    // changed.
    std::vector<ColumnId> columns = m_model.GetColumns();
    const auto it = std::find(columns.begin(), columns.end(), id);
    if (bShown && it == columns.end()) {
        // In the order of the table of columns.
        std::vector<ColumnId> ordered;
        // A column comes back to its place in the table of columns, not at the end. With A, B, C,
        // D in that table and A, D shown, adding C gives A, C, D.
        for (const ColumnInfo& info : LibraryColumns())
            if (info.id == id || std::find(columns.begin(), columns.end(), info.id) != columns.end())
                ordered.push_back(info.id);
        columns = ordered;
    } else if (!bShown && it != columns.end() && columns.size() > 1) {
        columns.erase(it);
    } else {
        // Reached when the column already is as asked, or is the last one shown. Nothing is fitted
        // or saved then.
        return;
    }
    m_model.SetColumns(columns);
    FitColumns();
    // The header shows the model's sort again.
    const auto& shown = m_model.GetColumns();
    // The header wants a position among the columns shown, and that may have moved. The sort
    // column can also be hidden: the rows stay sorted by it, and -1 takes the arrow away.
    const auto sortAt = std::find(shown.begin(), shown.end(), m_model.GetSortColumn());
    // The view sorts when the header reports a new indicator. Here only the arrow has to catch up
    // with the model, so the signal is held back.
    const QSignalBlocker blocker(m_pTable->horizontalHeader());
    if (sortAt != shown.end())
        m_pTable->horizontalHeader()->setSortIndicator(
            static_cast<int>(sortAt - shown.begin()),
            m_model.IsSortAscending() ? Qt::AscendingOrder : Qt::DescendingOrder);
    else
        m_pTable->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    SaveSettings();
}

// ---------------------------------------------------------------------------------------------------
// Reading

void LibraryWindow::OpenFolder(const CPath& chosen) {
    // Slashes at the end are dropped, so that one folder is always remembered and shown in one
    // form: "/a/b//" becomes "/a/b". The size test keeps "/" itself.
    CString folder = chosen.Native();
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    // The reading of the former folder ends before the model takes the new one, so that its rows
    // are not put among the new folder's.
    m_loader.Stop();
    m_model.SetFolder(CPath::FromSystem(folder));
    setWindowTitle(QStringLiteral("Library - %1").arg(PathFromPlatform(m_model.GetFolder())));
    CRegSettings(kLibraryKey, HKEY_CURRENT_USER).WriteString(kLibraryFolderName, folder);
    WatchFolders();
    StartReading();
}

void LibraryWindow::StartReading() {
    m_nRead = 0;
    m_nTotal = 0;
    m_strReadError.clear();
    m_readTimer.start();
    // A range of 0 to 0 makes Qt show a busy bar without a percentage; TakeBatch sets the real
    // range once the total is known.
    m_pProgress->setRange(0, 0);
    m_pProgress->show();
    // Started ahead of UpdateStatus, which asks the loader whether it is reading to choose its
    // text.
    m_loader.Read(m_model.GetFolder());
    UpdateStatus();
}

void LibraryWindow::TakeBatch(const LibraryRowBatch& rows, int nRead, int nTotal) {
    m_nRead = nRead;
    m_nTotal = nTotal;
    // The rows may be moved out of the batch here, so nothing after this line may look at them.
    if (!rows->empty()) m_model.PutRows(std::move(*rows));
    // At least 1, because a total of 0 would turn the bar back into the busy one.
    m_pProgress->setRange(0, std::max(1, nTotal));
    m_pProgress->setValue(nRead);
    UpdateStatus();
}

void LibraryWindow::ReadingFinished(const QString& strError) {
    m_strReadError = strError;
    m_pProgress->hide();
    UpdateStatus();
    // The time is taken before the selection is restored and readingDone is emitted, so that it
    // covers the reading alone and a receiver of the signal finds the new value in ReadingMs.
    m_nReadingMs = m_readTimer.elapsed();
    RestoreSelection();
    emit readingDone();
}

void LibraryWindow::Reload() {
    if (m_model.GetFolder().empty()) return;
    // The rows chosen are chosen again once the folder has been read.
    m_keepSelected.clear();
    m_keepCurrent = CPath();
    // Paths are kept and not row numbers, as the same file can stand in another row after the
    // reading.
    for (const QModelIndex& index : m_pTable->selectionModel()->selectedRows())
        m_keepSelected.push_back(m_model.RowAt(index.row()).entry.strRelPath);
    // Kept apart from the selection, because the current row need not be one of the selected ones.
    if (const QModelIndex current = m_pTable->currentIndex(); current.isValid())
        m_keepCurrent = m_model.RowAt(current.row()).entry.strRelPath;
    OpenFolder(CPath(m_model.GetFolder()));
}

void LibraryWindow::RestoreSelection() {
    if (m_keepSelected.empty() && m_keepCurrent.empty()) return;
    // A file that is gone, or that the filter hides, has no row (FindRow gives a negative number)
    // and is left out silently.
    QItemSelection selection;
    for (const CPath& rel : m_keepSelected)
        if (const int row = m_model.FindRow(rel); row >= 0)
            selection.select(m_pTableModel->index(row, 0), m_pTableModel->index(row, 0));
    // The current row is set with NoUpdate, so that only the select call below changes the
    // selection. That call names just column 0 of each row, and the Rows flag widens it to the
    // whole row.
    if (const int row = m_keepCurrent.empty() ? -1 : m_model.FindRow(m_keepCurrent); row >= 0)
        m_pTable->selectionModel()->setCurrentIndex(m_pTableModel->index(row, 0), QItemSelectionModel::NoUpdate);
    m_pTable->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // Used once: a later reading must not bring this selection back.
    m_keepSelected.clear();
    m_keepCurrent = CPath();
}

void LibraryWindow::ScheduleRescan() {
    if (m_model.GetFolder().empty()) return;
    // Starting a timer that already runs starts it over, so a burst of changes leads to one look,
    // 150 ms after the last of them. Signals at 0, 100 and 200 ms give a single look at 350 ms.
    m_pRescanTimer->start();
}

void LibraryWindow::Rescan() {
    if (m_model.GetFolder().empty()) return;
    // The loader is given the entries the model has now and answers through its changed signal,
    // which ends in TakeChanges.
    m_loader.Rescan(m_model.Entries());
}

void LibraryWindow::TakeChanges(const LibraryUpdates& updates) {
    // The next wait is twenty times the last look, within the two bounds: 10 ms gives 200 and is
    // raised to 1000, 60 ms gives 1200, 100 ms gives 2000 and is cut to 1700.
    m_pPollTimer->setInterval(static_cast<int>(std::clamp<qint64>(20 * m_loader.LastRescanMs(), kPollMs, kMostPollMs)));
    if (!updates->empty()) m_model.Apply(*updates);
    // Comes after Apply, as the rows of new files have to be in the model before they can be
    // selected.
    SelectShownFiles();
    WatchFolders();  // new subfolders are watched too
    UpdateStatus();
}

void LibraryWindow::WatchFolders() {
    // The watches are dropped and set anew rather than compared. The tests for an empty list are
    // there because Qt prints a warning when it is asked to remove or add no paths.
    if (!m_pWatcher->directories().isEmpty()) m_pWatcher->removePaths(m_pWatcher->directories());
    if (m_model.GetFolder().empty()) return;
    QStringList folders;
    try {
        for (const CPath& folder : ListFolders(m_model.GetFolder())) folders << PathFromPlatform(folder);
    } catch (const CException&) {
        // When the folders cannot be listed nothing is watched for now; the poll timer goes on
        // looking, and the next TakeChanges tries again.
        return;
    }
    if (!folders.isEmpty()) m_pWatcher->addPaths(folders);
}

void LibraryWindow::Guarded(const std::function<void()>& call) {
    QtDesktop* desktop = Desktop();
    if (!desktop) {
        // Without the Qt desktop there is no dialog host to set, so the call simply runs.
        call();
        return;
    }
    // The boxes and file dialogs of the call open over the Library.
    QWidget* const before = desktop->DialogHost();
    desktop->SetDialogHost(this);
    desktop->Forward([&] {
        call();
        return TRUE;
    });
    // Puts back the host found at the start, not null, so that a Guarded call inside another
    // leaves the outer one's boxes over the right window.
    desktop->SetDialogHost(before);
}

QString LibraryWindow::StatusText() const { return m_pStatus->text(); }

void LibraryWindow::UpdateStatus() {
    QString text;
    const QLocale locale;
    // The order of the cases is their rank: no folder comes before an error, an error before a
    // reading under way, and the counts are shown only when none of these holds.
    if (m_model.GetFolder().empty()) {
        text = QStringLiteral("No folder open: File > Open Folder... (Ctrl+O)");
    } else if (!m_strReadError.isEmpty()) {
        text = m_strReadError;
    } else if (m_loader.IsReading()) {
        // The total is 0 from StartReading until the first batch brings one, and until then there
        // is no number to show.
        text = m_nTotal > 0
            ? QStringLiteral("Reading %1 of %2 characters...").arg(locale.toString(m_nRead), locale.toString(m_nTotal))
            : QStringLiteral("Looking for characters...");
    } else {
        // Files that cannot be read are no characters: they are counted apart, with a filter too.
        const int nDamaged = m_model.DamagedCount();
        const int nCharacters = m_model.TotalCount() - nDamaged;
        // Equal counts mean that no row is hidden, which is also so when the filter has text that
        // every row matches. With 12 files, 2 of them damaged, the text is "10 characters, 2
        // unreadable".
        if (m_model.RowCount() == m_model.TotalCount()) {
            text = nCharacters == 1 ? QStringLiteral("1 character")
                                    : QStringLiteral("%1 characters").arg(locale.toString(nCharacters));
            if (nDamaged > 0) text += QStringLiteral(", %1 unreadable").arg(locale.toString(nDamaged));
        } else {
            int nDamagedShown = 0;
            // Damaged rows among those shown are counted by walking them, and only while the
            // filter hides something. If 5 of the 12 files are shown and 1 of the 5 is damaged,
            // the text says 4 of 10 characters and 1 of 2 unreadable files.
            for (int i = 0; i < m_model.RowCount(); ++i) nDamagedShown += m_model.RowAt(i).IsDamaged() ? 1 : 0;
            const int nCharactersShown = m_model.RowCount() - nDamagedShown;
            text = nDamagedShown == 0
                ? QStringLiteral("%1 of %2 characters match the filter")
                      .arg(locale.toString(nCharactersShown), locale.toString(nCharacters))
                : QStringLiteral("%1 of %2 characters and %3 of %4 unreadable files match the filter")
                      .arg(locale.toString(nCharactersShown), locale.toString(nCharacters),
                           locale.toString(nDamagedShown), locale.toString(nDamaged));
        }
    }
    m_pStatus->setText(text);
}

// ---------------------------------------------------------------------------------------------------

void LibraryWindow::OpenRow(int nRow) {
    // The number counts the rows the filter leaves, not all files, so one kept from before a
    // change can be out of range; it is then ignored.
    if (nRow < 0 || nRow >= m_model.RowCount() || !m_pMain) return;
    // The path is taken as a copy before the call, since saving and opening can run dialogs during
    // which the rows change.
    const CPath path = m_model.PathOf(m_model.RowAt(nRow));
    CNPCMainFrame* pMain = m_pMain;
    // The main window asks to save first and shows any error itself.
    Guarded([pMain, path] { pMain->OpenCharacter(path); });
    // Done whatever came of the opening: its result is not asked for, and the main window comes to
    // the front also when the person declined.
    RaiseMainWindow();
}

void LibraryWindow::RaiseMainWindow() {
    if (!m_pMain) return;
    // The main window is known here by its handle only, and the Qt desktop finds the widget for
    // it. When either is lacking, nothing is raised.
    if (QtDesktop* desktop = Desktop())
        if (TopWindow* main = desktop->WindowOf(m_pMain->GetSafeHwnd())) {
            // Raising brings the window above the others; activating it gives it the keyboard.
            // Neither does the other's work.
            main->raise();
            main->activateWindow();
        }
}

void LibraryWindow::ChooseFolder() {
    const QString start = m_model.GetFolder().empty() ? QString() : PathFromPlatform(m_model.GetFolder());
    const QString folder = QFileDialog::getExistingDirectory(this, QStringLiteral("Library Folder"), start);
    // An empty name means the dialog was cancelled, and the folder now open stays.
    if (!folder.isEmpty()) OpenFolder(PathToPlatform(folder));
}

std::vector<std::pair<CPath, CPath>> LibraryWindow::ChosenFiles(const char* pszWhat) {
    std::vector<int> rows;
    for (const QModelIndex& index : m_pTable->selectionModel()->selectedRows()) rows.push_back(index.row());
    if (rows.empty() && m_pTable->currentIndex().isValid()) rows.push_back(m_pTable->currentIndex().row());
    // The selection model gives no promise of order from top to bottom. Rows picked as 5 and then
    // 2 come out as 2, 5, so that files are handled in the order seen in the table.
    std::sort(rows.begin(), rows.end());
    if (rows.empty()) {
        // The words given by the caller complete the sentence: "add to the encounter" gives
        // "Select the characters to add to the encounter first".
        Guarded([pszWhat] {
            AfxMessageBox(std::string("Select the characters to ") + pszWhat +
                              " first (Shift or Ctrl with the arrow keys or a click).",
                          MB_OK | MB_ICONINFORMATION);
        });
        return {};
    }
    // The rows as they are now: a file read meanwhile must not move the selection under the command.
    std::vector<std::pair<CPath, CPath>> files;  // full path, relative path
    for (int r : rows) files.emplace_back(m_model.PathOf(m_model.RowAt(r)), m_model.RowAt(r).entry.strRelPath);
    return files;
}

void LibraryWindow::closeEvent(QCloseEvent* event) {
    // Each closing saves, as the window is only hidden and may not be destroyed until the program
    // ends.
    SaveSettings();
    QMainWindow::closeEvent(event);
}

void LibraryWindow::LoadSettings() {
    CRegSettings settings(kLibraryKey, HKEY_CURRENT_USER);
    CString columns;
    // The columns are set before the sort arrow is placed, because the arrow goes by position
    // among them.
    if (settings.ReadString(kLibraryColumnsName, columns)) m_model.SetColumns(ColumnsFromText(columns));
    CString sort;
    int nDescending = 0;
    settings.ReadInt(kLibraryDescendingName, nDescending);
    // A sort key that FindColumn does not know leaves the model's own sort in place.
    if (settings.ReadString(kLibrarySortName, sort))
        if (const auto id = FindColumn(sort)) m_model.SortBy(*id, nDescending == 0);
    const auto& shown = m_model.GetColumns();
    const auto sortAt = std::find(shown.begin(), shown.end(), m_model.GetSortColumn());
    m_pTable->horizontalHeader()->setSortIndicator(
        sortAt == shown.end() ? -1 : static_cast<int>(sortAt - shown.begin()),
        m_model.IsSortAscending() ? Qt::AscendingOrder : Qt::DescendingOrder);
    POINT pt;
    int nWidth = 0;
    int nHeight = 0;
    // The size and place are used only when all the values are there and both sides are above the
    // minimum. Otherwise the default size is taken and the place is left to the window system; pt
    // has no value of its own and is not looked at then.
    if (settings.ReadPoint(kLibraryGeometryName, pt) && settings.ReadInt(kLibraryWidthName, nWidth) &&
        settings.ReadInt(kLibraryHeightName, nHeight) && nWidth > kLibraryMinimumSide &&
        nHeight > kLibraryMinimumSide) {
        resize(nWidth, nHeight);
        move(pt.x, pt.y);
    } else {
        resize(kLibraryDefaultWidth, kLibraryDefaultHeight);
    }
}

void LibraryWindow::SaveSettings() {
    CRegSettings settings(kLibraryKey, HKEY_CURRENT_USER);
    settings.WriteString(kLibraryColumnsName, ColumnsToText(m_model.GetColumns()));
    // Columns are stored by key and not by the number of the ColumnId, so settings still fit when
    // the enumeration changes. LoadSettings turns the key back with FindColumn.
    settings.WriteString(kLibrarySortName, GetColumnInfo(m_model.GetSortColumn()).pszKey);
    // The value stored is "descending", the reverse of what the model answers; LoadSettings turns
    // it round again.
    settings.WriteInt(kLibraryDescendingName, m_model.IsSortAscending() ? 0 : 1);
    // While the window is minimized the size and place saved before are kept.
    if (!isMinimized()) {
        // x() and y() count the window frame and width() and height() do not, which is just how
        // move() and resize() take them in LoadSettings.
        settings.WritePoint(kLibraryGeometryName, POINT{x(), y()});
        settings.WriteInt(kLibraryWidthName, width());
        settings.WriteInt(kLibraryHeightName, height());
    }
}

}  // namespace folkrin_qt
