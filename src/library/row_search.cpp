#include "library/row_search.h"

#include <algorithm>
#include <array>
#include <bit>
#include <chrono>
#include <cstring>
#include <memory>
#include <new>
#include <random>
#include <cstdint>
#include <vector>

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
constexpr std::array<unsigned char, 256> kFoldByte = [] {
    std::array<unsigned char, 256> table{};
    for (size_t i = 0; i < 256; ++i) table[i] = static_cast<unsigned char>(kFold[i]);
    return table;
}();

void AppendFolded(std::string& out, std::string_view text) {
    out += '\n';
    const size_t start = out.size();
    out.append(text);
    for (size_t i = start; i < out.size(); ++i) out[i] = FoldChar(out[i]);
}

std::string FoldedPath(const CPath& relPath) { return FoldText(relPath.ToRecordText()); }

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

// The bytes that part the words of a text.
constexpr std::array<bool, 256> MakeSpaceTable() {
    std::array<bool, 256> table{};
    for (const unsigned char c : {' ', '\t', '\r', '\n'}) table[c] = true;
    return table;
}

constexpr std::array<bool, 256> kSpace = MakeSpaceTable();

// Eight bytes of a text at a time, the first byte in the lowest bits. Past the end, spaces.
constexpr uint64_t kOnes = 0x0101010101010101u;
constexpr uint64_t kHighs = 0x8080808080808080u;

uint64_t Load8(const unsigned char* p, const unsigned char* end) {
    uint64_t v;
    if (end - p >= 8) {
        std::memcpy(&v, p, 8);
    } else {
        unsigned char bytes[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
        for (unsigned char* b = bytes; p != end;) *b++ = *p++;
        std::memcpy(&v, bytes, 8);
    }
    if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
    return v;
}

// The high bit of each byte that is 0; exact up to the first such byte, which is all that is used.
uint64_t ZeroBytes(uint64_t v) { return (v - kOnes) & ~v & kHighs; }

uint64_t SpaceBytes(uint64_t v) {
    return ZeroBytes(v ^ (kOnes * ' ')) | ZeroBytes(v ^ (kOnes * '\t')) | ZeroBytes(v ^ (kOnes * '\r')) |
        ZeroBytes(v ^ (kOnes * '\n'));
}

// The high bit of each byte up to ' ' (exact): the spaces, and the other control bytes.
uint64_t LowBytes(uint64_t v) { return ~((v | kHighs) - kOnes * 0x21) & kHighs; }

// The first n bytes.
uint64_t FirstBytes(uint64_t v, unsigned n) { return n == 0 ? 0 : v & (~uint64_t{0} >> (64 - 8 * n)); }

// The eight bytes folded: ASCII letters all at once, other bytes by the table.
uint64_t Fold8(uint64_t v) {
    if ((v & kHighs) == 0) {
        const uint64_t fromA = v + kOnes * (0x80 - 'A');  // high bit: 'A' or above
        const uint64_t pastZ = v + kOnes * (0x80 - 'Z' - 1);  // high bit: above 'Z'
        return v | ((fromA & ~pastZ & kHighs) >> 2);
    }
    uint64_t folded = 0;
    for (unsigned i = 0; i < 64; i += 8) folded |= uint64_t{kFoldByte[(v >> i) & 0xFF]} << i;
    return folded;
}

// The odd multiplier of the word hashes, drawn once a run: a text made to put many words in one slot
// (which would make the index's time grow with the square of its words) cannot be made in advance.
uint64_t DrawMultiplier() {
    uint64_t m = 0x9E3779B97F4A7C15u;
    try {
        std::random_device device;
        m ^= (uint64_t{device()} << 32) ^ device();
    } catch (const std::exception&) {
        m ^= static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    }
    return m | 1;
}

uint64_t Multiplier() {
    static const uint64_t m = DrawMultiplier();
    return m;
}

// The hash of a word of up to eight bytes. A product carries a byte's change only to higher bits, and
// the slot is chosen by the top bits: the upper bytes are first folded onto the lower.
uint64_t ShortHash(uint64_t head, uint64_t mul) { return (head ^ (head >> 29)) * mul; }

// The hash of a folded word from its first eight bytes and, past those, the rest (each piece as
// Load8 gives it, the last cut to the word); its top bits choose the slot.
uint64_t WordHash(uint64_t head, size_t nSize, const unsigned char* folded, uint64_t mul) {
    if (nSize <= 8) return ShortHash(head, mul);
    uint64_t h = head;
    for (size_t n = 8; n < nSize; n += 8) {
        h = (h ^ FirstBytes(Load8(folded + n, folded + nSize), static_cast<unsigned>(std::min<size_t>(8, nSize - n)))) *
            mul;
        h ^= h >> 29;
    }
    return (h ^ nSize) * mul;
}

// The distinct words of a row's index, each folded once in the index, in the order met, after a
// line end. A flat table of open addressing holds where each word is in the index and its first
// eight bytes, so that a word of the text is looked up straight from the text, eight bytes at a time,
// folded as they are read: nothing is copied or allocated for a word that is already there. The index
// holds at most kSearchIndexBytes, so at most half as many words, and the table twice as many slots.
class WordIndex {
public:
    explicit WordIndex(std::string& out) : m_out(out), m_nStart(out.size()), m_slots(size_t{1} << kFirstBits) {}

    // Adds the distinct words of the text. False when they no longer fit in kSearchIndexBytes: the
    // index is then dropped.
    bool Add(std::string_view text) {
        const auto* p = reinterpret_cast<const unsigned char*>(text.data());
        const unsigned char* const end = p + text.size();
        for (;;) {
            while (p != end && kSpace[*p]) ++p;
            if (p == end) return true;
            const uint64_t v = Load8(p, end);
            const uint64_t low = LowBytes(v);
            size_t nSize = static_cast<size_t>(std::countr_zero(low)) / 8;
            // The common word: fewer than eight bytes, then a space.
            const bool bShort = low != 0 && (p + nSize >= end || kSpace[p[nSize]]);
            uint64_t head;
            uint64_t h;
            if (bShort) {
                head = FirstBytes(Fold8(v), static_cast<unsigned>(nSize));
                h = ShortHash(head, m_nMul);
            } else {
                nSize = 0;
                for (;; nSize += 8) {
                    const uint64_t spaces = SpaceBytes(Load8(p + nSize, end));
                    if (spaces != 0) {
                        nSize += static_cast<size_t>(std::countr_zero(spaces)) / 8;
                        break;
                    }
                }
                head = FirstBytes(Fold8(v), static_cast<unsigned>(std::min<size_t>(8, nSize)));
                h = nSize <= 8 ? ShortHash(head, m_nMul) : LongHash(head, p, nSize);
            }
            if (!Insert(p, nSize, head, h)) {
                m_out.resize(m_nStart);
                return false;
            }
            p += nSize;
        }
    }

private:
    struct Slot {
        uint64_t head = 0;  // the first eight bytes, folded
        uint32_t nAt = 0;  // where the word starts in the index
        uint32_t nSize = 0;  // 0: a free slot
    };
    static constexpr unsigned kFirstBits = 8;

    // WordHash of a word longer than eight bytes of the text, folded as it is read.
    uint64_t LongHash(uint64_t head, const unsigned char* word, size_t nSize) const {
        uint64_t h = head;
        for (size_t n = 8; n < nSize; n += 8) {
            const unsigned nBytes = static_cast<unsigned>(std::min<size_t>(8, nSize - n));
            h = (h ^ FirstBytes(Fold8(Load8(word + n, word + nSize)), nBytes)) * m_nMul;
            h ^= h >> 29;
        }
        return (h ^ nSize) * m_nMul;
    }

    size_t SlotOf(uint64_t h) const { return static_cast<size_t>(h >> (64 - m_nBits)); }

    // The bytes past the first eight of a word of the text, folded, are those kept.
    bool SameTail(const Slot& s, const unsigned char* word, size_t nSize) const {
        const auto* kept = reinterpret_cast<const unsigned char*>(m_out.data()) + s.nAt;
        for (size_t i = 8; i < nSize; ++i) {
            if (kept[i] != kFoldByte[word[i]]) return false;
        }
        return true;
    }

    // False when the word is new and no longer fits.
    bool Insert(const unsigned char* word, size_t nSize, uint64_t head, uint64_t h) {
        const size_t mask = m_slots.size() - 1;
        size_t at = SlotOf(h);
        for (; m_slots[at].nSize != 0; at = (at + 1) & mask) {
            const Slot& s = m_slots[at];
            if (s.head == head && s.nSize == nSize && (nSize <= 8 || SameTail(s, word, nSize))) return true;
        }
        if (m_out.size() - m_nStart + nSize + 1 > kSearchIndexBytes) return false;
        m_out += '\n';
        const size_t nAt = m_out.size();
        m_out.resize(nAt + nSize);
        for (size_t i = 0; i < nSize; ++i) m_out[nAt + i] = static_cast<char>(kFoldByte[word[i]]);
        m_slots[at] = Slot{head, static_cast<uint32_t>(nAt), static_cast<uint32_t>(nSize)};
        if (++m_nUsed * 2 > m_slots.size()) Grow();
        return true;
    }

    void Grow() {
        std::vector<Slot> old(m_slots.size() * 2);
        old.swap(m_slots);
        ++m_nBits;
        const size_t mask = m_slots.size() - 1;
        const auto* kept = reinterpret_cast<const unsigned char*>(m_out.data());
        for (const Slot& s : old) {
            if (s.nSize == 0) continue;
            size_t at = SlotOf(WordHash(s.head, s.nSize, kept + s.nAt, m_nMul));
            while (m_slots[at].nSize != 0) at = (at + 1) & mask;
            m_slots[at] = s;
        }
    }

    std::string& m_out;
    const size_t m_nStart;
    const uint64_t m_nMul = Multiplier();
    std::vector<Slot> m_slots;
    unsigned m_nBits = kFirstBits;
    size_t m_nUsed = 0;
};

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
    WordIndex index(out);
    for (const std::string_view t : texts) {
        if (!index.Add(t)) return false;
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

void MoveRowSearch(LibraryRow& row, const CPath& relPath) {
    std::string search = FoldedPath(relPath);
    const size_t nPath = search.size();
    search.append(row.strSearch, row.nSearchPathSize);
    row.strSearch = std::move(search);
    row.nSearchPathSize = nPath;
}

bool FileHoldsWords(const CPath& path, const std::vector<std::string>& words) {
    std::unique_ptr<CNPC> pNpc;
    try {
        pNpc = ReadNpcFile(path);
    } catch (const CMemoryException&) {
        throw std::bad_alloc();
    } catch (const CException&) {
        return false;  // the watcher brings the file's new state
    }
    const std::vector<std::string_view> texts = SearchedTexts(*pNpc);
    for (const std::string& w : words) {
        bool bFound = false;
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

bool LibraryFileMatches(const CPath& folder, const LibraryRow& row, const std::vector<std::string>& words) {
    std::vector<std::string> missing;
    for (const std::string& w : words) {
        if (row.strSearch.find(w) == std::string::npos) missing.push_back(w);
    }
    return FileHoldsWords(JoinPath(folder, row.entry.strRelPath), missing);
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
