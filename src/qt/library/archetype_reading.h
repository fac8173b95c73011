// A reading of a folder's archetypes on a worker thread, for New from Archetype: what it finds
// reaches the listener on the windows' thread in batches, so that a large folder neither holds up
// the windows nor floods their event queue.
#pragma once

#include <QObject>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "app/library_host.h"

namespace folkrin_qt {

// What reads the folder on the worker thread: ReadArchetypesOf, or one that wraps it.
using ArchetypeReader = std::function<void(const CPath& folder, const ArchetypeRead& read)>;

class ArchetypeReading : public QObject, public CArchetypeReading {
public:
    // Starts reading at once. The listener must outlive the reading.
    ArchetypeReading(const CPath& folder, CArchetypeListener& listener, ArchetypeReader reader = ReadArchetypesOf);
    // Stops the reading: the listener hears nothing more, whatever is still on its way.
    ~ArchetypeReading() override;

private:
    void Found(const std::vector<ArchetypeEntry>& found, size_t nRead, size_t nTotal);
    void Finish(const std::vector<ArchetypeEntry>& found, size_t nRead, size_t nTotal, const CString& strError);

    CArchetypeListener& m_listener;
    std::shared_ptr<std::atomic<bool>> m_pStop;
    bool m_bDone = false;
};

}  // namespace folkrin_qt
