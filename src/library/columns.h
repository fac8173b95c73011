// The columns of the Library: what each shows, its title, and whether it holds numbers; the choice of
// columns as one text for the settings.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class ColumnId : int {
    streetName,
    realName,
    race,
    archetype,
    body,
    quickness,
    strength,
    charisma,
    intelligence,
    willpower,
    essence,
    magic,
    reaction,
    initiative,
    combatPool,
    physical,
    stun,
    condition,
    woundLevel,
    file,
    modified,
    problem,
};
inline constexpr int kColumnCount = 22;

// A number column is right-aligned and sorts as a number.
enum class ColumnKind { text, number };

struct ColumnInfo {
    ColumnId id;
    const char* pszKey;  // for the settings: "streetName", ...
    const char* pszTitle;  // the heading: "Street Name", ...
    ColumnKind kind;
};

// Every column, in the order of ColumnId.
const std::array<ColumnInfo, kColumnCount>& LibraryColumns();
const ColumnInfo& GetColumnInfo(ColumnId id);
std::optional<ColumnId> FindColumn(std::string_view key);

// Every column in order: the choice until the person makes another.
std::vector<ColumnId> AllColumns();

// The column choice as one text ("streetName,race,body") and back. Reading skips unknown, repeated and
// empty entries; a text that names no column gives every column.
std::string ColumnsToText(const std::vector<ColumnId>& columns);
std::vector<ColumnId> ColumnsFromText(std::string_view text);
