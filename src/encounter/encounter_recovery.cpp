/*
 * Keeps a recovery copy of the open encounter under a name that each running program claims for
 * itself, and finds copies whose programs are gone. A claim is a lock file beside the recovery
 * file, held from the first Write until Remove. TakeLeftEncounterRecoveries tries the lock of each
 * recovery file in the folder: one it can take has no living owner and is handed over with its
 * lock. The free functions at the end apply this to the folder of the program's settings.
 */
#include "encounter/encounter_recovery.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <random>

#include "encounter/encounter_file.h"
#include "platform/base/exceptions.h"
#include "platform/base/registry.h"
#include "platform/base/system.h"

namespace {

constexpr char kPrefix[] = "encounter";
constexpr char kExtension[] = ".recovery";
constexpr char kLockExtension[] = ".lock";

// Errors go into ec and are dropped, so removing a file that is not there, or cannot be deleted,
// does not throw.
void RemoveFile(const CPath& path) {
    std::error_code ec;
    const std::string& bytes = path.Native();
#ifdef _WIN32
    std::filesystem::remove(std::filesystem::path(std::u8string(bytes.begin(), bytes.end())), ec);  // UTF-8
#else
    std::filesystem::remove(std::filesystem::path(bytes), ec);
#endif
}

CPath InFolder(const CPath& folder, const std::string& name) { return folder / CPath::FromUtf8(name); }

// The part of a recovery file's name before ".recovery": "encounter" (the one file of earlier
// versions) or "encounter-" and lower-case letters and digits; empty for any other name.
std::string RecoveryStem(const std::string& name) {
    const size_t nPrefix = sizeof kPrefix - 1;
    const size_t nExtension = sizeof kExtension - 1;
    // The length test comes first so that prefix and extension cannot overlap and the subtraction
    // cannot go below zero.
    if (name.size() < nPrefix + nExtension || name.compare(0, nPrefix, kPrefix) != 0 ||
        name.compare(name.size() - nExtension, nExtension, kExtension) != 0)
        return {};
    const std::string stem = name.substr(0, name.size() - nExtension);
    if (stem.size() == nPrefix) return stem;
    // After the dash, 1 to 32 characters are allowed: "encounter-ab12.recovery" gives
    // "encounter-ab12", while "encounter-.recovery" gives an empty stem and is skipped.
    if (stem[nPrefix] != '-' || stem.size() == nPrefix + 1 || stem.size() > nPrefix + 33) return {};
    for (size_t i = nPrefix + 1; i < stem.size(); ++i) {
        const char c = stem[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'))) return {};
    }
    return stem;
}

// A name of its own for a program's recovery: eight random letters and digits.
std::string FreshStem(std::mt19937_64& rng) {
    static const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string stem = std::string(kPrefix) + "-";
    // One 64-bit number supplies all eight characters, as base-36 digits with the lowest first: 37
    // gives "11000000". The characters must stay within what RecoveryStem accepts, or left files
    // would not be found again.
    uint64_t r = rng();
    for (int i = 0; i < 8; ++i) {
        stem += kDigits[r % 36];
        r /= 36;
    }
    return stem;
}

}  // namespace

// The first call claims a name, and later calls overwrite the same file. m_path is set only once
// the lock is held, so a path that is not empty means a claimed name. If the write itself fails,
// the claim stays and the next call tries the same file again.
void CEncounterRecovery::Write(const EncounterState& state, const CPath& savedPath) {
    if (m_path.empty()) {
        if (!sys::AnythingAt(m_folder)) (void)sys::MakeFolder(m_folder);  // a failure shows in the write
        std::random_device rd;
        const auto now = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
        // The clock is mixed in because the standard lets random_device return the same sequence
        // on every run.
        std::mt19937_64 rng((static_cast<uint64_t>(rd()) << 32) ^ rd() ^ now);
        for (int attempt = 0; attempt < 100 && m_path.empty(); ++attempt) {
            const std::string stem = FreshStem(rng);
            const CPath path = InFolder(m_folder, stem + kExtension);
            const CPath lock = InFolder(m_folder, stem + kLockExtension);
            if (sys::AnythingAt(lock) || sys::AnythingAt(path)) continue;  // another program's name
            // A wait of zero tries the lock once, so a name held elsewhere costs no delay.
            auto pLock = std::make_unique<CFileLock>(lock, std::chrono::milliseconds(0));
            if (!pLock->Held()) {
                // Only a lock held by someone else leads to another name. Other errors, such as a
                // folder that cannot be written, are thrown at once, since a new name would not
                // help.
                if (pLock->Error() == EWOULDBLOCK) continue;
                CFileException::ThrowErrno(pLock->Error(), lock);
            }
            // Looked at again under the lock, as the file may have appeared between the first
            // check and the locking.
            if (sys::AnythingAt(path)) continue;  // taken meanwhile
            m_pLock = std::move(pLock);
            m_path = path;
            m_lockPath = lock;
        }
        if (m_path.empty()) throw CFileException(CFileException::genericException, m_folder);
    }
    WriteEncounterRecoveryFile(m_path, state, savedPath);
}

bool CEncounterRecovery::Exists() const { return !m_path.empty() && sys::AnythingAt(m_path); }

EncounterState CEncounterRecovery::Read(CPath* pSavedPath, std::vector<std::string>* pWarnings) const {
    if (m_path.empty()) throw CFileException(CFileException::fileNotFound, InFolder(m_folder, kPrefix));
    return ReadEncounterRecoveryFile(m_path, pSavedPath, pWarnings);
}

// Gives up the claim along with the files. The paths are cleared, so Exists turns false and the
// next Write picks a new name. Calling it with nothing claimed does nothing.
void CEncounterRecovery::Remove() {
    if (m_path.empty()) return;
    RemoveFile(m_path);
    RemoveFile(m_lockPath);  // still held: no program takes the name before it goes
    m_pLock.reset();
    m_path = CPath();
    m_lockPath = CPath();
}

EncounterState CLeftEncounterRecovery::Read(CPath* pSavedPath, std::vector<std::string>* pWarnings) const {
    return ReadEncounterRecoveryFile(m_path, pSavedPath, pWarnings);
}

// Deletes the left recovery for good, so Read must come before it. Read itself leaves the files in
// place.
void CLeftEncounterRecovery::Discard() {
    RemoveFile(m_path);
    RemoveFile(m_lockPath);
    m_pLock.reset();
}

// Lists the candidates first and tries their locks afterwards, newest first, with equal times
// ordered by name so that the result does not depend on folder order. A folder that cannot be
// opened gives an empty list, not an error.
std::vector<CLeftEncounterRecovery> TakeLeftEncounterRecoveries(const CPath& folder) {
    struct Found {
        int64_t nModifiedNs;
        std::string stem;
    };
    std::vector<Found> found;
    sys::OpenFolder open;
    if (sys::OpenFolderAt(nullptr, folder, &open) != 0) return {};
    (void)sys::EachFolderEntry(open, [&](const char* pszName, bool bFolder) {
        std::string stem = bFolder ? std::string() : RecoveryStem(pszName);
        if (stem.empty()) return;
        sys::FileFacts facts;
        // Only regular files count, so a link or device with a fitting name is passed over.
        if (sys::FactsAt(open, CPath::FromSystem(pszName), &facts) != 0 || facts.kind != sys::PathKind::regular) return;
        found.push_back(Found{facts.nModifiedNs, std::move(stem)});
    });
    sys::CloseFolder(&open);
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        return a.nModifiedNs != b.nModifiedNs ? a.nModifiedNs > b.nModifiedNs : a.stem < b.stem;
    });
    std::vector<CLeftEncounterRecovery> left;
    for (const Found& f : found) {
        const CPath path = InFolder(folder, f.stem + kExtension);
        const CPath lock = InFolder(folder, f.stem + kLockExtension);
        // Held by another program (or by this one, as its own): that program still runs.
        auto pLock = std::make_unique<CFileLock>(lock, std::chrono::milliseconds(0));
        // The file is checked again once the lock is held, because another program may have taken
        // and discarded it since the listing.
        if (!pLock->Held() || !sys::AnythingAt(path)) continue;
        left.emplace_back(path, lock, std::move(pLock));
    }
    return left;
}

// Returns the one instance for the present settings folder and builds a new one when that folder
// changes. Don't keep the reference across such a change, as the old object is destroyed.
CEncounterRecovery& ProgramEncounterRecovery() {
    static std::unique_ptr<CEncounterRecovery> s_pRecovery;
    const CPath folder = AfxGetRegistryPath().Folder();
    if (!s_pRecovery || s_pRecovery->Folder() != folder) s_pRecovery = std::make_unique<CEncounterRecovery>(folder);
    return *s_pRecovery;
}

CPath EncounterRecoveryPath() { return ProgramEncounterRecovery().Path(); }

void WriteEncounterRecovery(const EncounterState& state, const CPath& savedPath) {
    ProgramEncounterRecovery().Write(state, savedPath);
}

bool HasEncounterRecovery() { return ProgramEncounterRecovery().Exists(); }

EncounterState ReadEncounterRecovery(CPath* pSavedPath, std::vector<std::string>* pWarnings) {
    return ProgramEncounterRecovery().Read(pSavedPath, pWarnings);
}

void RemoveEncounterRecovery() { ProgramEncounterRecovery().Remove(); }

std::vector<CLeftEncounterRecovery> TakeLeftEncounterRecoveries() {
    return TakeLeftEncounterRecoveries(AfxGetRegistryPath().Folder());
}
