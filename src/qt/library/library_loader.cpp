/*
 * Does the Library's file work on short-lived, low-priority threads and brings each result back
 * through a queued call on the application's thread. Read and Rescan each give their worker a stop
 * flag and the current generation; a result from an older generation is ignored, so Stop can
 * return without waiting for a thread. The two never run together for one loader: a Rescan asked
 * for while busy is remembered, and Idle announces it later. File searches go their own way,
 * through a shared queue emptied by one worker, and Stop does not affect them.
 */
#include "qt/library/library_loader.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QThread>
#include <deque>
#include <iterator>
#include <mutex>
#include <new>

#include "library/row_search.h"
#include "platform/base/codepage.h"
#include "platform/base/exceptions.h"
#include "platform/base/system.h"

namespace folkrin_qt {

namespace {

// Rows read go to the window in batches, so that a large folder does not flood the event queue.
constexpr size_t kBatchRows = 256;
// A batch leaves at whichever limit comes first. At 1 ms a file the clock wins after about 40
// rows; faster reading fills all 256. The clock is looked at only after a file has been read, so
// one slow file can exceed it.
constexpr qint64 kBatchMs = 40;

// Device and inode together tell a folder from another one that has taken its name. They mean
// something only while bThere is true.
struct FolderId {
    bool bThere = false;
    uint64_t nDevice = 0;
    uint64_t nInode = 0;
};

// A path that cannot be looked up, or that names something other than a folder, comes back as not
// there.
FolderId IdOf(const CPath& folder) {
    sys::FileFacts facts;
    FolderId id;
    if (sys::FactsOf(folder, &facts) == 0 && facts.kind == sys::PathKind::folder) {
        id.bThere = true;
        id.nDevice = facts.nDevice;
        id.nInode = facts.nInode;
    }
    return id;
}

QString GoneMessage(const CPath& folder) {
    return QStringLiteral("The folder %1 is gone: File > Open Folder... (Ctrl+O) shows another one")
        .arg(QString::fromStdString(Cp1252ToUtf8(folder.ToRecordText())));
}

}  // namespace

// The file searches asked for and not yet begun, shared with the worker that does them.
struct LibraryLoader::FileSearches {
    struct Ask {
        quint64 nTicket = 0;
        CPath path;
        std::vector<std::string> words;
    };
    // Guards both asks and bWorking; they have to be read and changed together.
    std::mutex mutex;
    std::deque<Ask> asks;
    bool bWorking = false;  // a worker is on its way through the asks
};

LibraryLoader::LibraryLoader(QObject* parent) : QObject(parent), m_pSearches(std::make_shared<FileSearches>()) {}

// No thread is waited for. Workers hold copies, shared pointers and a QPointer, so they may
// outlast the loader, and their late answers find the QPointer null.
LibraryLoader::~LibraryLoader() {
    Stop();
    DropFileSearches();
}

// The flag makes the worker give up early, while the new generation catches results already
// queued. No signal is sent: a stopped reading never emits finished. A remembered rescan is
// forgotten too.
void LibraryLoader::Stop() {
    if (m_pStop) m_pStop->store(true);
    m_pStop.reset();
    ++m_nGeneration;  // whatever is still on its way is dropped
    m_bReading = false;
    m_bRescanning = false;
    m_bRescanAgain = false;
}

void LibraryLoader::Read(const CPath& toRead) {
    Stop();
    m_folder = toRead;
    m_strError.clear();
    m_bFolderKnown = false;
    // A fresh flag for each reading: the old worker keeps its own, which stays raised.
    m_pStop = std::make_shared<std::atomic<bool>>(false);
    m_bReading = true;
    // Taken after Stop has raised it. If Stop went from 4 to 5, this worker carries 5 and anything
    // still arriving with 4 is refused.
    const quint64 nGeneration = m_nGeneration;
    const CPath folder = m_folder;
    const auto stop = m_pStop;
    QPointer<LibraryLoader> self(this);
    // The worker owns copies of what it needs; the loader only hears of finished rows.
    QThread* worker = QThread::create([self, nGeneration, folder, stop] {
        // The stop flag is tested on the worker, but self only inside the queued call, on the
        // application's thread, where the loader cannot be destroyed between the test and the use.
        auto post = [&](auto fn) {
            if (!stop->load())
                QMetaObject::invokeMethod(
                    qApp,
                    [self, fn] {
                        if (self) fn(self.data());
                    },
                    Qt::QueuedConnection);
        };
        // The identity is taken before the listing, so a folder swapped during the reading is
        // noticed by the next rescan.
        const FolderId id = IdOf(folder);
        post([id, nGeneration](LibraryLoader* l) {
            if (nGeneration != l->m_nGeneration) return;
            l->m_bFolderKnown = id.bThere;
            l->m_nFolderDevice = id.nDevice;
            l->m_nFolderInode = id.nInode;
        });
        // The listing is let go of as its files are read: by the last row, little of it is left.
        std::deque<NpcFileEntry> files;
        // If the listing fails there are no rows at all, and finished carries the error text.
        try {
            std::vector<NpcFileEntry> listed = ListNpcFiles(folder);
            files.assign(std::make_move_iterator(listed.begin()), std::make_move_iterator(listed.end()));
        } catch (const CException& e) {
            const QString error = QString::fromUtf8(e.GetErrorMessage());
            post([nGeneration, error](LibraryLoader* l) { l->ReadingDone(nGeneration, error); });
            return;
        } catch (const std::bad_alloc&) {
            post([nGeneration](LibraryLoader* l) { l->ReadingDone(nGeneration, QStringLiteral("out of memory")); });
            return;
        }
        const int nTotal = static_cast<int>(files.size());
        auto batch = std::make_shared<std::vector<LibraryRow>>();
        QElapsedTimer sinceLast;
        sinceLast.start();
        int nRead = 0;
        while (!files.empty()) {
            // Tested between files, so after Stop at most the file in hand is still read.
            if (stop->load()) return;
            const NpcFileEntry entry = std::move(files.front());
            files.pop_front();
            try {
                batch->push_back(ReadLibraryRow(folder, entry));
            } catch (const std::bad_alloc&) {
                // A file too large for memory still gives a row, which keeps the row count in step
                // with nTotal.
                batch->push_back(MakeDamagedRow(entry, "out of memory while reading this file"));
            }
            ++nRead;
            if (batch->size() >= kBatchRows || sinceLast.elapsed() >= kBatchMs) {
                post([nGeneration, batch, nRead, nTotal](LibraryLoader* l) {
                    l->TakeBatch(nGeneration, batch, nRead, nTotal);
                });
                // The batch sent now belongs to the receiver, so the worker goes on with a new
                // vector and never touches the old one.
                batch = std::make_shared<std::vector<LibraryRow>>();
                sinceLast.restart();
            }
        }
        // The last batch may be empty: an empty folder gives rowsRead with 0 of 0, then finished.
        // 600 quickly read files come as 256, 256 and 88. ReadingDone tests the generation again,
        // since a slot of rowsRead may have started another reading.
        post([nGeneration, batch, nRead, nTotal](LibraryLoader* l) {
            l->TakeBatch(nGeneration, batch, nRead, nTotal);
            l->ReadingDone(nGeneration, QString());
        });
    });
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start(QThread::LowPriority);
}

void LibraryLoader::TakeBatch(quint64 nGeneration, LibraryRowBatch rows, int nRead, int nTotal) {
    if (nGeneration != m_nGeneration) return;
    emit rowsRead(rows, nRead, nTotal);
}

// The state is settled before finished is emitted, so a slot may start a new Read or Rescan at
// once. Idle then sees the loader busy and keeps quiet.
void LibraryLoader::ReadingDone(quint64 nGeneration, QString strError) {
    if (nGeneration != m_nGeneration) return;
    m_bReading = false;
    m_strError = strError;
    emit finished(strError);
    Idle();
}

void LibraryLoader::Rescan(std::vector<NpcFileEntry> known) {
    if (m_folder.empty()) return;
    // One look at a time; a change seen meanwhile is looked at once this one is done.
    if (IsBusy()) {
        m_bRescanAgain = true;
        return;
    }
    m_bRescanAgain = false;
    m_bRescanning = true;
    m_rescanTimer.start();
    // Stop leaves no flag behind, so one is made here; otherwise the flag of the finished reading,
    // still false, is used again. The generation is not raised, as the folder is the same.
    if (!m_pStop) m_pStop = std::make_shared<std::atomic<bool>>(false);
    const quint64 nGeneration = m_nGeneration;
    const CPath folder = m_folder;
    const FolderId before{m_bFolderKnown, m_nFolderDevice, m_nFolderInode};
    const auto stop = m_pStop;
    QPointer<LibraryLoader> self(this);
    // The worker takes the files known over: they are not held twice while it looks.
    QThread* worker = QThread::create([self, nGeneration, folder, known = std::move(known), before, stop] {
        auto updates = std::make_shared<std::vector<LibraryUpdate>>();
        FolderState state = FolderState::same;
        QString message;
        const FolderId now = IdOf(folder);
        if (!now.bThere) {
            state = FolderState::gone;
            message = GoneMessage(folder);
        } else if (!before.bThere || now.nDevice != before.nDevice || now.nInode != before.nInode) {
            // A folder that was gone and is back also lands here, even with its old inode, because
            // before.bThere is false.
            state = FolderState::replaced;
        } else {
            // A failed look leaves updates empty and the state at same, so it is reported as a
            // look that found no change.
            try {
                *updates = ScanChanges(folder, known);
            } catch (const CException&) {
                // Gone between the two looks: the next look says so.
            } catch (const std::bad_alloc&) {
            }
        }
        if (stop->load()) return;
        QMetaObject::invokeMethod(
            qApp,
            [self, nGeneration, updates, state, message] {
                if (self) self->TakeChanges(nGeneration, updates, state, message);
            },
            Qt::QueuedConnection);
    });
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start(QThread::LowPriority);
}

void LibraryLoader::TakeChanges(quint64 nGeneration, LibraryUpdates updates, FolderState state, QString message) {
    if (nGeneration != m_nGeneration) return;
    m_bRescanning = false;
    m_nLastRescanMs = m_rescanTimer.elapsed();
    switch (state) {
        case FolderState::gone:
            // Forgetting the identity is what makes the folder's return count as replaced at the
            // next look.
            m_bFolderKnown = false;
            m_strError = message;
            emit folderGone(message);
            break;
        case FolderState::replaced:
            m_bRescanAgain = false;
            emit folderReplaced();
            // Leaves without Idle: the remembered rescan was dropped above, and a slot may already
            // have begun reading the new folder.
            return;
        case FolderState::same: emit changed(updates); break;
    }
    Idle();
}

// Only an ask that finds no worker starts one. Of three asks in quick succession, the first starts
// the thread and the others just join the queue.
void LibraryLoader::SearchFile(uint64_t nTicket, const CPath& path, std::vector<std::string> words) {
    const std::shared_ptr<FileSearches> searches = m_pSearches;
    {
        const std::lock_guard<std::mutex> lock(searches->mutex);
        searches->asks.push_back({nTicket, path, std::move(words)});
        if (searches->bWorking) return;
        searches->bWorking = true;
    }
    QPointer<LibraryLoader> self(this);
    QThread* worker = QThread::create([self, searches] {
        for (;;) {
            FileSearches::Ask ask;
            {
                const std::lock_guard<std::mutex> lock(searches->mutex);
                // The empty test and the clearing of bWorking share one lock. Otherwise an ask
                // could slip in between, see a worker still marked as busy, and never be served.
                if (searches->asks.empty()) {
                    searches->bWorking = false;
                    return;
                }
                ask = std::move(searches->asks.front());
                searches->asks.pop_front();
            }
            // The file is searched without the lock, so new asks and DropFileSearches do not wait
            // for the disk.
            bool bMatches = false;
            try {
                bMatches = FileHoldsWords(ask.path, ask.words);
            } catch (const std::bad_alloc&) {
                // Too large to read now: not shown, as a file that cannot be read.
            }
            QMetaObject::invokeMethod(
                qApp,
                [self, nTicket = ask.nTicket, bMatches] {
                    if (self) emit self->fileSearched(nTicket, bMatches);
                },
                Qt::QueuedConnection);
        }
    });
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start(QThread::LowPriority);
}

// Drops only what has not begun. The search in hand still sends its answer, and the worker ends by
// itself on finding the queue empty.
void LibraryLoader::DropFileSearches() {
    const std::lock_guard<std::mutex> lock(m_pSearches->mutex);
    m_pSearches->asks.clear();
}

// However many rescans were asked for while busy, one rescanDue goes out. The flag is cleared
// first, so a slot that calls Rescan can set it anew.
void LibraryLoader::Idle() {
    if (m_bRescanAgain && !IsBusy()) {
        m_bRescanAgain = false;
        emit rescanDue();
    }
}

}  // namespace folkrin_qt
