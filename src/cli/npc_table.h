// The Library's columns for many characters, as a table for a terminal or as CSV, written a row at a
// time: the table keeps only each row's cells as it shows them (cut to kTableCellWidth), CSV nothing.
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "library/columns.h"
#include "library/library_row.h"

// The widest cell of the aligned table, in characters; a longer text ends with "…" at this width.
// The File column is never cut.
inline constexpr size_t kTableCellWidth = 40;

// The aligned table: a line of titles, then one line per row, columns separated by two spaces, each
// as wide as its widest cell, numbers to the right. Line breaks and tabs inside a cell show as
// spaces and other control characters as "?", so a file sends no command to a terminal. A damaged
// row is its error text alone (it names the file). UTF-8, "\n" line ends.
class LibraryTableWriter {
public:
    explicit LibraryTableWriter(std::vector<ColumnId> columns);
    // Keeps the cells of the row as the table shows them (at most kTableCellWidth characters each).
    void Add(const LibraryRow& row);
    void Write(std::ostream& out) const;

private:
    std::vector<ColumnId> m_columns;
    std::vector<size_t> m_widths;
    // Each row's cells, each ending with '\0'; a damaged row's error alone, after a '\1'.
    std::vector<std::string> m_rows;
};

std::string FormatLibraryTable(const std::vector<LibraryRow>& rows, const std::vector<ColumnId>& columns);

// CSV as RFC 4180 has it: a header line of titles, then one record per row, CR LF line ends, a field
// quoted when it holds a comma, a quote, CR or LF (quotes doubled). A damaged row has its error as
// the street name, as in the Library. UTF-8. Unless bRaw, a text cell that starts with "=", "+",
// "-", "@", a tab or a CR gets a leading "'", so that a spreadsheet shows it as text instead of
// running it as a formula; number columns are never changed.
void WriteLibraryCsvHeader(std::ostream& out, const std::vector<ColumnId>& columns);
void WriteLibraryCsvRow(std::ostream& out, const LibraryRow& row, const std::vector<ColumnId>& columns, bool bRaw);
std::string FormatLibraryCsv(const std::vector<LibraryRow>& rows, const std::vector<ColumnId>& columns,
                             bool bRaw = false);

// Any table in the same two forms: a line of titles, then the rows, columns two spaces apart, the
// numeric ones to the right, each cell as TerminalCell writes it; or CSV as above, where a text cell
// that a spreadsheet would take for a formula gets a leading "'" (numeric columns never do).
std::string FormatTextTable(const std::vector<std::string>& titles, const std::vector<bool>& numeric,
                            const std::vector<std::vector<std::string>>& rows);
std::string FormatCsvTable(const std::vector<std::string>& titles, const std::vector<bool>& numeric,
                           const std::vector<std::vector<std::string>>& rows);

// A file name (the system's bytes) as the File column writes it: UTF-8 as it is, except that "%" is
// written "%25" and each byte that is not part of UTF-8 as "%" and its two hexadecimal digits, so
// every name is kept exactly and two names never look alike.
std::string FileNameCell(std::string_view name);

// A UTF-8 text as one cell of the table: line breaks and tabs as spaces, control characters (C0,
// DEL, C1) as "?", cut to nWidth characters with "…" as the last.
std::string TerminalCell(std::string_view utf8, size_t nWidth);
