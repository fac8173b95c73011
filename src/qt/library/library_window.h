// The Library window: every character of a folder and its subfolders in a table (the headless model
// of src/library behind LibraryTableModel), with a filter box, sorting by any column, a choice of
// columns, and the folder watched for changes. The reading is LibraryLoader's; the window connects
// it to the model. A row opens in the main window through its Load path.
#pragma once

#include <QElapsedTimer>
#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <vector>

#include "app/print_host.h"
#include "library/cast_files.h"
#include "library/library_model.h"
#include "qt/library/library_loader.h"

class QAction;
class QFileSystemWatcher;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QTableView;
class QTimer;
class CNPCMainFrame;

namespace folkrin_qt {

class LibraryTableModel;

class LibraryWindow : public QMainWindow {
    Q_OBJECT
public:
    LibraryWindow();
    ~LibraryWindow() override;

    // Shows the folder (reading it anew when it is another one); the folder is remembered.
    void OpenFolder(const CPath& folder);
    const CPath& Folder() const { return m_model.GetFolder(); }
    // The main window that opens rows (null: none; opening then does nothing).
    void SetMainWindow(CNPCMainFrame* pMain) { m_pMain = pMain; }
    CNPCMainFrame* MainWindow() const { return m_pMain; }
    // Reads the folder's changes again (after a save in the main window, or a change on disk).
    void ScheduleRescan();
    // Opens the character of the row shown at nRow in the main window (Ctrl+Enter).
    void OpenRow(int nRow);
    // Opens it there with its Edit sheet (Enter, a double click).
    void EditRow(int nRow);
    // The commands on the cast (library_commands.cpp): a new character in the folder, copies of the
    // rows chosen, the current row renamed, the rows chosen moved to the trash, their sheets as text
    // on the clipboard.
    void NewCharacter();
    void DuplicateSelection();
    void RenameCurrent();
    void DeleteSelection();
    void CopySelection();
    // Asks for a folder (the desktop's folder dialog) and opens it.
    void ChooseFolder();
    // Reads the folder anew (F5), keeping the rows chosen.
    void Reload();
    // Keeps the window's size, place, columns and sort for the next time (also when the program
    // ends with the window open).
    void SaveSettings();

    // For tests and the front end.
    CLibraryModel& Model() { return m_model; }
    QTableView* Table() const { return m_pTable; }
    QLineEdit* Filter() const { return m_pFilter; }
    // True while files are being read (the first reading or a rescan).
    bool IsReading() const { return m_loader.IsBusy(); }
    QString StatusText() const;
    // How long the last first reading of a folder took, from its start to its last row in the table.
    qint64 ReadingMs() const { return m_nReadingMs; }

signals:
    // The first reading of a folder is done (rows are all in).
    void readingDone();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Runs a call of the program's under the desktop's guard (when there is one), its message boxes
    // and file dialogs over this window.
    void Guarded(const std::function<void()>& call);
    void BuildMenus();
    void BuildCommandMenus(QMenu* file);
    void RaiseMainWindow();
    // The street names of every row (letter case aside), as the cast's files take them.
    NameTaken TakenNames() const;
    // The rows of these files are chosen once the folder's changes show them.
    void SelectWhenShown(const std::vector<CPath>& paths);
    void SelectShownFiles();
    void StartReading();
    void TakeBatch(const LibraryRowBatch& rows, int nRead, int nTotal);
    void ReadingFinished(const QString& strError);
    void Rescan();
    void TakeChanges(const LibraryUpdates& updates);
    void WatchFolders();
    void ExportSelection();
    // The full and relative paths of the chosen rows (the current row when none is selected), top
    // to bottom; none, after telling the person how to choose, when no row is chosen.
    std::vector<std::pair<CPath, CPath>> ChosenFiles(const char* pszWhat);
    // The save dialog for a file of the selection, proposing the name in the Library's folder.
    bool AskSaveFile(const char* pszExt, const char* pszName, const char* pszFilter, CString& strTarget);
    void PrintSelection(bool bPreview);
    void ExportSelectionPdf(PrintLayoutKind layout);
    void SetColumnShown(ColumnId id, bool bShown);
    void FitColumns();
    void UpdateStatus();
    void LoadSettings();
    void RestoreSelection();

    CLibraryModel m_model;
    LibraryTableModel* m_pTableModel;
    QTableView* m_pTable;
    QLineEdit* m_pFilter;
    QLabel* m_pStatus;
    QProgressBar* m_pProgress;
    QMenu* m_pColumnsMenu = nullptr;
    QMenu* m_pRowMenu = nullptr;
    QAction* m_pNewAction = nullptr;
    QAction* m_pDuplicateAction = nullptr;
    QAction* m_pRenameAction = nullptr;
    QAction* m_pDeleteAction = nullptr;
    QFileSystemWatcher* m_pWatcher;
    QTimer* m_pRescanTimer;
    QTimer* m_pPollTimer;
    CNPCMainFrame* m_pMain = nullptr;

    LibraryLoader m_loader;
    std::vector<CPath> m_keepSelected;  // relative paths chosen again after a reading
    CPath m_keepCurrent;
    std::vector<CPath> m_selectWhenShown;  // relative paths
    int m_nRead = 0;
    int m_nTotal = 0;
    QString m_strReadError;
    QElapsedTimer m_readTimer;
    qint64 m_nReadingMs = 0;
};

}  // namespace folkrin_qt
