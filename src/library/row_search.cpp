#include "library/row_search.h"

#include <algorithm>
#include <array>
#include <memory>
#include <new>
#include <unordered_set>

#include "library/library_row.h"
#include "platform/base/codepage.h"
#include "platform/base/exceptions.h"
#include "rules/damage.h"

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

void AppendFolded(std::string& out, std::string_view text) {
    out += '\n';
    const size_t start = out.size();
    out.append(text);
    for (size_t i = start; i < out.size(); ++i) out[i] = FoldChar(out[i]);
}

std::string FoldedPath(const CString& strRelPath) { return FoldText(SystemNameToCp1252(strRelPath)); }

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

void SetRowSearch(LibraryRow& row, const CNPC& npc) {
    row.strSearch = FoldedPath(row.entry.strRelPath);
    row.nSearchPathSize = row.strSearch.size();
    row.bSearchFile = !AppendSearchText(row.strSearch, SearchedTexts(npc));
    row.strSearch.shrink_to_fit();
}

void SetDamagedRowSearch(LibraryRow& row, const std::string& strError) {
    row.strSearch = FoldedPath(row.entry.strRelPath);
    row.nSearchPathSize = row.strSearch.size();
    AppendFolded(row.strSearch, SystemNameToCp1252(strError));
}

void MoveRowSearch(LibraryRow& row, const CString& strRelPath) {
    std::string search = FoldedPath(strRelPath);
    const size_t nPath = search.size();
    search.append(row.strSearch, row.nSearchPathSize);
    row.strSearch = std::move(search);
    row.nSearchPathSize = nPath;
}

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
