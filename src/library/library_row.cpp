#include "library/library_row.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <new>

#include "model/npc_file.h"
#include "platform/base/codepage.h"
#include "platform/base/exceptions.h"
#include "platform/base/folder_walk.h"
#include "platform/base/system.h"
#include "rules/damage.h"
#include "rules/derivation.h"

namespace {

// Walks the folder below folder: calls onFolder(relative path) for each folder that could be read
// and onFile(relative path, facts, problem) for each .npc entry and each folder that could not be
// read. The folder itself failing throws.
template <typename OnFolder, typename OnFile>
void Walk(const CPath& folder, OnFolder onFolder, OnFile onFile) {
    const int err = WalkFolder(
        folder, [](std::string_view name) { return HasNpcExtension(name); },
        [&](const WalkEntry& e) {
            if (e.kind == WalkEntry::Kind::folder) {
                onFolder(e.strRelPath);
            } else {
                onFile(e.strRelPath, e.facts, e.strProblem);
            }
        });
    if (err != 0) CFileException::ThrowErrno(err, folder);
}

std::string ToUtf8(const CString& cp1252) { return Cp1252ToUtf8(cp1252); }

// A system name (file name or a message holding one) as UTF-8 the way the program shows file names.
std::string SystemTextToUtf8(const std::string& text) { return Cp1252ToUtf8(SystemNameToCp1252(text)); }
std::string SystemTextToUtf8(const CPath& path) { return Cp1252ToUtf8(path.ToRecordText()); }

std::string FormatTime(int64_t nNs) {
    const std::tm local = sys::LocalTime(static_cast<std::time_t>(nNs / 1000000000));
    char buf[32];
    const size_t n = std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M", &local);
    return std::string(buf, n);
}

// A text a row shows, kept to kRowTextBytes: a column shows far less, and a row's memory stays
// bounded whatever the file holds.
CString Shown(const CString& str) { return str.size() <= kRowTextBytes ? str : str.substr(0, kRowTextBytes); }

}  // namespace

namespace {

ColumnId StatColumn(int nStat) { return static_cast<ColumnId>(static_cast<int>(ColumnId::body) + nStat); }

}  // namespace

bool operator==(const NpcFileEntry& a, const NpcFileEntry& b) {
    return a.strRelPath == b.strRelPath && a.nModifiedNs == b.nModifiedNs && a.nSize == b.nSize &&
        a.nDevice == b.nDevice && a.nInode == b.nInode && a.strProblem == b.strProblem;
}

CPath JoinPath(const CPath& folder, const CPath& relPath) {
    // A relative path has "/" between its folders; the whole path has the system's separator, as a
    // file dialog gives it (on Windows the name after the last backslash is the file's name).
    std::string rel = relPath.Native();
    std::replace(rel.begin(), rel.end(), '/', sys::kPathSeparator);
    if (rel.empty()) return folder;
    const std::string& base = folder.Native();
    if (base.empty()) return CPath::FromSystem(std::move(rel));
    if (std::strchr(sys::kPathSeparators, base.back()) != nullptr) return CPath::FromSystem(base + rel);
    return CPath::FromSystem(base + sys::kPathSeparator + rel);
}

namespace {

NpcFileEntry EntryOf(const CPath& rel, const sys::FileFacts& facts) {
    return NpcFileEntry{sys::VersionOf(facts), rel, std::string()};
}

}  // namespace

bool GetNpcFileEntry(const CPath& path, NpcFileEntry& entry) {
    sys::FileFacts facts;
    if (const int err = sys::FactsOf(path, &facts); err != 0) {
        errno = err;
        return false;
    }
    entry = EntryOf(path, facts);
    return true;
}

std::vector<NpcFileEntry> ListNpcFiles(const CPath& folder) {
    std::vector<NpcFileEntry> entries;
    Walk(
        folder, [](const CPath&) {},
        [&](const CPath& rel, const sys::FileFacts& facts, const std::string& problem) {
            entries.push_back(EntryOf(rel, facts));
            entries.back().strProblem = problem;
        });
    return entries;
}

std::vector<CPath> ListFolders(const CPath& folder) {
    std::vector<CPath> folders;
    Walk(
        folder, [&](const CPath& rel) { folders.push_back(JoinPath(folder, rel)); },
        [](const CPath&, const sys::FileFacts&, const std::string&) {});
    return folders;
}

std::unique_ptr<CNPC> ReadNpcFile(const CPath& path) {
    auto pNpc = std::make_unique<CNPC>();
    LoadNpcFile(path, *pNpc);
    return pNpc;
}

LibraryRow MakeLibraryRow(const CNPC& npc, const NpcFileEntry& entry, RowFor use) {
    LibraryRow row;
    row.entry = entry;
    const bool bTable = use == RowFor::table;
    row.strStreetName = bTable ? npc.GetStreetName() : Shown(npc.GetStreetName());
    row.strRealName = bTable ? npc.GetRealName() : Shown(npc.GetRealName());
    row.strRace = bTable ? npc.GetRace() : Shown(npc.GetRace());
    row.bArchetype = npc.GetArchetype() != 0;
    for (int i = statBody; i <= statReaction; ++i)
        row.values[static_cast<size_t>(StatColumn(i))] = npc.GetStat(i, valModified);
    // Essence's bits as they are: LibraryValue reads them as the unsigned hundredths FormatEssence shows.
    row.values[static_cast<size_t>(ColumnId::essence)] = npc.GetStat(statEssence, valModified);
    row.values[static_cast<size_t>(ColumnId::initiative)] = npc.GetStat(statDice, valModified);
    row.values[static_cast<size_t>(ColumnId::combatPool)] = npc.GetPool(poolCombat);
    row.values[static_cast<size_t>(ColumnId::physical)] = npc.GetDamage(damagePhysical);
    row.values[static_cast<size_t>(ColumnId::stun)] = npc.GetDamage(damageStun);
    row.values[static_cast<size_t>(ColumnId::condition)] = static_cast<int16_t>(npc.GetCondition());
    row.values[static_cast<size_t>(ColumnId::woundLevel)] = npc.GetWoundLevel();

    if (bTable) return row;
    SetRowSearch(row, npc);
    return row;
}

LibraryRow MakeDamagedRow(const NpcFileEntry& entry, const std::string& strError) {
    LibraryRow row;
    row.entry = entry;
    row.strError = SystemTextToUtf8(strError);
    SetDamagedRowSearch(row, strError);
    return row;
}

void MoveLibraryRow(LibraryRow& row, const NpcFileEntry& now) {
    MoveRowSearch(row, now.strRelPath);
    row.entry = now;
}

LibraryRow ReadLibraryRow(const CPath& folder, const NpcFileEntry& entry, RowFor use) {
    if (!entry.strProblem.empty()) return MakeDamagedRow(entry, entry.strProblem);
    std::string error;
    try {
        const std::unique_ptr<CNPC> pNpc = ReadNpcFile(JoinPath(folder, entry.strRelPath));
        return MakeLibraryRow(*pNpc, entry, use);
    } catch (const CMemoryException&) {
        throw std::bad_alloc();
    } catch (const CException& e) {
        error = e.GetErrorMessage();
    }
    return MakeDamagedRow(entry, error);
}

std::string LibraryCellText(const LibraryRow& row, ColumnId id) {
    switch (id) {
        case ColumnId::file: return SystemTextToUtf8(row.entry.strRelPath);
        case ColumnId::modified:
            // A file that could not even be looked at has no time.
            return row.IsDamaged() && row.entry.nModifiedNs == 0 ? std::string() : FormatTime(row.entry.nModifiedNs);
        default: break;
    }
    // A damaged row shows its file's name where the name would be, and the cause in a column of its own.
    if (row.IsDamaged()) {
        if (id == ColumnId::streetName) return SystemTextToUtf8(LibraryFileName(row.entry.strRelPath));
        return id == ColumnId::problem ? row.strError : std::string();
    }
    if (id == ColumnId::problem) return std::string();
    const int32_t v = LibraryValue(row, id);
    switch (id) {
        case ColumnId::streetName: return ToUtf8(row.strStreetName);
        case ColumnId::realName: return ToUtf8(row.strRealName);
        case ColumnId::race: return ToUtf8(row.strRace);
        case ColumnId::archetype: return row.bArchetype ? "yes" : "";
        case ColumnId::essence: return FormatEssence(static_cast<SHORT>(v));
        case ColumnId::initiative:
            return FormatInitiative(static_cast<SHORT>(LibraryValue(row, ColumnId::reaction)), static_cast<SHORT>(v));
        case ColumnId::condition: return ConditionText(v);
        default: return std::to_string(v);
    }
}

CPath LibraryFileName(const CPath& relPath) {
    const std::string& rel = relPath.Native();
    const size_t slash = rel.rfind('/');
    return slash == std::string::npos ? relPath : CPath::FromSystem(rel.substr(slash + 1));
}

int32_t LibraryValue(const LibraryRow& row, ColumnId id) {
    const int16_t v = row.values[static_cast<size_t>(id)];
    // Essence is shown and compared as the unsigned hundredths FormatEssence shows.
    return id == ColumnId::essence ? int32_t{static_cast<uint16_t>(v)} : int32_t{v};
}

int64_t LibrarySortValue(const LibraryRow& row, ColumnId id) {
    if (id == ColumnId::modified) return row.entry.nModifiedNs;
    // A damaged row has no numbers: it sorts before every character.
    if (row.IsDamaged()) return INT64_MIN;
    const int64_t v = LibraryValue(row, id);
    if (id == ColumnId::initiative) return int64_t{LibraryValue(row, ColumnId::reaction)} * 65536 + v;
    return v;
}
