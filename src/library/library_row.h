// One row of the Library: what a character file shows in the list, read from the file, and the
// folder scan that finds the files. Every function here works on its arguments only (no shared
// state), so a worker thread may call them while the window goes on.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "library/columns.h"
#include "library/row_search.h"
#include "model/npc.h"
#include "platform/base/path.h"
#include "platform/base/system.h"
#include "platform/base/types.h"

// One .npc file found below the folder, with its modification time and size, and the device and
// inode that recognise it when it was renamed.
struct NpcFileEntry : sys::FileVersion {
    CPath strRelPath;  // relative to the folder, parts joined with '/'
    // Not empty: the entry cannot be read as a file (a link to nothing, a FIFO, a folder that
    // cannot be read, ...), and this sentence names it and says why. Such an entry is never opened.
    std::string strProblem;
};

bool operator==(const NpcFileEntry& a, const NpcFileEntry& b);

// Every regular file whose name ends in ".npc" (in any letter case) in the folder and its
// subfolders, each folder's entries in the natural order of their names (a subfolder's right after
// it), by the folder walker. Links to folders are not followed. An entry named so that is not a
// regular file, and a subfolder that cannot be read, are entries too, with their strProblem. Throws
// CFileException when the folder itself cannot be read.
std::vector<NpcFileEntry> ListNpcFiles(const CPath& folder);

// The entry of one file named by its path (the relative path is the path as given). False when the
// file cannot be looked at; errno says why.
bool GetNpcFileEntry(const CPath& path, NpcFileEntry& entry);

// The folder and every subfolder below it (full paths, the folder first), for watching them.
std::vector<CPath> ListFolders(const CPath& folder);

// The folder and a relative path joined into a full path.
CPath JoinPath(const CPath& folder, const CPath& relPath);

// A row keeps at most this many bytes of each text it shows (street name, real name, race).
inline constexpr size_t kRowTextBytes = 4096;

// A row keeps its file's path once, relative to the folder (entry.strRelPath); the full path is the
// folder's and that one joined (JoinPath, CLibraryModel::PathOf).
struct LibraryRow {
    NpcFileEntry entry;
    std::string strError;  // UTF-8; not empty: the file could not be read, and this says why
    CString strStreetName;  // the record's texts, in its code page
    CString strRealName;
    CString strRace;
    // The numbers of the number columns, and the condition code, by column: each is a 16-bit number
    // of the record (the essence's hundredths unsigned, read through LibraryValue).
    std::array<int16_t, kColumnCount> values{};
    bool bArchetype = false;
    // The file's relative path, then every text of the record and the condition (or the error),
    // folded to lower case in the code page, for the filter; the path takes the first nSearchPathSize
    // bytes.
    // Past kSearchWholeBytes of texts, each distinct word of them once; when even those pass
    // kSearchIndexBytes, bSearchFile is set and the filter reads the file (LibraryFileMatches).
    // row_search.h builds and searches it.
    std::string strSearch;
    size_t nSearchPathSize = 0;
    bool bSearchFile = false;

    bool IsDamaged() const { return !strError.empty(); }
};

// What a row is made for: the Library, which keeps many (the shown texts kept to kRowTextBytes, a
// search text), or a table written at once (the texts whole, no search text).
enum class RowFor { library, table };

// The row of a record read from the entry's file.
LibraryRow MakeLibraryRow(const CNPC& npc, const NpcFileEntry& entry, RowFor use = RowFor::library);
// The row of a file that could not be read: the error text names the file and the cause.
LibraryRow MakeDamagedRow(const NpcFileEntry& entry, const std::string& strError);
// Reads the entry's file into a row. A file that cannot be read, and an entry with a problem (which is
// not opened), give a damaged row; nothing is thrown but memory exhaustion.
LibraryRow ReadLibraryRow(const CPath& folder, const NpcFileEntry& entry, RowFor use = RowFor::library);

// The text of one cell, in UTF-8. A damaged row shows its file's name as the street name, its file,
// modification time and its error (the problem), and nothing else.
std::string LibraryCellText(const LibraryRow& row, ColumnId id);

// The last part of a relative path: the file's own name.
CPath LibraryFileName(const CPath& relPath);

// The number of a number column (or the condition code) as the record holds it.
int32_t LibraryValue(const LibraryRow& row, ColumnId id);

// The value a column sorts by: the number of a number column, Reaction then Dice for the initiative,
// the condition code, the modification time. Text columns have none (0).
int64_t LibrarySortValue(const LibraryRow& row, ColumnId id);

// The row under another path (a file renamed): path, entry and search text follow, the rest stays.
void MoveLibraryRow(LibraryRow& row, const NpcFileEntry& now);

// Reads a character file into a new record (LoadNpcFile). Throws CFileException or CArchiveException.
std::unique_ptr<CNPC> ReadNpcFile(const CPath& path);
