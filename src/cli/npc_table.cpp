/*
 * Lays out rows as aligned terminal tables or as CSV, for the Library's columns and for plain
 * string cells. An aligned table takes two passes, since a column's width is known only after the
 * last row: Add reduces each row to its shown cells and raises the widths, then Write pads and
 * prints, so it belongs after the last Add. CSV needs no widths and goes out field by field. Row
 * texts pass through TerminalCell for a terminal and CsvField for CSV, and the File column through
 * FileNameCell before either.
 */
#include "cli/npc_table.h"

#include <algorithm>
#include <ostream>
#include <sstream>

#include "platform/base/codepage.h"

namespace {

// The number of characters of a UTF-8 text (continuation bytes do not count).
size_t Width(std::string_view text) {
    // Each character has exactly one byte that is not of the form 10xxxxxx, so "é" (C3 A9) counts
    // once.
    size_t n = 0;
    for (const char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    return n;
}

// True when the UTF-8 text holds two characters or more.
bool MoreThanOneCharacter(std::string_view text) {
    // Starts at 1 because byte 0 belongs to the first character, and stops where the second one
    // begins, so a long text is not scanned whole.
    for (size_t i = 1; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) return true;
    }
    return false;
}

// A cell's text; the file name losslessly (FileNameCell).
std::string CellText(const LibraryRow& row, ColumnId id) {
    return id == ColumnId::file ? FileNameCell(row.entry.strRelPath.Native()) : LibraryCellText(row, id);
}

// With bGuard, =a"b becomes "'=a""b": the apostrophe goes inside the quotes, so that it is part of
// the field's value.
void CsvField(std::ostream& out, std::string_view text, bool bGuard) {
    // A spreadsheet runs a cell that starts so as a formula (or, for tab and CR, a cell that is
    // trimmed to one that does).
    const bool bFormula =
        bGuard && !text.empty() && std::string_view("=+-@\t\r").find(text[0]) != std::string_view::npos;
    if (!bFormula && text.find_first_of(",\"\r\n") == std::string_view::npos) {
        out << text;
        return;
    }
    const bool bQuote = text.find_first_of(",\"\r\n") != std::string_view::npos;
    std::string field;
    field.reserve(text.size() + 4);
    if (bQuote) field += '"';
    if (bFormula) field += '\'';
    // A quote in the text has already made bQuote true, so doubling happens only inside a quoted
    // field.
    for (const char c : text) {
        if (c == '"') field += '"';
        field += c;
    }
    if (bQuote) field += '"';
    out << field;
}

void Pad(std::string& line, size_t n) { line.append(n, ' '); }

}  // namespace

// The ellipsis takes the last place only if more than one character is left. With nWidth 4,
// "abcde" has "de" left after three characters and becomes "abc…", while "abcd" has just "d" left
// and stays whole.
std::string TerminalCell(std::string_view utf8, size_t nWidth) {
    std::string cell;
    // A UTF-8 character has at most four bytes, so a long text that will be cut does not reserve
    // its full size.
    cell.reserve(std::min(utf8.size(), nWidth * 4));
    size_t nChars = 0;
    for (size_t i = 0; i < utf8.size();) {
        if (nChars + 1 == nWidth && MoreThanOneCharacter(utf8.substr(i))) {
            cell += "\xE2\x80\xA6";  // the text goes on
            return cell;
        }
        const auto by = static_cast<unsigned char>(utf8[i]);
        if (by == '\r' || by == '\n' || by == '\t') {
            cell += ' ';
            ++i;
        } else if (by < 0x20 || by == 0x7F) {
            cell += '?';
            ++i;
        } else if (by == 0xC2 && i + 1 < utf8.size() && static_cast<unsigned char>(utf8[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(utf8[i + 1]) <= 0x9F) {
            // Such a control is two bytes, C2 and 80 to 9F; both are consumed and one character is
            // counted.
            cell += '?';  // a C1 control, which some terminals obey as well
            i += 2;
        } else {
            size_t len = 1;
            while (i + len < utf8.size() && (static_cast<unsigned char>(utf8[i + len]) & 0xC0) == 0x80) ++len;
            cell.append(utf8, i, len);
            i += len;
        }
        ++nChars;
    }
    return cell;
}

// The widths start at those of the titles, so a column is never narrower than its title. The body
// reads m_columns because columns has been moved from.
LibraryTableWriter::LibraryTableWriter(std::vector<ColumnId> columns) : m_columns(std::move(columns)) {
    for (const ColumnId id : m_columns) m_widths.push_back(Width(GetColumnInfo(id).pszTitle));
}

// The bytes '\0' and '\1' can serve as marks because TerminalCell replaces control characters, so
// no cell contains them. A damaged row leaves the widths as they are.
void LibraryTableWriter::Add(const LibraryRow& row) {
    std::string cells;
    if (row.IsDamaged()) {
        cells += '\1';
        // A text of n bytes has at most n characters, so a width of n + 1 is never reached and
        // nothing is cut.
        cells += TerminalCell(row.strError, row.strError.size() + 1);
    } else {
        for (size_t i = 0; i < m_columns.size(); ++i) {
            // A path is never cut (the system bounds its length): it names the file.
            const std::string text = CellText(row, m_columns[i]);
            const std::string cell =
                TerminalCell(text, m_columns[i] == ColumnId::file ? text.size() + 1 : kTableCellWidth);
            m_widths[i] = std::max(m_widths[i], Width(cell));
            cells += cell;
            cells += '\0';
        }
    }
    // The rows stay in memory until the table is written, so spare capacity is given back.
    cells.shrink_to_fit();
    m_rows.push_back(std::move(cells));
}

void LibraryTableWriter::Write(std::ostream& out) const {
    std::string line;
    // Titles and rows share this layout and differ only in where cellAt finds the text. The gap
    // cannot go below zero, as m_widths covers the titles and every cell added.
    auto emit = [&](auto cellAt) {
        line.clear();
        for (size_t i = 0; i < m_columns.size(); ++i) {
            const std::string_view text = cellAt(i);
            const size_t gap = m_widths[i] - Width(text);
            if (i > 0) line += "  ";
            if (GetColumnInfo(m_columns[i]).kind == ColumnKind::number) {
                line.append(gap, ' ');
                line += text;
            } else {
                line += text;
                line.append(gap, ' ');
            }
        }
        while (!line.empty() && line.back() == ' ') line.pop_back();
        line += '\n';
        out << line;
    };
    emit([&](size_t i) { return std::string_view(GetColumnInfo(m_columns[i]).pszTitle); });
    std::vector<std::string_view> cells;
    for (const std::string& row : m_rows) {
        if (!row.empty() && row[0] == '\1') {
            out << std::string_view(row).substr(1) << '\n';
            continue;
        }
        cells.clear();
        // Each cell ends with '\0', so find() succeeds for each, and empty cells survive: "Ann",
        // "" and "7" start at 0, 4 and 5. The views point into the stored row and are used before
        // the next one replaces them.
        for (size_t start = 0; start < row.size();) {
            const size_t end = row.find('\0', start);
            cells.push_back(std::string_view(row).substr(start, end - start));
            start = end + 1;
        }
        emit([&](size_t i) { return cells[i]; });
    }
}

std::string FormatLibraryTable(const std::vector<LibraryRow>& rows, const std::vector<ColumnId>& columns) {
    LibraryTableWriter table(columns);
    for (const LibraryRow& row : rows) table.Add(row);
    std::ostringstream out;
    table.Write(out);
    return std::move(out).str();
}

void WriteLibraryCsvHeader(std::ostream& out, const std::vector<ColumnId>& columns) {
    for (size_t i = 0; i < columns.size(); ++i) {
        if (i > 0) out << ',';
        CsvField(out, GetColumnInfo(columns[i]).pszTitle, false);
    }
    out << "\r\n";
}

// Number columns go without the guard even when bRaw is false, so a -1 there stays a number, while
// a text "-1" becomes "'-1".
void WriteLibraryCsvRow(std::ostream& out, const LibraryRow& row, const std::vector<ColumnId>& columns, bool bRaw) {
    for (size_t i = 0; i < columns.size(); ++i) {
        if (i > 0) out << ',';
        CsvField(out, CellText(row, columns[i]), !bRaw && GetColumnInfo(columns[i]).kind != ColumnKind::number);
    }
    out << "\r\n";
}

std::string FormatLibraryCsv(const std::vector<LibraryRow>& rows, const std::vector<ColumnId>& columns, bool bRaw) {
    std::ostringstream out;
    WriteLibraryCsvHeader(out, columns);
    for (const LibraryRow& row : rows) WriteLibraryCsvRow(out, row, columns, bRaw);
    return std::move(out).str();
}

std::string FileNameCell(std::string_view name) {
    constexpr char kHex[] = "0123456789ABCDEF";
    std::string cell;
    cell.reserve(name.size());
    for (size_t i = 0; i < name.size();) {
        const auto by = static_cast<unsigned char>(name[i]);
        // A length of 0 marks a byte that begins no valid sequence. It is escaped alone and the
        // next byte is tested afresh: FF becomes "%FF", and "50%.npc" becomes "50%25.npc".
        const size_t len = by < 0x80 ? 1 : Utf8SequenceLength(name, i);
        if (by == '%' || len == 0) {
            cell += '%';
            cell += kHex[by >> 4];
            cell += kHex[by & 0xF];
            ++i;
        } else {
            cell.append(name, i, len);
            i += len;
        }
    }
    return cell;
}

// The number of titles sets the number of columns: a shorter row is filled with empty cells, cells
// beyond the titles are left out, and a column past the end of numeric counts as text.
std::string FormatTextTable(const std::vector<std::string>& titles, const std::vector<bool>& numeric,
                            const std::vector<std::vector<std::string>>& rows) {
    std::vector<size_t> widths;
    for (const std::string& t : titles) widths.push_back(Width(t));
    std::vector<std::vector<std::string>> cells;
    cells.reserve(rows.size());
    for (const auto& row : rows) {
        std::vector<std::string> line;
        for (size_t i = 0; i < titles.size(); ++i) {
            // Widths are taken from the cut cell and not from the full text, so one long value
            // cannot stretch the column past the limit.
            line.push_back(TerminalCell(i < row.size() ? row[i] : std::string(), kTableCellWidth));
            widths[i] = std::max(widths[i], Width(line.back()));
        }
        cells.push_back(std::move(line));
    }
    std::string out;
    auto emit = [&](const std::vector<std::string>& texts) {
        std::string line;
        for (size_t i = 0; i < titles.size(); ++i) {
            // In a column 8 wide, "12" has a gap of 6, placed before a number and after a text.
            const size_t gap = widths[i] - Width(texts[i]);
            const bool bNumber = i < numeric.size() && numeric[i];
            if (i > 0) line += "  ";
            if (bNumber) Pad(line, gap);
            line += texts[i];
            if (!bNumber) Pad(line, gap);
        }
        while (!line.empty() && line.back() == ' ') line.pop_back();
        out += line;
        out += '\n';
    };
    emit(titles);
    for (const auto& line : cells) emit(line);
    return out;
}

std::string FormatCsvTable(const std::vector<std::string>& titles, const std::vector<bool>& numeric,
                           const std::vector<std::vector<std::string>>& rows) {
    std::ostringstream out;
    for (size_t i = 0; i < titles.size(); ++i) {
        if (i > 0) out << ',';
        CsvField(out, titles[i], false);
    }
    out << "\r\n";
    for (const auto& row : rows) {
        for (size_t i = 0; i < titles.size(); ++i) {
            if (i > 0) out << ',';
            // Short rows and a short numeric are treated as in FormatTextTable, so both forms show
            // the same columns.
            CsvField(out, i < row.size() ? row[i] : std::string(), !(i < numeric.size() && numeric[i]));
        }
        out << "\r\n";
    }
    return std::move(out).str();
}
