/*
 * Keeps a folder's characters as rows in three linked lists: m_rows owns them in path order,
 * m_sorted points to them in sort order, and m_view holds the part of m_sorted that the filter
 * lets through. ScanChanges compares the files known with the folder and returns updates; Apply
 * turns these into PutRows, RenameFile and RemoveFile, which change the lists and tell the
 * observer before and after. Places are found by binary search, so a row has to leave the sorted
 * lists before a sort key in it changes. Rows whose text alone cannot answer the filter wait for a
 * file search, matched to its answer by ticket.
 */
#include "library/library_model.h"

#include <algorithm>
#include <map>
#include <set>

#include "platform/base/codepage.h"
#include "platform/base/natural_order.h"

namespace {

// Bytes of a multi-byte UTF-8 character are all 0x80 or above, so splitting at these four never
// cuts a character in two.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Natural order with letter case folded: texts that differ only in case are equal here, so that the
// earlier sort keys decide between them.
int Natural(std::string_view a, std::string_view b) {
    const int c = NaturalCompare(FoldText(a), FoldText(b), TextForm::cp1252);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// -1, 0 or 1 as the two rows compare in one column.
int CompareColumn(const LibraryRow& a, const LibraryRow& b, ColumnId id) {
    switch (id) {
        // Names in the order people expect ("Brick 2" before "Brick 10", letter case aside); a damaged
        // row goes by its file's name, which it shows there.
        case ColumnId::streetName:
            return Natural(a.IsDamaged() ? LibraryFileName(a.entry.strRelPath).ToRecordText() : a.strStreetName,
                           b.IsDamaged() ? LibraryFileName(b.entry.strRelPath).ToRecordText() : b.strStreetName);
        case ColumnId::realName: return Natural(a.strRealName, b.strRealName);
        case ColumnId::race: return Natural(a.strRace, b.strRace);
        case ColumnId::problem: return CompareNoCase(a.strError, b.strError);
        case ColumnId::archetype:
            // Ascending order is damaged rows, then ordinary ones, then archetypes.
            if (a.IsDamaged() != b.IsDamaged()) return a.IsDamaged() ? -1 : 1;
            return a.bArchetype == b.bArchetype ? 0 : (a.bArchetype ? 1 : -1);
        case ColumnId::file:
            return NaturalCompare(a.entry.strRelPath.Native(), b.entry.strRelPath.Native(), TextForm::utf8);
        default: {
            // The values are compared rather than subtracted, because the difference of two
            // int64_t can overflow and would not fit the int returned.
            const int64_t x = LibrarySortValue(a, id);
            const int64_t y = LibrarySortValue(b, id);
            return x < y ? -1 : (x > y ? 1 : 0);
        }
    }
}

}  // namespace

std::vector<LibraryUpdate> ScanChanges(const CPath& folder, const std::vector<NpcFileEntry>& known) {
    const std::vector<NpcFileEntry> now = ListNpcFiles(folder);
    std::map<CPath, const NpcFileEntry*> before;
    for (const NpcFileEntry& e : known) before.emplace(e.strRelPath, &e);
    std::map<CPath, const NpcFileEntry*> after;
    for (const NpcFileEntry& e : now) after.emplace(e.strRelPath, &e);

    // Files gone, by device and inode, to recognise the same file under a new name.
    std::map<std::pair<uint64_t, uint64_t>, const NpcFileEntry*> gone;
    for (const NpcFileEntry& e : known) {
        if (after.count(e.strRelPath) == 0) gone.emplace(std::make_pair(e.nDevice, e.nInode), &e);
    }

    std::set<CPath> renamedFrom;
    std::vector<LibraryUpdate> updates;
    for (const NpcFileEntry& e : now) {
        const auto it = before.find(e.strRelPath);
        if (it != before.end()) {
            if (*it->second == e) continue;
            LibraryUpdate u;
            u.kind = LibraryUpdate::changed;
            u.entry = e;
            u.row = ReadLibraryRow(folder, e);
            updates.push_back(std::move(u));
            continue;
        }
        const auto g = gone.find(std::make_pair(e.nDevice, e.nInode));
        // File systems give the inode of a deleted file to a new one, so the same device and inode
        // are not enough: time and size must match too. Otherwise the pair is reported as one file
        // added and one removed.
        if (g != gone.end() && g->second->nModifiedNs == e.nModifiedNs && g->second->nSize == e.nSize) {
            LibraryUpdate u;
            u.kind = LibraryUpdate::renamed;
            u.strOldRelPath = g->second->strRelPath;
            renamedFrom.insert(u.strOldRelPath);
            u.entry = e;
            // Each file gone can explain one new path only; a second new path with the same inode
            // (a hard link) is then reported as added. The entry itself lives in known, so the old
            // path is not lost.
            gone.erase(g);
            updates.push_back(std::move(u));
            continue;
        }
        LibraryUpdate u;
        u.kind = LibraryUpdate::added;
        u.entry = e;
        u.row = ReadLibraryRow(folder, e);
        updates.push_back(std::move(u));
    }
    // A file gone that was not renamed was removed.
    for (const NpcFileEntry& e : known) {
        if (after.count(e.strRelPath) != 0 || renamedFrom.count(e.strRelPath) != 0) continue;
        LibraryUpdate u;
        u.kind = LibraryUpdate::removed;
        u.strOldRelPath = e.strRelPath;
        updates.push_back(std::move(u));
    }
    return updates;
}

// The folder is not read here; the model starts without rows. The one sort key given at the start
// is what GetSortColumn and IsSortAscending rely on, as they take the front key without a check.
CLibraryModel::CLibraryModel(CPath folder)
    : m_folder(std::move(folder)), m_columns(AllColumns()), m_sortKeys{{ColumnId::streetName, true}} {}

CLibraryModel::~CLibraryModel() = default;

bool CLibraryModel::Less(const LibraryRow* a, const LibraryRow* b) const {
    for (const auto& [id, bAscending] : m_sortKeys) {
        const int c = CompareColumn(*a, *b, id);
        if (c != 0) return bAscending ? c < 0 : c > 0;
    }
    // Paths are unique among the rows, so no two rows compare equal. That makes the order total,
    // and a binary search for a row in a list lands on that very row. The path is ascending even
    // when the keys before it are descending.
    return a->entry.strRelPath < b->entry.strRelPath;
}

// The first word missing from the search text decides: no, or file when the row is marked
// bSearchFile. Without words every row matches, unless m_bMatchNothing is set.
CLibraryModel::Match CLibraryModel::MatchOf(const LibraryRow& row) const {
    if (m_bMatchNothing) return Match::no;
    for (const std::string& w : m_words) {
        if (row.strSearch.find(w) == std::string::npos) return row.bSearchFile ? Match::file : Match::no;
    }
    return Match::yes;
}

// Has a side effect: with a file search set, the first call for a row that needs its file sends a
// request and returns false. Later calls use the stored answer, and false while it is still on its
// way, so a row is asked for once until its match is forgotten.
bool CLibraryModel::Shows(LibraryRow* p) {
    const Match m = MatchOf(*p);
    if (m != Match::file) return m == Match::yes;
    if (m_pFileSearch == nullptr) return LibraryFileMatches(m_folder, *p, m_words);
    const auto [it, bNew] = m_fileMatches.try_emplace(p);
    if (!bNew) return it->second.bAnswered && it->second.bMatches;
    // Only the words the row does not hold are looked for in the file.
    std::vector<std::string> words;
    for (const std::string& w : m_words) {
        if (p->strSearch.find(w) == std::string::npos) words.push_back(w);
    }
    // Ticket numbers are not started again when searches are dropped, so a late answer to an old
    // request cannot be taken for the answer to a new one.
    it->second.nTicket = ++m_nLastTicket;
    m_fileAsked.emplace(it->second.nTicket, p);
    m_pFileSearch->SearchFile(it->second.nTicket, PathOf(*p), std::move(words));
    return false;
}

// Has to run before a row is freed or its content replaced: the map is keyed by the row's address,
// and its answer holds only for the old content. An answer still on its way then finds no ticket
// and is ignored by TakeFileMatch.
void CLibraryModel::ForgetFileMatch(const LibraryRow* p) {
    const auto it = m_fileMatches.find(p);
    if (it == m_fileMatches.end()) return;
    m_fileAsked.erase(it->second.nTicket);
    m_fileMatches.erase(it);
}

void CLibraryModel::ForgetFileMatches() {
    // A ticket in m_fileAsked always has its entry in m_fileMatches, so when the matches are empty
    // nothing is being waited for either.
    if (m_fileMatches.empty()) return;
    m_fileMatches.clear();
    m_fileAsked.clear();
    if (m_pFileSearch != nullptr) m_pFileSearch->DropFileSearches();
}

void CLibraryModel::SetFileSearch(ILibraryFileSearch* pSearch) {
    // Done before the pointer changes, so that the old search is the one told to drop its
    // requests.
    ForgetFileMatches();
    m_pFileSearch = pSearch;
}

void CLibraryModel::TakeFileMatch(uint64_t nTicket, bool bMatches) {
    const auto asked = m_fileAsked.find(nTicket);
    if (asked == m_fileAsked.end()) return;
    LibraryRow* p = asked->second;
    m_fileAsked.erase(asked);
    FileMatch& match = m_fileMatches.at(p);
    match.bAnswered = true;
    match.bMatches = bMatches;
    // A row waiting for its file is not in m_view, so a no leaves nothing to take out.
    if (!bMatches) return;
    const size_t at = ViewPlace(p);
    if (at < m_view.size() && m_view[at] == p) return;
    if (m_pObserver != nullptr) m_pObserver->BeginInsert(static_cast<int>(at));
    m_view.insert(m_view.begin() + static_cast<ptrdiff_t>(at), p);
    if (m_pObserver != nullptr) m_pObserver->EndInsert();
}

// The index where p stands, or where it would go if it is not in the list. It holds only while p
// and the rows in m_sorted have the keys they were sorted by.
size_t CLibraryModel::SortedPlace(const LibraryRow* p) const {
    return static_cast<size_t>(
        std::lower_bound(m_sorted.begin(), m_sorted.end(), p,
                         [this](const LibraryRow* a, const LibraryRow* b) { return Less(a, b); }) -
        m_sorted.begin());
}

// Also called for rows the filter hides, so the result alone does not say that p is shown: callers
// check that m_view holds p at that index.
size_t CLibraryModel::ViewPlace(const LibraryRow* p) const {
    return static_cast<size_t>(
        std::lower_bound(m_view.begin(), m_view.end(), p,
                         [this](const LibraryRow* a, const LibraryRow* b) { return Less(a, b); }) -
        m_view.begin());
}

// The row must already be owned by m_rows and be in neither list. It goes into m_sorted even when
// the filter hides it, so that a later Rebuild can find it.
void CLibraryModel::Insert(LibraryRow* p) {
    m_sorted.insert(m_sorted.begin() + static_cast<ptrdiff_t>(SortedPlace(p)), p);
    if (!Shows(p)) return;
    const size_t at = ViewPlace(p);
    if (m_pObserver != nullptr) m_pObserver->BeginInsert(static_cast<int>(at));
    m_view.insert(m_view.begin() + static_cast<ptrdiff_t>(at), p);
    if (m_pObserver != nullptr) m_pObserver->EndInsert();
}

// Call it while the row still has its old content: both places are searched by the sort keys, and
// with new keys the search could miss the row and leave its pointer behind. The row itself stays
// alive in m_rows or with the caller.
void CLibraryModel::Unlink(LibraryRow* p) {
    const size_t s = SortedPlace(p);
    if (s < m_sorted.size() && m_sorted[s] == p) m_sorted.erase(m_sorted.begin() + static_cast<ptrdiff_t>(s));
    const size_t at = ViewPlace(p);
    if (at < m_view.size() && m_view[at] == p) {
        if (m_pObserver != nullptr) m_pObserver->BeginRemove(static_cast<int>(at));
        m_view.erase(m_view.begin() + static_cast<ptrdiff_t>(at));
        if (m_pObserver != nullptr) m_pObserver->EndRemove();
    }
}

// Tells the observer nothing, so callers put it between BeginReset and EndReset. Filtering
// m_sorted from front to back leaves m_view sorted; a change of the filter alone needs no new
// sort.
void CLibraryModel::Rebuild(bool bResort) {
    if (bResort) {
        std::sort(m_sorted.begin(), m_sorted.end(),
                  [this](const LibraryRow* a, const LibraryRow* b) { return Less(a, b); });
    }
    m_view.clear();
    for (LibraryRow* p : m_sorted) {
        if (Shows(p)) m_view.push_back(p);
    }
}

void CLibraryModel::SetFolder(const CPath& folder) {
    if (m_pObserver != nullptr) m_pObserver->BeginReset();
    m_folder = folder;
    // Matches, view and sorted list hold pointers to the rows, so they are emptied before m_rows
    // frees them.
    ForgetFileMatches();
    m_view.clear();
    m_sorted.clear();
    m_rows.clear();
    if (m_pObserver != nullptr) m_pObserver->EndReset();
}

// Filter, columns, sort keys and folder stay; only the rows go.
void CLibraryModel::Clear() { SetFolder(m_folder); }

// Searches by path alone, so it works whatever the state of m_sorted and m_view. Every element is
// dereferenced, so no slot of m_rows may be null during the call.
size_t CLibraryModel::PathPlace(const CPath& relPath) const {
    return static_cast<size_t>(std::lower_bound(m_rows.begin(), m_rows.end(), relPath,
                                                [](const std::unique_ptr<LibraryRow>& p, const CPath& rel) {
                                                    return p->entry.strRelPath < rel;
                                                }) -
                               m_rows.begin());
}

LibraryRow* CLibraryModel::Find(const CPath& relPath) const {
    const size_t at = PathPlace(relPath);
    return at < m_rows.size() && m_rows[at]->entry.strRelPath == relPath ? m_rows[at].get() : nullptr;
}

void CLibraryModel::PutRow(LibraryRow row) {
    LibraryRow* p = Find(row.entry.strRelPath);
    if (p == nullptr) {
        const size_t at = PathPlace(row.entry.strRelPath);
        p = m_rows.insert(m_rows.begin() + static_cast<ptrdiff_t>(at), std::make_unique<LibraryRow>(std::move(row)))
                ->get();
        Insert(p);
        return;
    }
    // Both places are taken while the old content is still there, as the search needs the old
    // keys.
    const size_t s = SortedPlace(p);
    const size_t at = ViewPlace(p);
    const bool bShown = at < m_view.size() && m_view[at] == p;
    ForgetFileMatch(p);
    // The new content keeps the row's place when it still sorts between its neighbours and the filter
    // still says the same: then the view hears of a changed row rather than of a move. A row whose
    // file must answer is not shown until it has.
    Match m = MatchOf(row);
    // Shows cannot be asked here, since the new row is not yet part of the model. Without a file
    // search the file is read at once, so from here on Match::file means that a search is set.
    if (m == Match::file && m_pFileSearch == nullptr)
        m = LibraryFileMatches(m_folder, row, m_words) ? Match::yes : Match::no;
    // Between "Brick 2" and "Brick 10", a row going from "Brick 5" to "Brick 7" stays, while one
    // becoming "Brick 12" moves. Match::file counts as not shown, so a shown row that now needs
    // its file leaves the view.
    const bool bStays = (m == Match::yes) == bShown && (s == 0 || Less(m_sorted[s - 1], &row)) &&
        (s + 1 >= m_sorted.size() || Less(&row, m_sorted[s + 1]));
    if (bStays) {
        *p = std::move(row);
        // Called only to send the request for the new content; the row is hidden and stays so
        // until TakeFileMatch.
        if (m == Match::file) (void)Shows(p);
        if (bShown && m_pObserver != nullptr) m_pObserver->RowChanged(static_cast<int>(at));
        return;
    }
    Unlink(p);
    *p = std::move(row);
    Insert(p);
}

// With 20 rows shown, a batch of 3 goes in row by row and a batch of 500 as one reset. A single
// row never causes a reset, even when nothing is shown.
void CLibraryModel::PutRows(std::vector<LibraryRow> rows) {
    // A batch larger than what is shown is cheaper as one reset than as one insertion per row.
    if (rows.size() <= 1 || rows.size() <= m_view.size()) {
        for (LibraryRow& row : rows) PutRow(std::move(row));
        return;
    }
    if (m_pObserver != nullptr) m_pObserver->BeginReset();
    // Rows of files known take the new content in place; the new files' rows, in path order (of
    // two rows of one path in the batch, the later one), are merged into the rows by path.
    std::vector<std::unique_ptr<LibraryRow>> added;
    for (LibraryRow& row : rows) {
        // New content in place may break the order of m_sorted, so nothing may search m_sorted or
        // m_view until Rebuild. Find stays valid, because it uses m_rows and the paths there do
        // not change.
        if (LibraryRow* p = Find(row.entry.strRelPath)) {
            ForgetFileMatch(p);
            *p = std::move(row);
        } else {
            added.push_back(std::make_unique<LibraryRow>(std::move(row)));
        }
    }
    const auto byPath = [](const std::unique_ptr<LibraryRow>& a, const std::unique_ptr<LibraryRow>& b) {
        return a->entry.strRelPath < b->entry.strRelPath;
    };
    // The sort must be stable: rows of one path keep their batch order, which is how the loop
    // below lets the later one win.
    std::stable_sort(added.begin(), added.end(), byPath);
    size_t nKept = 0;
    // Packs the rows to the front: for paths a, b, b, c the second b replaces the first in slot 1,
    // c goes to slot 2, and nKept ends at 3.
    for (size_t i = 0; i < added.size(); ++i) {
        if (nKept > 0 && added[nKept - 1]->entry.strRelPath == added[i]->entry.strRelPath) {
            added[nKept - 1] = std::move(added[i]);
        } else {
            added[nKept++] = std::move(added[i]);
        }
    }
    added.resize(nKept);
    const size_t nBefore = m_rows.size();
    for (std::unique_ptr<LibraryRow>& p : added) {
        // The pointer is taken before the move, which leaves p null.
        m_sorted.push_back(p.get());
        m_rows.push_back(std::move(p));
    }
    // Both parts are already sorted by path, so one merge restores the order. Only the owning
    // pointers move; the rows keep their addresses, and the pointers in m_sorted stay good.
    std::inplace_merge(m_rows.begin(), m_rows.begin() + static_cast<ptrdiff_t>(nBefore), m_rows.end(), byPath);
    Rebuild(true);
    if (m_pObserver != nullptr) m_pObserver->EndReset();
}

bool CLibraryModel::RemoveFile(const CPath& relPath) {
    LibraryRow* p = Find(relPath);
    if (p == nullptr) return false;
    Unlink(p);
    ForgetFileMatch(p);
    // Comes last, as it frees the row that the steps before still read.
    m_rows.erase(m_rows.begin() + static_cast<ptrdiff_t>(PathPlace(relPath)));
    return true;
}

bool CLibraryModel::RenameFile(const CPath& oldRelPath, const NpcFileEntry& now) {
    if (Find(oldRelPath) == nullptr) return false;
    if (now.strRelPath != oldRelPath) RemoveFile(now.strRelPath);  // a file renamed over another
    // Looked up only after RemoveFile, whose erase shifts the rows and invalidates iterators.
    const auto old = m_rows.begin() + static_cast<ptrdiff_t>(PathPlace(oldRelPath));
    std::unique_ptr<LibraryRow> row = std::move(*old);
    // The slot in m_rows is null from the move until the erase, so no path search may run in
    // between; Unlink and ForgetFileMatch do not need one.
    Unlink(row.get());
    ForgetFileMatch(row.get());
    m_rows.erase(old);
    // Changes the path, the last sort key, so it has to wait until the row is out of every list.
    MoveLibraryRow(*row, now);
    LibraryRow* p = row.get();
    m_rows.insert(m_rows.begin() + static_cast<ptrdiff_t>(PathPlace(now.strRelPath)), std::move(row));
    Insert(p);
    return true;
}

void CLibraryModel::Apply(const LibraryUpdate& update) {
    switch (update.kind) {
        case LibraryUpdate::added:
        case LibraryUpdate::changed: PutRow(update.row); break;
        case LibraryUpdate::renamed: RenameFile(update.strOldRelPath, update.entry); break;
        case LibraryUpdate::removed: RemoveFile(update.strOldRelPath); break;
    }
}

// Renames and removals are applied at once, one by one; the rows read are gathered and put in
// afterwards as one batch, so a large scan costs the observer one reset for them.
void CLibraryModel::Apply(const std::vector<LibraryUpdate>& updates) {
    std::vector<LibraryRow> rows;
    for (const LibraryUpdate& u : updates) {
        if (u.kind == LibraryUpdate::added || u.kind == LibraryUpdate::changed) {
            rows.push_back(u.row);
        } else {
            Apply(u);
        }
    }
    PutRows(std::move(rows));
}

// The entries are copies, so a scan can work on them while the model goes on changing.
std::vector<NpcFileEntry> CLibraryModel::Entries() const {
    std::vector<NpcFileEntry> entries;
    entries.reserve(m_rows.size());
    for (const std::unique_ptr<LibraryRow>& p : m_rows) entries.push_back(p->entry);
    return entries;
}

void CLibraryModel::Refresh() { Apply(ScanChanges(m_folder, Entries())); }

int CLibraryModel::DamagedCount() const {
    int n = 0;
    for (const std::unique_ptr<LibraryRow>& p : m_rows) n += p->IsDamaged() ? 1 : 0;
    return n;
}

const LibraryRow* CLibraryModel::FindFile(const CPath& relPath) const { return Find(relPath); }

int CLibraryModel::FindRow(const CPath& relPath) const {
    const LibraryRow* p = Find(relPath);
    if (p == nullptr) return -1;
    const size_t at = ViewPlace(p);
    return at < m_view.size() && m_view[at] == p ? static_cast<int>(at) : -1;
}

CPath CLibraryModel::PathOf(const LibraryRow& row) const { return JoinPath(m_folder, row.entry.strRelPath); }

// nAt must be below RowCount() and nColumn below the number of GetColumns().
std::string CLibraryModel::CellText(int nAt, int nColumn) const {
    return LibraryCellText(RowAt(nAt), m_columns[static_cast<size_t>(nColumn)]);
}

// The sort keys are left alone, so the rows can stay sorted by a column that is no longer shown.
void CLibraryModel::SetColumns(std::vector<ColumnId> columns) {
    if (m_pObserver != nullptr) m_pObserver->BeginReset();
    m_columns = columns.empty() ? AllColumns() : std::move(columns);
    if (m_pObserver != nullptr) m_pObserver->EndReset();
}

void CLibraryModel::SortBy(ColumnId id, bool bAscending) {
    if (m_pObserver != nullptr) m_pObserver->BeginReset();
    // Taking the column out first keeps it in the list once. From street name, sorting by race
    // gives race, street name; sorting by race again, descending, only turns the first key round.
    std::erase_if(m_sortKeys, [id](const std::pair<ColumnId, bool>& k) { return k.first == id; });
    m_sortKeys.insert(m_sortKeys.begin(), {id, bAscending});
    Rebuild(true);
    if (m_pObserver != nullptr) m_pObserver->EndReset();
}

void CLibraryModel::SetFilter(std::string_view utf8) {
    std::vector<std::string> words;
    bool bNothing = false;
    size_t i = 0;
    while (i < utf8.size()) {
        while (i < utf8.size() && IsSpace(utf8[i])) ++i;
        size_t j = i;
        while (j < utf8.size() && !IsSpace(utf8[j])) ++j;
        if (j > i) {
            // The rows' search text is compared in the code page and folded, so each word is
            // brought to the same form. One word that cannot be converted makes the whole filter
            // match nothing, whatever the other words are.
            const std::optional<std::string> word = Utf8ToCp1252(utf8.substr(i, j - i));
            if (word) {
                words.push_back(FoldText(*word));
            } else {
                bNothing = true;
            }
        }
        i = j;
    }
    // When every old word lies within a new word, the new filter shows a part of what is shown now.
    bool bNarrower = !m_bMatchNothing || bNothing;
    for (const std::string& old : m_words) {
        bool bInside = false;
        for (const std::string& w : words) bInside = bInside || w.find(old) != std::string::npos;
        bNarrower = bNarrower && bInside;
    }
    if (m_pObserver != nullptr) m_pObserver->BeginReset();
    m_strFilter = std::string(utf8);
    m_words = std::move(words);
    m_bMatchNothing = bNothing;
    ForgetFileMatches();
    if (bNarrower) {
        std::erase_if(m_view, [this](LibraryRow* p) { return !Shows(p); });
    } else {
        Rebuild(false);
    }
    if (m_pObserver != nullptr) m_pObserver->EndReset();
}
