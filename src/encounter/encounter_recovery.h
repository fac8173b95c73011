// The recovery of an open encounter, one for each running program.
//
// While a program's Encounter window holds something to lose, every change is written to that
// program's own recovery file in the folder of the settings file, "encounter-<8 letters>.recovery",
// and the program holds the lock file of the same name with ".lock" (CFileLock) for as long as its
// recovery file is there. Closing the encounter normally removes both. A crash or a kill leaves the
// recovery file, its lock free: a program that starts later takes such a file (holding its lock, so
// that two programs starting at once never both take one), offers it, and removes it with its lock
// file once it is restored or refused. The "encounter.recovery" of earlier versions, one for every
// program, is taken the same way. Another program's recovery is never read, written or removed
// while that program runs.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "encounter/encounter.h"
#include "platform/base/path.h"
#include "platform/base/replace.h"
#include "platform/base/types.h"

// A program's own recovery in a folder.
class CEncounterRecovery {
public:
    explicit CEncounterRecovery(CPath folder) : m_folder(std::move(folder)) {}
    // The recovery file stays, as a program that ends with its encounter open leaves it; the lock
    // goes.
    ~CEncounterRecovery() = default;
    CEncounterRecovery(const CEncounterRecovery&) = delete;
    CEncounterRecovery& operator=(const CEncounterRecovery&) = delete;

    const CPath& Folder() const { return m_folder; }
    // The recovery file; empty while there is none.
    const CPath& Path() const { return m_path; }
    bool Exists() const;  // the file is there
    // Writes the encounter with absolute paths, and the file it was opened from or last saved to
    // (empty for one never saved); the first write takes a file of its own and its lock (the folder
    // is made when missing). Throws CFileException.
    void Write(const EncounterState& state, const CPath& savedPath);
    // Reads the file back. Throws as LoadEncounterFile; CFileException fileNotFound when there is none.
    EncounterState Read(CPath* pSavedPath, std::vector<std::string>* pWarnings) const;
    // Removes the file and its lock file; the next Write takes a new one.
    void Remove();

private:
    CPath m_folder;
    CPath m_path;
    CPath m_lockPath;
    std::unique_ptr<CFileLock> m_pLock;
};

// A recovery that a program no longer running left, taken by this program: its lock is held while
// the object lives.
class CLeftEncounterRecovery {
public:
    CLeftEncounterRecovery(CPath path, CPath lockPath, std::unique_ptr<CFileLock> pLock)
        : m_path(std::move(path)), m_lockPath(std::move(lockPath)), m_pLock(std::move(pLock)) {}

    const CPath& Path() const { return m_path; }
    // Throws as LoadEncounterFile.
    EncounterState Read(CPath* pSavedPath, std::vector<std::string>* pWarnings) const;
    // Removes the file and its lock file (restored elsewhere, or refused).
    void Discard();

private:
    CPath m_path;
    CPath m_lockPath;
    std::unique_ptr<CFileLock> m_pLock;
};

// The recoveries in the folder whose programs no longer run, newest first, each taken for this
// program. None of this program's own. A folder that is missing or cannot be read has none.
std::vector<CLeftEncounterRecovery> TakeLeftEncounterRecoveries(const CPath& folder);

// --- this program's recovery, in the folder of the settings file (AfxGetRegistryPath) ---
// Follows the settings file to another folder; its recovery in the former one then stays there.
CEncounterRecovery& ProgramEncounterRecovery();
// This program's recovery file, empty while there is none.
CPath EncounterRecoveryPath();
void WriteEncounterRecovery(const EncounterState& state, const CPath& savedPath);
bool HasEncounterRecovery();
EncounterState ReadEncounterRecovery(CPath* pSavedPath, std::vector<std::string>* pWarnings);
void RemoveEncounterRecovery();
// The left recoveries in the folder of the settings file.
std::vector<CLeftEncounterRecovery> TakeLeftEncounterRecoveries();
