#include "library/library_row.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <new>
#include <unordered_set>

#include "model/npc_file.h"
#include "platform/base/codepage.h"
#include "platform/base/exceptions.h"
#include "platform/base/folder_walk.h"
#include "platform/base/system.h"
#include "rules/damage.h"
#include "rules/derivation.h"

namespace {

constexpr std::array<char, 256> MakeFoldTable() {
    std::array<char, 256> table{};
    for (unsigned by = 0; by < 256; ++by) {
        unsigned folded = by;
        if (by >= 'A' && by <= 'Z') folded = by + 0x20;
        // The accented capitals, but the multiplication sign.
        if (by >= 0xC0 && by <= 0xDE && by != 0xD7) folded = by + 0x20;
        if (by == 0x8A) folded = 0x9A;  // S with caron
        if (by == 0x8C) folded = 0x9C;  // OE
        if (by == 0x8E) folded = 0x9E;  // Z with caron
        if (by == 0x9F) folded = 0xFF;  // Y with diaeresis
        table[by] = static_cast<char>(folded);
    }
    return table;
}

constexpr std::array<char, 256> kFold = MakeFoldTable();

}  // namespace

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
                onFolder(CString(e.strRelPath.Native()));
            } else {
                onFile(CString(e.strRelPath.Native()), e.facts, e.strProblem);
            }
        });
    if (err != 0) CFileException::ThrowErrno(err, folder.Native());
}

std::string ToUtf8(const CString& cp1252) { return Cp1252ToUtf8(cp1252); }

// A system name (file name or a message holding one) as UTF-8 the way the program shows file names.
std::string SystemTextToUtf8(const std::string& text) { return Cp1252ToUtf8(SystemNameToCp1252(text)); }

std::string FormatTime(int64_t nNs) {
    const std::tm local = sys::LocalTime(static_cast<std::time_t>(nNs / 1000000000));
    char buf[32];
    const size_t n = std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M", &local);
    return std::string(buf, n);
}

void AppendFolded(std::string& out, std::string_view text) {
    out += '\n';
    const size_t start = out.size();
    out.append(text);
    for (size_t i = start; i < out.size(); ++i) out[i] = FoldChar(out[i]);
}

std::string FoldedPath(const CString& strRelPath) { return FoldText(SystemNameToCp1252(strRelPath)); }

// A text a row shows, kept to kRowTextBytes: a column shows far less, and a row's memory stays
// bounded whatever the file holds.
CString Shown(const CString& str) { return str.size() <= kRowTextBytes ? str : str.substr(0, kRowTextBytes); }

// The texts the filter searches, in the order of the search text.
std::vector<std::string_view> SearchedTexts(const CNPC& npc) {
    std::vector<std::string_view> texts;
    for (const CString* p : {&npc.GetStreetName(), &npc.GetRealName(), &npc.GetRace(), &npc.GetDescription(),
                             &npc.GetRaceNotes(), &npc.GetOtherRaceNotes(), &npc.GetSkills(), &npc.GetCyberware(),
                             &npc.GetBioware(), &npc.GetGear(), &npc.GetSpells(), &npc.GetPowers()}) {
        texts.push_back(*p);
    }
    texts.push_back(ConditionText(npc.GetCondition()));
    return texts;
}

bool IsSearchSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Appends the texts, folded, for the filter: whole while they are short; past kSearchWholeBytes
// each distinct word once, which finds the same (a filter word holds no space, so it lies within a
// word of the text wherever it occurs). False when even the distinct words pass
// kSearchIndexBytes: then only what came before is kept, and the file itself must be searched.
bool AppendSearchText(std::string& out, const std::vector<std::string_view>& texts) {
    size_t nTotal = 0;
    for (const std::string_view t : texts) nTotal += t.size() + 1;
    if (nTotal <= kSearchWholeBytes) {
        for (const std::string_view t : texts) AppendFolded(out, t);
        return true;
    }
    out.reserve(out.size() + kSearchIndexBytes + 1);
    const size_t nStart = out.size();
    std::unordered_set<std::string_view> seen;
    std::string folded;
    for (const std::string_view t : texts) {
        folded.resize(t.size());
        std::transform(t.begin(), t.end(), folded.begin(), [](char c) { return kFold[static_cast<unsigned char>(c)]; });
        for (size_t i = 0; i < folded.size();) {
            while (i < folded.size() && IsSearchSpace(folded[i])) ++i;
            const size_t start = i;
            while (i < folded.size() && !IsSearchSpace(folded[i])) ++i;
            if (i == start) continue;
            const std::string_view word(folded.data() + start, i - start);
            if (seen.count(word) != 0) continue;
            if (out.size() - nStart + word.size() + 1 > kSearchIndexBytes) {
                out.resize(nStart);
                return false;
            }
            out += '\n';
            // The set refers to the words where they are kept (the index does not move: reserved).
            const size_t at = out.size();
            out += word;
            seen.insert(std::string_view(out.data() + at, word.size()));
        }
    }
    return true;
}

}  // namespace

bool LibraryFileMatches(const LibraryRow& row, const std::vector<std::string>& words) {
    std::unique_ptr<CNPC> pNpc;
    try {
        pNpc = ReadNpcFile(CPath::FromSystem(row.strPath));
    } catch (const CMemoryException&) {
        throw std::bad_alloc();
    } catch (const CException&) {
        return false;  // the watcher brings the file's new state
    }
    const std::vector<std::string_view> texts = SearchedTexts(*pNpc);
    for (const std::string& w : words) {
        bool bFound = row.strSearch.find(w) != std::string::npos;
        for (size_t t = 0; !bFound && t < texts.size(); ++t) {
            // Folded a piece at a time, overlapping by the word's length.
            constexpr size_t kPiece = size_t{1} << 20;
            const std::string_view text = texts[t];
            for (size_t at = 0; !bFound && at < text.size(); at += kPiece) {
                const std::string piece = FoldText(text.substr(at, kPiece + w.size()));
                bFound = piece.find(w) != std::string::npos;
            }
        }
        if (!bFound) return false;
    }
    return true;
}

namespace {

ColumnId StatColumn(int nStat) { return static_cast<ColumnId>(static_cast<int>(ColumnId::body) + nStat); }

}  // namespace

bool operator==(const NpcFileEntry& a, const NpcFileEntry& b) {
    return a.strRelPath == b.strRelPath && a.nModifiedNs == b.nModifiedNs && a.nSize == b.nSize &&
        a.nDevice == b.nDevice && a.nInode == b.nInode && a.strProblem == b.strProblem;
}

CString JoinPath(const CString& strFolder, const CString& strRelPath) {
    // A relative path has "/" between its folders; the whole path has the system's separator, as a
    // file dialog gives it (on Windows the name after the last backslash is the file's name).
    CString rel = strRelPath;
    std::replace(rel.begin(), rel.end(), '/', sys::kPathSeparator);
    if (rel.empty()) return strFolder;
    if (strFolder.empty()) return rel;
    if (std::strchr(sys::kPathSeparators, strFolder.back()) != nullptr) return strFolder + rel;
    return strFolder + sys::kPathSeparator + rel;
}

namespace {

NpcFileEntry EntryOf(const CString& rel, const sys::FileFacts& facts) {
    return NpcFileEntry{sys::VersionOf(facts), rel, std::string()};
}

}  // namespace

bool GetNpcFileEntry(const CPath& path, NpcFileEntry& entry) {
    sys::FileFacts facts;
    if (const int err = sys::FactsOf(path.Native(), &facts); err != 0) {
        errno = err;
        return false;
    }
    entry = EntryOf(path.Native(), facts);
    return true;
}

std::vector<NpcFileEntry> ListNpcFiles(const CPath& folder) {
    std::vector<NpcFileEntry> entries;
    Walk(
        folder, [](const CString&) {},
        [&](const CString& rel, const sys::FileFacts& facts, const std::string& problem) {
            entries.push_back(EntryOf(rel, facts));
            entries.back().strProblem = problem;
        });
    return entries;
}

std::vector<CPath> ListFolders(const CPath& folder) {
    std::vector<CPath> folders;
    Walk(
        folder, [&](const CString& rel) { folders.push_back(CPath::FromSystem(JoinPath(folder.Native(), rel))); },
        [](const CString&, const sys::FileFacts&, const std::string&) {});
    return folders;
}

std::unique_ptr<CNPC> ReadNpcFile(const CPath& path) {
    auto pNpc = std::make_unique<CNPC>();
    LoadNpcFile(path, *pNpc);
    return pNpc;
}

LibraryRow MakeLibraryRow(const CNPC& npc, const CString& strFolder, const NpcFileEntry& entry, RowFor use) {
    LibraryRow row;
    row.entry = entry;
    row.strPath = JoinPath(strFolder, entry.strRelPath);
    const bool bTable = use == RowFor::table;
    row.strStreetName = bTable ? npc.GetStreetName() : Shown(npc.GetStreetName());
    row.strRealName = bTable ? npc.GetRealName() : Shown(npc.GetRealName());
    row.strRace = bTable ? npc.GetRace() : Shown(npc.GetRace());
    row.bArchetype = npc.GetArchetype() != 0;
    for (int i = statBody; i <= statReaction; ++i)
        row.values[static_cast<size_t>(StatColumn(i))] = npc.GetStat(i, valModified);
    // Essence is shown and compared as the unsigned hundredths FormatEssence shows.
    row.values[static_cast<size_t>(ColumnId::essence)] = static_cast<WORD>(npc.GetStat(statEssence, valModified));
    row.values[static_cast<size_t>(ColumnId::initiative)] = npc.GetStat(statDice, valModified);
    row.values[static_cast<size_t>(ColumnId::combatPool)] = npc.GetPool(poolCombat);
    row.values[static_cast<size_t>(ColumnId::physical)] = npc.GetDamage(damagePhysical);
    row.values[static_cast<size_t>(ColumnId::stun)] = npc.GetDamage(damageStun);
    row.values[static_cast<size_t>(ColumnId::condition)] = npc.GetCondition();
    row.values[static_cast<size_t>(ColumnId::woundLevel)] = npc.GetWoundLevel();

    if (bTable) return row;
    row.strSearch = FoldedPath(entry.strRelPath);
    row.nSearchPathSize = row.strSearch.size();
    row.bSearchFile = !AppendSearchText(row.strSearch, SearchedTexts(npc));
    row.strSearch.shrink_to_fit();
    return row;
}

LibraryRow MakeDamagedRow(const CString& strFolder, const NpcFileEntry& entry, const std::string& strError) {
    LibraryRow row;
    row.entry = entry;
    row.strPath = JoinPath(strFolder, entry.strRelPath);
    row.strError = SystemTextToUtf8(strError);
    row.strSearch = FoldedPath(entry.strRelPath);
    row.nSearchPathSize = row.strSearch.size();
    AppendFolded(row.strSearch, SystemNameToCp1252(strError));
    return row;
}

void MoveLibraryRow(LibraryRow& row, const CString& strFolder, const NpcFileEntry& now) {
    std::string search = FoldedPath(now.strRelPath);
    const size_t nPath = search.size();
    search.append(row.strSearch, row.nSearchPathSize);
    row.strSearch = std::move(search);
    row.nSearchPathSize = nPath;
    row.entry = now;
    row.strPath = JoinPath(strFolder, now.strRelPath);
}

LibraryRow ReadLibraryRow(const CString& strFolder, const NpcFileEntry& entry, RowFor use) {
    if (!entry.strProblem.empty()) return MakeDamagedRow(strFolder, entry, entry.strProblem);
    std::string error;
    try {
        const std::unique_ptr<CNPC> pNpc = ReadNpcFile(CPath::FromSystem(JoinPath(strFolder, entry.strRelPath)));
        return MakeLibraryRow(*pNpc, strFolder, entry, use);
    } catch (const CMemoryException&) {
        throw std::bad_alloc();
    } catch (const CException& e) {
        error = e.GetErrorMessage();
    }
    return MakeDamagedRow(strFolder, entry, error);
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
    const int32_t v = row.values[static_cast<size_t>(id)];
    switch (id) {
        case ColumnId::streetName: return ToUtf8(row.strStreetName);
        case ColumnId::realName: return ToUtf8(row.strRealName);
        case ColumnId::race: return ToUtf8(row.strRace);
        case ColumnId::archetype: return row.bArchetype ? "yes" : "";
        case ColumnId::essence: return FormatEssence(static_cast<SHORT>(v));
        case ColumnId::initiative:
            return FormatInitiative(static_cast<SHORT>(row.values[static_cast<size_t>(ColumnId::reaction)]),
                                    static_cast<SHORT>(v));
        case ColumnId::condition: return ConditionText(v);
        default: return std::to_string(v);
    }
}

CString LibraryFileName(const CString& strRelPath) {
    const size_t slash = strRelPath.rfind('/');
    return slash == CString::npos ? strRelPath : strRelPath.substr(slash + 1);
}

int64_t LibrarySortValue(const LibraryRow& row, ColumnId id) {
    if (id == ColumnId::modified) return row.entry.nModifiedNs;
    // A damaged row has no numbers: it sorts before every character.
    if (row.IsDamaged()) return INT64_MIN;
    const int64_t v = row.values[static_cast<size_t>(id)];
    if (id == ColumnId::initiative) return row.values[static_cast<size_t>(ColumnId::reaction)] * 65536 + v;
    return v;
}

char FoldChar(char ch) { return kFold[static_cast<unsigned char>(ch)]; }

std::string FoldText(std::string_view cp1252) {
    std::string out(cp1252);
    for (char& c : out) c = kFold[static_cast<unsigned char>(c)];
    return out;
}

int CompareNoCase(std::string_view a, std::string_view b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const unsigned char x = static_cast<unsigned char>(FoldChar(a[i]));
        const unsigned char y = static_cast<unsigned char>(FoldChar(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    return 0;
}
