// The Library: the characters of a folder and its subfolders as rows, with the columns chosen, a sort
// and a filter. It is driven by input calls (rows read by a scan, files added, changed, renamed or
// removed) and tells one observer about every change of the rows shown, before and after, so that
// a view can follow it. Used on one thread (the window's); the reading happens elsewhere, through the
// functions of library_row.h and ScanChanges, and the files of rows too large to keep are searched
// by an ILibraryFileSearch.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "library/columns.h"
#include "library/library_row.h"
#include "platform/base/types.h"

// Positions are indices into the rows shown (filtered and sorted).
class ILibraryObserver {
public:
    virtual ~ILibraryObserver() = default;
    // Everything shown may change: the filter, the sort, the columns, the folder, a large batch.
    virtual void BeginReset() {}
    virtual void EndReset() {}
    // One row appears at nAt.
    virtual void BeginInsert(int /*nAt*/) {}
    virtual void EndInsert() {}
    // The row at nAt goes.
    virtual void BeginRemove(int /*nAt*/) {}
    virtual void EndRemove() {}
    // The row at nAt stays where it is with new content.
    virtual void RowChanged(int /*nAt*/) {}
};

// Searches, away from the model's thread, the files of rows whose texts are too large to keep
// (LibraryRow::bSearchFile). Without one, the model reads such a file itself when the filter needs it.
class ILibraryFileSearch {
public:
    virtual ~ILibraryFileSearch() = default;
    // Whether every word (folded) is in a text of the file at the path (FileHoldsWords). The answer
    // comes back through CLibraryModel::TakeFileMatch with the same ticket, on the model's thread.
    virtual void SearchFile(uint64_t nTicket, const CPath& path, std::vector<std::string> words) = 0;
    // No answer asked for so far is wanted any more.
    virtual void DropFileSearches() = 0;
};

// A change found in the folder, with the row read for it.
struct LibraryUpdate {
    enum Kind { added, changed, renamed, removed };
    Kind kind = added;
    CPath strOldRelPath;  // renamed and removed: the path known before
    NpcFileEntry entry;  // added, changed and renamed: the file as it is now
    LibraryRow row;  // added and changed: the row read from the file
};

// What changed between the files known (as CLibraryModel::Entries gives them) and the folder now,
// with the added and changed files read. A file that disappeared while another with the same device
// and inode appeared was renamed. Thread-safe; throws CFileException when the folder cannot be read.
std::vector<LibraryUpdate> ScanChanges(const CPath& folder, const std::vector<NpcFileEntry>& known);

class CLibraryModel {
public:
    explicit CLibraryModel(CPath folder = CPath());
    ~CLibraryModel();
    CLibraryModel(const CLibraryModel&) = delete;
    CLibraryModel& operator=(const CLibraryModel&) = delete;

    // One observer, or null.
    void SetObserver(ILibraryObserver* pObserver) { m_pObserver = pObserver; }
    // Who searches the files of rows too large to keep (null: the model reads them itself, at once).
    // With one, such a row is shown once its file's answer has come (TakeFileMatch).
    void SetFileSearch(ILibraryFileSearch* pSearch);
    // The answer to a file search: the row is shown when the file holds the words. An answer no
    // longer wanted (the filter, the row or the folder changed since) is dropped.
    void TakeFileMatch(uint64_t nTicket, bool bMatches);
    // The file searches asked for and not answered yet.
    int SearchingCount() const { return static_cast<int>(m_fileAsked.size()); }

    const CPath& GetFolder() const { return m_folder; }
    // Another folder: every row goes.
    void SetFolder(const CPath& folder);

    // Input calls. A row whose relative path is new is added; one already known replaces the old row.
    void PutRow(LibraryRow row);
    void PutRows(std::vector<LibraryRow> rows);
    // False when the path is not known.
    bool RemoveFile(const CPath& relPath);
    // The row keeps its content under the new path and time. False when the old path is not known.
    bool RenameFile(const CPath& oldRelPath, const NpcFileEntry& now);
    void Apply(const LibraryUpdate& update);
    void Apply(const std::vector<LibraryUpdate>& updates);
    void Clear();
    // Every file known, shown or not, in relative-path order.
    std::vector<NpcFileEntry> Entries() const;
    // Reads the folder's changes on this thread and applies them (ScanChanges, then Apply).
    void Refresh();

    // The rows shown.
    int RowCount() const { return static_cast<int>(m_view.size()); }
    int TotalCount() const { return static_cast<int>(m_rows.size()); }
    // The rows of files that could not be read, shown or not.
    int DamagedCount() const;
    const LibraryRow& RowAt(int nAt) const { return *m_view[static_cast<size_t>(nAt)]; }
    // The row of that file, shown or not; null when the file is not known.
    const LibraryRow* FindFile(const CPath& relPath) const;
    // The position of the row of that file, or -1 when it is not shown.
    int FindRow(const CPath& relPath) const;
    // The full path of a row's file: the folder and its relative path (JoinPath).
    CPath PathOf(const LibraryRow& row) const;
    // nColumn counts the columns shown.
    std::string CellText(int nAt, int nColumn) const;

    const std::vector<ColumnId>& GetColumns() const { return m_columns; }
    // The columns shown, in order; an empty choice shows every column.
    void SetColumns(std::vector<ColumnId> columns);

    // The column becomes the first sort key; the earlier keys follow it, so rows equal in this column
    // keep their order; the relative path decides last. At first: street name, ascending.
    void SortBy(ColumnId id, bool bAscending = true);
    ColumnId GetSortColumn() const { return m_sortKeys.front().first; }
    bool IsSortAscending() const { return m_sortKeys.front().second; }

    // Rows are shown when every word of the text (words split at spaces) occurs in the row's search
    // text: the texts of the record (the six lists too), its file and its condition, or the error of
    // a damaged file. Letter case does not matter. The text is UTF-8 as typed; a character the code
    // page cannot hold matches nothing.
    void SetFilter(std::string_view utf8);
    const std::string& GetFilter() const { return m_strFilter; }

private:
    enum class Match { no, yes, file };
    bool Less(const LibraryRow* a, const LibraryRow* b) const;
    // What the filter says of the row's search text; Match::file: its file must say it.
    Match MatchOf(const LibraryRow& row) const;
    // Whether the row is shown; a row of the model whose file must say it asks the file search.
    bool Shows(LibraryRow* p);
    void ForgetFileMatch(const LibraryRow* p);
    void ForgetFileMatches();
    size_t SortedPlace(const LibraryRow* p) const;
    size_t ViewPlace(const LibraryRow* p) const;
    void Insert(LibraryRow* p);
    void Unlink(LibraryRow* p);
    void Rebuild(bool bResort);
    void InsertRow(LibraryRow row);
    // Where the row of that relative path is or would go in m_rows, and the row when it is there.
    size_t PathPlace(const CPath& relPath) const;
    LibraryRow* Find(const CPath& relPath) const;

    CPath m_folder;
    ILibraryObserver* m_pObserver = nullptr;
    // Every row, in the order of the relative paths (byte by byte), each in a place of its own that
    // stays put, so that the lists below point into them. The path is kept once, in the row.
    std::vector<std::unique_ptr<LibraryRow>> m_rows;
    std::vector<LibraryRow*> m_sorted;  // every row, in sort order
    std::vector<LibraryRow*> m_view;  // the rows shown, in sort order
    std::vector<ColumnId> m_columns;
    std::vector<std::pair<ColumnId, bool>> m_sortKeys;
    std::string m_strFilter;
    std::vector<std::string> m_words;  // the filter's words, folded, in the code page
    bool m_bMatchNothing = false;  // the filter holds a character no record can hold
    ILibraryFileSearch* m_pFileSearch = nullptr;
    // What the files said for the filter, by row, and the rows whose answer is on its way.
    struct FileMatch {
        uint64_t nTicket = 0;
        bool bAnswered = false;
        bool bMatches = false;
    };
    std::unordered_map<const LibraryRow*, FileMatch> m_fileMatches;
    std::unordered_map<uint64_t, LibraryRow*> m_fileAsked;
    uint64_t m_nLastTicket = 0;
};
