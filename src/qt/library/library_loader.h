// The Library's reading: a folder's files read into rows on a worker thread, handed over in batches
// as they come, and the folder looked at again for changes. The loader lives on the window's thread
// and only emits there; it holds no widget, so it is tested on its own.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "library/library_model.h"
#include "library/library_row.h"
#include "platform/base/types.h"

namespace folkrin_qt {

using LibraryRowBatch = std::shared_ptr<std::vector<LibraryRow>>;
using LibraryUpdates = std::shared_ptr<std::vector<LibraryUpdate>>;

class LibraryLoader : public QObject, public ILibraryFileSearch {
    Q_OBJECT
public:
    explicit LibraryLoader(QObject* parent = nullptr);
    ~LibraryLoader() override;

    // Reads every character of the folder anew: rowsRead for each batch, then finished. Whatever was
    // still on its way from an earlier reading is dropped.
    void Read(const CPath& folder);
    // Looks for the files changed, added, renamed or removed since the files known (the model's
    // entries): changed once done. One look at a time; a call meanwhile is answered by rescanDue once
    // this one is over. When the folder has gone, folderGone; when another folder has taken its
    // place (or it is back), folderReplaced: the owner reads it anew.
    void Rescan(std::vector<NpcFileEntry> known);
    // Drops every reading on its way.
    void Stop();

    // The files of rows too large to keep, searched for the filter's words on a worker thread, one
    // file at a time in the order asked: fileSearched brings each answer (ILibraryFileSearch).
    void SearchFile(uint64_t nTicket, const CPath& path, std::vector<std::string> words) override;
    void DropFileSearches() override;

    const CPath& Folder() const { return m_folder; }
    bool IsReading() const { return m_bReading; }
    bool IsBusy() const { return m_bReading || m_bRescanning; }
    // How long the last look for changes took, from its start to its result (0: none yet).
    qint64 LastRescanMs() const { return m_nLastRescanMs; }
    // What the first reading found when it could not read the folder (empty: nothing wrong).
    const QString& Error() const { return m_strError; }

signals:
    void rowsRead(folkrin_qt::LibraryRowBatch batch, int read, int total);
    void finished(QString error);
    void changed(folkrin_qt::LibraryUpdates updates);
    void rescanDue();
    void folderGone(QString message);
    void folderReplaced();
    void fileSearched(quint64 ticket, bool matches);

private:
    enum class FolderState { same, gone, replaced };
    void TakeBatch(quint64 nGeneration, LibraryRowBatch rows, int nRead, int nTotal);
    void ReadingDone(quint64 nGeneration, QString strError);
    void TakeChanges(quint64 nGeneration, LibraryUpdates updates, FolderState state, QString message);
    void Idle();

    CPath m_folder;
    // The folder as the reading found it: another folder under its name is another reading.
    bool m_bFolderKnown = false;
    uint64_t m_nFolderDevice = 0;
    uint64_t m_nFolderInode = 0;
    // Every reading has a generation: results of an older one (another folder) are dropped.
    quint64 m_nGeneration = 0;
    std::shared_ptr<std::atomic<bool>> m_pStop;
    bool m_bReading = false;
    bool m_bRescanning = false;
    bool m_bRescanAgain = false;
    QString m_strError;
    QElapsedTimer m_rescanTimer;
    qint64 m_nLastRescanMs = 0;
    struct FileSearches;
    std::shared_ptr<FileSearches> m_pSearches;
};

}  // namespace folkrin_qt
