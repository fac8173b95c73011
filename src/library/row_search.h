// The Library filter's search text of a row: the row's relative path and its record's texts,
// folded to lower case in the code page, and the search of a row whose texts are too large to keep.
// Every function here works on its arguments only, so a worker thread may call them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "model/npc.h"
#include "platform/base/path.h"
#include "platform/base/types.h"

struct LibraryRow;

// Texts up to this size are searched as a folded copy; larger ones through a compact index.
inline constexpr size_t kSearchWholeBytes = 16384;
// The largest index of distinct words a row keeps.
inline constexpr size_t kSearchIndexBytes = size_t{256} << 10;

// Fills the row's search text (strSearch, nSearchPathSize, bSearchFile) from its relative path and
// the record's texts.
void SetRowSearch(LibraryRow& row, const CNPC& npc);
// Fills the search text of a row that could not be read: its relative path and the error (the
// system's text).
void SetDamagedRowSearch(LibraryRow& row, const std::string& strError);
// The search text of a row now under another relative path: the path's part changes, the rest stays.
void MoveRowSearch(LibraryRow& row, const CPath& relPath);

// For a row whose texts are searched in its file (bSearchFile; the file is below the folder): true
// when every filter word (folded) is in the row's search text or in a text of the file. A file that
// cannot be read matches nothing.
bool LibraryFileMatches(const CPath& folder, const LibraryRow& row, const std::vector<std::string>& words);
// True when every word (folded) is in a text of the character file. A file that cannot be read
// holds nothing, not even no word.
bool FileHoldsWords(const CPath& path, const std::vector<std::string>& words);

// Folding to lower case for the filter, in the code page: the ASCII letters and the code page's own
// letters ("\xCB" (E with diaeresis) becomes "\xEB").
char FoldChar(char ch);
std::string FoldText(std::string_view cp1252);
// Compares two code-page texts without regard to letter case: -1, 0 or 1.
int CompareNoCase(std::string_view a, std::string_view b);
