#include "qt/library/archetype_reading.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QThread>
#include <new>

#include "platform/base/exceptions.h"

namespace folkrin_qt {

namespace {

// What is found goes to the windows at most this often (the first archetype at once), in batches of
// at most this many archetypes; the count of files read goes with them.
constexpr qint64 kBatchMs = 40;
constexpr size_t kBatchEntries = 256;

}  // namespace

ArchetypeReading::ArchetypeReading(const CPath& folder, CArchetypeListener& listener, ArchetypeReader reader)
    : m_listener(listener), m_pStop(std::make_shared<std::atomic<bool>>(false)) {
    QPointer<ArchetypeReading> self(this);
    const auto stop = m_pStop;
    // The worker owns copies of what it needs; this object, on the windows' thread, hears of what
    // it found, and once this object is gone nothing is heard.
    QThread* worker = QThread::create([self, stop, folder, reader = std::move(reader)] {
        auto post = [&](auto fn) {
            if (stop->load()) return;
            QMetaObject::invokeMethod(
                qApp,
                [self, fn] {
                    if (self) fn(self.data());
                },
                Qt::QueuedConnection);
        };
        std::vector<ArchetypeEntry> batch;
        size_t nRead = 0;
        size_t nTotal = 0;
        bool bFirstSent = false;
        QElapsedTimer sinceLast;
        sinceLast.start();
        CString strError;
        try {
            reader(folder, [&](const ArchetypeEntry* pFound, size_t nNowRead, size_t nNowTotal) {
                if (stop->load()) return false;
                nRead = nNowRead;
                nTotal = nNowTotal;
                if (pFound) batch.push_back(*pFound);
                const bool bDue =
                    (!bFirstSent && !batch.empty()) || batch.size() >= kBatchEntries || sinceLast.elapsed() >= kBatchMs;
                if (bDue && nRead < nTotal) {  // the last files' go with the end
                    bFirstSent = bFirstSent || !batch.empty();
                    post([found = std::move(batch), nRead, nTotal](ArchetypeReading* r) {
                        r->Found(found, nRead, nTotal);
                    });
                    batch = {};
                    sinceLast.restart();
                }
                return true;
            });
        } catch (const CException& e) {
            strError = e.GetErrorMessage();
        } catch (const std::bad_alloc&) {
            batch = {};
            strError = "There was not enough memory to read the folder.";
        }
        post([found = std::move(batch), nRead, nTotal, strError](ArchetypeReading* r) {
            r->Finish(found, nRead, nTotal, strError);
        });
    });
    QObject::connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start(QThread::LowPriority);
}

ArchetypeReading::~ArchetypeReading() { m_pStop->store(true); }

void ArchetypeReading::Found(const std::vector<ArchetypeEntry>& found, size_t nRead, size_t nTotal) {
    if (!m_bDone) m_listener.ArchetypesFound(found, nRead, nTotal);
}

void ArchetypeReading::Finish(const std::vector<ArchetypeEntry>& found, size_t nRead, size_t nTotal,
                              const CString& strError) {
    if (m_bDone) return;
    m_bDone = true;
    CArchetypeListener& listener = m_listener;  // the listener may end this reading as it hears
    if (!found.empty() || nTotal > 0) listener.ArchetypesFound(found, nRead, nTotal);
    listener.ArchetypesDone(strError);
}

}  // namespace folkrin_qt
