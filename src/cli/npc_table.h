// The Library's columns for many characters, as a table for a terminal or as CSV.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "library/columns.h"
#include "library/library_row.h"

// A line of titles, then one line per row: columns separated by two spaces, each as wide as its
// widest cell, numbers to the right. Line breaks and tabs inside a cell show as spaces. A damaged row
// is its error text alone (it names the file). UTF-8, "\n" line ends.
std::string FormatLibraryTable(const std::vector<LibraryRow>& rows, const std::vector<ColumnId>& columns);

// CSV as RFC 4180 has it: a header line of titles, then one record per row, CR LF line ends, a field
// quoted when it holds a comma, a quote, CR or LF (quotes doubled). A damaged row has its error as
// the street name, as in the Library. UTF-8.
std::string FormatLibraryCsv(const std::vector<LibraryRow>& rows, const std::vector<ColumnId>& columns);

// Any table in the same two forms: a line of titles, then the rows, columns two spaces apart, the
// numeric ones to the right (control bytes in a cell show as spaces); or CSV as above.
std::string FormatTextTable(const std::vector<std::string>& titles, const std::vector<bool>& numeric,
                            const std::vector<std::vector<std::string>>& rows);
std::string FormatCsvTable(const std::vector<std::string>& titles, const std::vector<std::vector<std::string>>& rows);

// A file name (the system's bytes) as the File column writes it: UTF-8 as it is, except that "%" is
// written "%25" and each byte that is not part of UTF-8 as "%" and its two hexadecimal digits, so
// every name is kept exactly and two names never look alike.
std::string FileNameCell(std::string_view name);
