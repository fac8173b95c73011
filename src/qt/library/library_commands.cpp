// The Library's commands on the cast: New, Duplicate, Rename, Delete, Copy and Edit, their menu
// entries and the rows' context menu. The files are written by library/cast_files (the one
// character-file helper, atomic replace); the rows then follow from the folder as it is read again.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QInputDialog>
#include <QMenu>
#include <QMenuBar>
#include <QStandardPaths>
#include <QDir>
#include <QStatusBar>
#include <QTableView>
#include <optional>
#include <set>

#include "app/main_frame.h"
#include "library/cast_files.h"
#include "library/library_row.h"
#include "platform/base/codepage.h"
#include "platform/base/exceptions.h"
#include "platform/base/system.h"
#include "platform/ui/desktop.h"
#include "platform/ui/dispatch.h"
#include "platform/ui/winapp.h"
#include "qt/library/library_table_model.h"
#include "qt/library/library_window.h"
#include "qt/platform/text.h"
#include "sheet/sheet_text.h"

namespace folkrin_qt {

namespace {

// At most this many files are named one by one in a question; beyond, their count is given.
constexpr size_t kNamedFiles = 5;
constexpr int kMostCopies = 99;

QString Ui(const CString& cp1252) { return QString::fromStdString(Cp1252ToUtf8(cp1252)); }

// Whether the desktop's trash in the user's data folder is there or can be made. Without it, Qt
// 6.4's QFile::moveToTrash takes the current folder for the trash and moves the file into a
// "files" folder there: it is only called once this is true.
bool HasTrash() {
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty()) return false;
    const QDir trash(data + QStringLiteral("/Trash"));
    return trash.mkpath(QStringLiteral("files")) && trash.mkpath(QStringLiteral("info"));
}

}  // namespace

void LibraryWindow::BuildCommandMenus(QMenu* file) {
    auto add = [this](const char* text, const char* name, const QKeySequence& key, auto slot) {
        auto* action = new QAction(QString::fromUtf8(text), this);
        action->setObjectName(QString::fromUtf8(name));
        if (!key.isEmpty()) action->setShortcut(key);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    QAction* first = file->actions().isEmpty() ? nullptr : file->actions().front();
    m_pNewAction = add("&New Character", "new", QKeySequence(Qt::CTRL | Qt::Key_N), &LibraryWindow::NewCharacter);
    // Enter and a double click edit the row (the table's activation); the entry shows the key.
    QAction* edit = add("&Edit Character\tEnter", "edit", QKeySequence(), [this] {
        if (const QModelIndex current = m_pTable->currentIndex(); current.isValid()) EditRow(current.row());
    });
    file->insertActions(first, {m_pNewAction, edit});

    QMenu* menu = menuBar()->addMenu(QStringLiteral("&Edit"));
    menu->setObjectName(QStringLiteral("editMenu"));
    menu->addAction(add("&Copy", "copy", QKeySequence(Qt::CTRL | Qt::Key_C), &LibraryWindow::CopySelection));
    menu->addSeparator();
    m_pDuplicateAction =
        add("&Duplicate...", "duplicate", QKeySequence(Qt::CTRL | Qt::Key_D), &LibraryWindow::DuplicateSelection);
    m_pRenameAction = add("&Rename...", "rename", QKeySequence(Qt::Key_F2), &LibraryWindow::RenameCurrent);
    m_pDeleteAction = add("De&lete...", "delete", QKeySequence(QKeySequence::Delete), &LibraryWindow::DeleteSelection);
    menu->addActions({m_pDuplicateAction, m_pRenameAction, m_pDeleteAction});

    // The rows' context menu: the commands that change the cast.
    m_pTable->setContextMenuPolicy(Qt::CustomContextMenu);
    m_pRowMenu = new QMenu(this);
    m_pRowMenu->setObjectName(QStringLiteral("rowMenu"));
    m_pRowMenu->addActions({m_pNewAction, m_pDuplicateAction, m_pRenameAction});
    m_pRowMenu->addSeparator();
    m_pRowMenu->addAction(m_pDeleteAction);
    connect(m_pTable, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        // A click on a row not chosen chooses it, as file managers do.
        const QModelIndex at = m_pTable->indexAt(pos);
        if (at.isValid() && !m_pTable->selectionModel()->isRowSelected(at.row(), QModelIndex()))
            m_pTable->selectRow(at.row());
        m_pRowMenu->popup(m_pTable->viewport()->mapToGlobal(pos));
    });
}

NameTaken LibraryWindow::TakenNames() const {
    auto names = std::make_shared<std::set<std::string>>();
    for (const NpcFileEntry& entry : m_model.Entries())
        if (const LibraryRow* row = m_model.FindFile(entry.strRelPath); row && !row->IsDamaged())
            names->insert(FoldText(row->strStreetName));
    return [names](const CString& name) { return names->count(FoldText(name)) != 0; };
}

void LibraryWindow::SelectWhenShown(const std::vector<CPath>& paths) {
    // The paths have the system's separators; the rows' relative paths have "/" between folders.
    const std::string folder = m_model.GetFolder().Native() + sys::kPathSeparator;
    m_selectWhenShown.clear();
    for (const CPath& path : paths) {
        if (path.Native().compare(0, folder.size(), folder) != 0) continue;
        std::string rel = path.Native().substr(folder.size());
        std::replace(rel.begin(), rel.end(), sys::kPathSeparator, '/');
        m_selectWhenShown.push_back(CPath::FromSystem(std::move(rel)));
    }
    ScheduleRescan();
}

void LibraryWindow::SelectShownFiles() {
    if (m_selectWhenShown.empty()) return;
    QItemSelection selection;
    int nFirst = -1;
    for (const CPath& rel : m_selectWhenShown) {
        const int row = m_model.FindRow(rel);
        if (row < 0) return;  // not all in yet
        selection.select(m_pTableModel->index(row, 0), m_pTableModel->index(row, 0));
        if (nFirst < 0) nFirst = row;
    }
    m_selectWhenShown.clear();
    m_pTable->selectionModel()->setCurrentIndex(m_pTableModel->index(nFirst, 0), QItemSelectionModel::NoUpdate);
    m_pTable->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_pTable->scrollTo(m_pTableModel->index(nFirst, 0));
}

void LibraryWindow::NewCharacter() {
    if (m_model.GetFolder().empty()) return;
    CPath path;
    Guarded([&] { AfxCallHandler([&] { path = WriteNewCharacter(m_model.GetFolder(), TakenNames()); }); });
    if (path.empty()) return;
    SelectWhenShown({path});
    statusBar()->showMessage(QStringLiteral("%1 written").arg(PathFromPlatform(path)), 10000);
    // The new character in the main window, its Edit sheet open.
    if (m_pMain) {
        CNPCMainFrame* pMain = m_pMain;
        Guarded([pMain, path] { pMain->EditCharacter(path); });
    }
}

void LibraryWindow::DuplicateSelection() {
    const std::vector<std::pair<CPath, CPath>> files = ChosenFiles("duplicate");
    if (files.empty()) return;
    QInputDialog prompt(this);
    prompt.setObjectName(QStringLiteral("duplicatePrompt"));
    prompt.setWindowTitle(QStringLiteral("Duplicate"));
    const QString what = files.size() == 1 ? Ui(m_model.FindFile(files.front().second)->strStreetName)
                                           : QStringLiteral("each of the %1 characters").arg(files.size());
    prompt.setLabelText(QStringLiteral("How many copies of %1?").arg(what));
    prompt.setInputMode(QInputDialog::IntInput);
    prompt.setIntRange(1, kMostCopies);
    prompt.setIntValue(1);
    if (prompt.exec() != QDialog::Accepted) return;
    const int nCount = prompt.intValue();
    std::vector<CPath> written;
    Guarded([&] {
        AfxCallHandler([&] {
            NameTaken taken = TakenNames();
            std::set<std::string> given;
            const NameTaken takenOrGiven = [&](const CString& name) {
                return given.count(FoldText(name)) != 0 || taken(name);
            };
            for (const auto& [path, rel] : files) {
                for (const CPath& copy : DuplicateCharacter(path, nCount, takenOrGiven)) {
                    written.push_back(copy);
                    if (const auto npc = ReadNpcFile(copy)) given.insert(FoldText(npc->GetStreetName()));
                }
            }
        });
    });
    if (written.empty()) return;
    SelectWhenShown(written);
    statusBar()->showMessage(written.size() == 1 ? QStringLiteral("1 copy written")
                                                 : QStringLiteral("%1 copies written").arg(written.size()),
                             10000);
}

void LibraryWindow::RenameCurrent() {
    const QModelIndex current = m_pTable->currentIndex();
    if (!current.isValid()) return;
    const LibraryRow& row = m_model.RowAt(current.row());
    if (row.IsDamaged()) {
        Guarded(
            [] { AfxMessageBox("A file that cannot be read cannot be renamed here.", MB_OK | MB_ICONINFORMATION); });
        return;
    }
    const CPath path = m_model.PathOf(row);
    const CString oldName = row.strStreetName;
    QInputDialog prompt(this);
    prompt.setObjectName(QStringLiteral("renamePrompt"));
    prompt.setWindowTitle(QStringLiteral("Rename"));
    prompt.setLabelText(QStringLiteral("New street name (the file is named after it):"));
    prompt.setTextValue(Ui(oldName));
    for (;;) {
        if (prompt.exec() != QDialog::Accepted) return;
        const std::string utf8 = prompt.textValue().trimmed().toStdString();
        const std::optional<std::string> converted = Utf8ToCp1252(utf8);
        const bool bFits = converted.has_value();
        const CString newName = converted.value_or(std::string());
        RenamePlan plan;
        if (!bFits) plan.strMessage = "The name holds a character that a character file cannot hold.";
        if (bFits && newName == oldName) return;
        if (plan.strMessage.empty()) plan = PlanRename(path, oldName, newName, TakenNames());
        if (!plan.strMessage.empty()) {
            // Refused: say why, and ask again with the name as typed.
            Guarded([&] { AfxMessageBox(plan.strMessage, MB_OK | MB_ICONEXCLAMATION); });
            continue;
        }
        bool bDone = false;
        Guarded([&] {
            AfxCallHandler([&] {
                RenameCharacter(path, newName, plan);
                bDone = true;
            });
        });
        if (bDone) SelectWhenShown({plan.strNewPath});
        return;
    }
}

void LibraryWindow::DeleteSelection() {
    const std::vector<std::pair<CPath, CPath>> files = ChosenFiles("delete");
    if (files.empty()) return;
    auto named = [&](const std::vector<CPath>& paths) {
        CString list;
        for (const CPath& path : paths) {
            const CPath rel = CPath::FromSystem(path.Native().substr(m_model.GetFolder().size() + 1));
            const LibraryRow* row = m_model.FindFile(rel);
            list += "\n" +
                (row && !row->IsDamaged() ? row->strStreetName + " (" + rel.ToRecordText() + ")" : rel.ToRecordText());
        }
        return list;
    };
    std::vector<CPath> paths;
    for (const auto& file : files) paths.push_back(file.first);
    const CString question = paths.size() <= kNamedFiles
        ? "Move to the trash?" + named(paths)
        : "Move the " + std::to_string(paths.size()) + " characters chosen to the trash?";
    int nAnswer = IDNO;
    Guarded([&] { nAnswer = AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION); });
    if (nAnswer != IDYES) return;

    std::vector<CPath> kept;
    int nGone = 0;
    const bool bTrash = HasTrash();
    for (const CPath& path : paths) {
        if (bTrash && QFile::moveToTrash(PathFromPlatform(path))) {
            ++nGone;
        } else if (QFile::exists(PathFromPlatform(path))) {
            kept.push_back(path);
        }
    }
    if (!kept.empty()) {
        // No trash for them (none on this desktop or on their disk): only for good, if the person says so.
        const CString again = (kept.size() <= kNamedFiles ? "There is no trash to move these to:" + named(kept)
                                                          : "There is no trash to move the " +
                                       std::to_string(kept.size()) + " characters to.") +
            "\n\nDelete them for good? This cannot be undone.";
        Guarded([&] { nAnswer = AfxMessageBox(again, MB_YESNO | MB_ICONEXCLAMATION); });
        if (nAnswer == IDYES) {
            CString failed;
            for (const CPath& path : kept) {
                QFile file(PathFromPlatform(path));
                if (file.remove()) {
                    ++nGone;
                } else {
                    failed += "\n" + path.ToRecordText() + ": " + file.errorString().toStdString();
                }
            }
            if (!failed.empty())
                Guarded([&] { AfxMessageBox("These could not be deleted:" + failed, MB_OK | MB_ICONEXCLAMATION); });
        }
    }
    ScheduleRescan();
    if (nGone > 0)
        statusBar()->showMessage(
            nGone == 1 ? QStringLiteral("1 character deleted") : QStringLiteral("%1 characters deleted").arg(nGone),
            10000);
}

void LibraryWindow::CopySelection() {
    const std::vector<std::pair<CPath, CPath>> files = ChosenFiles("copy");
    if (files.empty()) return;
    std::string text;
    std::string skipped;
    int nCopied = 0;
    for (const auto& file : files) {
        try {
            if (!text.empty()) text += "\n";
            text += FormatNpcSheet(*ReadNpcFile(file.first));
            ++nCopied;
        } catch (const CException& e) {
            skipped += "\n" + SystemNameToCp1252(e.GetErrorMessage());
        }
    }
    if (nCopied > 0) QApplication::clipboard()->setText(QString::fromStdString(text));
    statusBar()->showMessage(
        nCopied == 1 ? QStringLiteral("1 character copied") : QStringLiteral("%1 characters copied").arg(nCopied),
        10000);
    if (!skipped.empty())
        Guarded([&] {
            AfxMessageBox("These could not be read and are not copied:" + skipped, MB_OK | MB_ICONEXCLAMATION);
        });
}

void LibraryWindow::EditRow(int nRow) {
    if (nRow < 0 || nRow >= m_model.RowCount() || !m_pMain) return;
    const CPath path = m_model.PathOf(m_model.RowAt(nRow));
    CNPCMainFrame* pMain = m_pMain;
    RaiseMainWindow();
    // The main window asks to save first and shows any error itself.
    Guarded([pMain, path] { pMain->EditCharacter(path); });
}

}  // namespace folkrin_qt
