#include "cli/npc_table.h"

#include <algorithm>

#include "platform/base/codepage.h"

namespace {

// The number of characters of a UTF-8 text (continuation bytes do not count).
size_t Width(const std::string& text) {
    size_t n = 0;
    for (const char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    return n;
}

std::string OneLine(std::string text) {
    for (char& c : text) {
        if (c == '\r' || c == '\n' || c == '\t') c = ' ';
    }
    return text;
}

// A cell's text; the file name losslessly (FileNameCell).
std::string CellText(const LibraryRow& row, ColumnId id) {
    return id == ColumnId::file ? FileNameCell(row.entry.strRelPath) : LibraryCellText(row, id);
}

void Pad(std::string& line, size_t n) { line.append(n, ' '); }

std::string CsvField(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

}  // namespace

std::string FileNameCell(std::string_view name) {
    constexpr char kHex[] = "0123456789ABCDEF";
    std::string cell;
    cell.reserve(name.size());
    for (size_t i = 0; i < name.size();) {
        const auto by = static_cast<unsigned char>(name[i]);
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

std::string FormatLibraryTable(const std::vector<LibraryRow>& rows, const std::vector<ColumnId>& columns) {
    std::vector<std::vector<std::string>> cells;
    std::vector<size_t> widths;
    for (const ColumnId id : columns) widths.push_back(Width(GetColumnInfo(id).pszTitle));
    cells.reserve(rows.size());
    for (const LibraryRow& row : rows) {
        std::vector<std::string> line;
        if (!row.IsDamaged()) {
            for (size_t i = 0; i < columns.size(); ++i) {
                line.push_back(OneLine(CellText(row, columns[i])));
                widths[i] = std::max(widths[i], Width(line.back()));
            }
        }
        cells.push_back(std::move(line));
    }
    auto emit = [&](std::string& out, const std::vector<std::string>& texts) {
        std::string line;
        for (size_t i = 0; i < columns.size(); ++i) {
            const size_t gap = widths[i] - Width(texts[i]);
            if (i > 0) line += "  ";
            if (GetColumnInfo(columns[i]).kind == ColumnKind::number) {
                Pad(line, gap);
                line += texts[i];
            } else {
                line += texts[i];
                Pad(line, gap);
            }
        }
        while (!line.empty() && line.back() == ' ') line.pop_back();
        out += line;
        out += '\n';
    };
    std::string out;
    std::vector<std::string> titles;
    for (const ColumnId id : columns) titles.emplace_back(GetColumnInfo(id).pszTitle);
    emit(out, titles);
    for (size_t r = 0; r < rows.size(); ++r) {
        if (rows[r].IsDamaged()) {
            out += OneLine(rows[r].strError) + "\n";
        } else {
            emit(out, cells[r]);
        }
    }
    return out;
}

std::string FormatLibraryCsv(const std::vector<LibraryRow>& rows, const std::vector<ColumnId>& columns) {
    std::string out;
    for (size_t i = 0; i < columns.size(); ++i) {
        if (i > 0) out += ',';
        out += CsvField(GetColumnInfo(columns[i]).pszTitle);
    }
    out += "\r\n";
    for (const LibraryRow& row : rows) {
        for (size_t i = 0; i < columns.size(); ++i) {
            if (i > 0) out += ',';
            out += CsvField(CellText(row, columns[i]));
        }
        out += "\r\n";
    }
    return out;
}

std::string FormatTextTable(const std::vector<std::string>& titles, const std::vector<bool>& numeric,
                            const std::vector<std::vector<std::string>>& rows) {
    auto clean = [](std::string text) {
        for (char& c : text) {
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
        }
        return text;
    };
    std::vector<size_t> widths;
    for (const std::string& t : titles) widths.push_back(Width(t));
    std::vector<std::vector<std::string>> cells;
    cells.reserve(rows.size());
    for (const auto& row : rows) {
        std::vector<std::string> line;
        for (size_t i = 0; i < titles.size(); ++i) {
            line.push_back(clean(i < row.size() ? row[i] : std::string()));
            widths[i] = std::max(widths[i], Width(line.back()));
        }
        cells.push_back(std::move(line));
    }
    std::string out;
    auto emit = [&](const std::vector<std::string>& texts) {
        std::string line;
        for (size_t i = 0; i < titles.size(); ++i) {
            const size_t gap = widths[i] - Width(texts[i]);
            if (i > 0) line += "  ";
            if (i < numeric.size() && numeric[i]) Pad(line, gap);
            line += texts[i];
            if (i >= numeric.size() || !numeric[i]) Pad(line, gap);
        }
        while (!line.empty() && line.back() == ' ') line.pop_back();
        out += line;
        out += '\n';
    };
    emit(titles);
    for (const auto& line : cells) emit(line);
    return out;
}

std::string FormatCsvTable(const std::vector<std::string>& titles, const std::vector<std::vector<std::string>>& rows) {
    std::string out;
    auto emit = [&](const std::vector<std::string>& fields) {
        for (size_t i = 0; i < titles.size(); ++i) {
            if (i > 0) out += ',';
            out += CsvField(i < fields.size() ? fields[i] : std::string());
        }
        out += "\r\n";
    };
    emit(titles);
    for (const auto& row : rows) emit(row);
    return out;
}
