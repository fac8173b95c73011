// The Library window: every character of a folder and its subfolders in a table (the headless model
// of src/library behind a QAbstractTableModel), with a filter box, sorting by any column, a choice of
// columns, files read on a worker thread with rows appearing as they are read, and the folder watched
// for changes. A row opens in the main window through its Load path.
#pragma once

#include <QAbstractTableModel>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QPointer>
#include <atomic>
#include <memory>
#include <vector>

#include "app/library_host.h"
#include "app/print_host.h"
#include "library/library_model.h"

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

// The rows and columns of a CLibraryModel as Qt's table model; sorting a column sorts the model.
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

class LibraryWindow : public QMainWindow {
    Q_OBJECT
public:
    LibraryWindow();
    ~LibraryWindow() override;

    // Shows the folder (reading it anew when it is another one); the folder is remembered.
    void OpenFolder(const CString& strFolder);
    const CString& Folder() const { return m_model.GetFolder(); }
    // The main window that opens rows (null: none; opening then does nothing).
    void SetMainWindow(CNPCMainFrame* pMain) { m_pMain = pMain; }
    CNPCMainFrame* MainWindow() const { return m_pMain; }
    // Reads the folder's changes again (after a save in the main window, or a change on disk).
    void ScheduleRescan();
    // Opens the character of the row shown at nRow in the main window.
    void OpenRow(int nRow);
    // Asks for a folder (the desktop's folder dialog) and opens it.
    void ChooseFolder();

    // For tests and the front end.
    CLibraryModel& Model() { return m_model; }
    QTableView* Table() const { return m_pTable; }
    QLineEdit* Filter() const { return m_pFilter; }
    // True while files are being read (the first reading or a rescan).
    bool IsReading() const { return m_bReading || m_bRescanning; }
    QString StatusText() const;
    // How long the last first reading of a folder took, from its start to its last row in the table.
    qint64 ReadingMs() const { return m_nReadingMs; }

signals:
    // The first reading of a folder is done (rows are all in).
    void readingDone();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildMenus();
    void StartReading();
    void StopReading();
    void TakeBatch(quint64 nGeneration, std::shared_ptr<std::vector<LibraryRow>> rows, int nRead, int nTotal);
    void ReadingFinished(quint64 nGeneration, QString strError);
    void Rescan();
    void TakeChanges(quint64 nGeneration, std::shared_ptr<std::vector<LibraryUpdate>> updates);
    void WatchFolders();
    void ExportSelection();
    // The full and relative paths of the chosen rows (the current row when none is selected), top
    // to bottom; none, after telling the person how to choose, when no row is chosen.
    std::vector<std::pair<CString, CString>> ChosenFiles(const char* pszWhat);
    // The save dialog for a file of the selection, proposing the name in the Library's folder.
    bool AskSaveFile(const char* pszExt, const char* pszName, const char* pszFilter, CString& strTarget);
    void PrintSelection(bool bPreview);
    void ExportSelectionPdf(PrintLayoutKind layout);
    void SetColumnShown(ColumnId id, bool bShown);
    void FitColumns();
    void UpdateStatus();
    void LoadSettings();
    void SaveSettings();

    CLibraryModel m_model;
    LibraryTableModel* m_pTableModel;
    QTableView* m_pTable;
    QLineEdit* m_pFilter;
    QLabel* m_pStatus;
    QProgressBar* m_pProgress;
    QMenu* m_pColumnsMenu = nullptr;
    QFileSystemWatcher* m_pWatcher;
    QTimer* m_pRescanTimer;
    CNPCMainFrame* m_pMain = nullptr;

    // Every reading has a generation: results of an older one (another folder) are dropped.
    quint64 m_nGeneration = 0;
    std::shared_ptr<std::atomic<bool>> m_pStop;
    bool m_bReading = false;
    bool m_bRescanning = false;
    bool m_bRescanAgain = false;
    int m_nRead = 0;
    int m_nTotal = 0;
    QString m_strReadError;
    QElapsedTimer m_readTimer;
    qint64 m_nReadingMs = 0;
};

// The front end's Library: one window, made when first asked for.
class QtLibraryHost : public CLibraryHost {
public:
    QtLibraryHost();
    ~QtLibraryHost() override;
    void ShowLibrary(CNPCMainFrame* pMainWindow, const CString& strFolder) override;
    CString LibraryFolder() const override;
    void CharacterSaved(const CString& strPath) override;
    void MainWindowClosing(CNPCMainFrame* pMainWindow) override;

    LibraryWindow* Window() const { return m_pWindow.data(); }
    // Saves a picture of the Library once its folder has been read the first time.
    void SetScreenshotPath(const QString& path) { m_strScreenshot = path; }
    // For measuring: once the folder has been read and every row is in the table, prints the time
    // it took and the rows shown, and ends the program.
    void SetQuitWhenRead(bool bQuit) { m_bQuitWhenRead = bQuit; }

private:
    QPointer<LibraryWindow> m_pWindow;
    QString m_strScreenshot;
    bool m_bQuitWhenRead = false;
};

}  // namespace folkrin_qt
