/*
 * Keeps one fixed table of the library's columns and answers every lookup from it, by id or by
 * key. A column choice is saved as keys joined by commas and read back through the same table.
 * Titles play no part in that, so they can change without upsetting saved choices, while a changed
 * key makes old entries unknown.
 */
#include "library/columns.h"

namespace {

// The rows must stand in the order of ColumnId, because GetColumnInfo uses the id as an index. A
// forgotten row would still compile: std::array fills the rest with zeros, leaving a null pszKey
// that FindColumn would compare.
constexpr std::array<ColumnInfo, kColumnCount> kColumns{{
    {ColumnId::streetName, "streetName", "Street Name", ColumnKind::text},
    {ColumnId::realName, "realName", "Real Name", ColumnKind::text},
    {ColumnId::race, "race", "Race", ColumnKind::text},
    {ColumnId::archetype, "archetype", "Archetype", ColumnKind::text},
    {ColumnId::body, "body", "Body", ColumnKind::number},
    {ColumnId::quickness, "quickness", "Quickness", ColumnKind::number},
    {ColumnId::strength, "strength", "Strength", ColumnKind::number},
    {ColumnId::charisma, "charisma", "Charisma", ColumnKind::number},
    {ColumnId::intelligence, "intelligence", "Intelligence", ColumnKind::number},
    {ColumnId::willpower, "willpower", "Willpower", ColumnKind::number},
    {ColumnId::essence, "essence", "Essence", ColumnKind::number},
    {ColumnId::magic, "magic", "Magic", ColumnKind::number},
    {ColumnId::reaction, "reaction", "Reaction", ColumnKind::number},
    {ColumnId::initiative, "initiative", "Initiative", ColumnKind::text},
    {ColumnId::combatPool, "combatPool", "Combat Pool", ColumnKind::number},
    {ColumnId::physical, "physical", "Physical", ColumnKind::number},
    {ColumnId::stun, "stun", "Stun", ColumnKind::number},
    {ColumnId::condition, "condition", "Condition", ColumnKind::text},
    {ColumnId::woundLevel, "woundLevel", "Wound level", ColumnKind::number},
    {ColumnId::file, "file", "File", ColumnKind::text},
    {ColumnId::modified, "modified", "Modified", ColumnKind::text},
    {ColumnId::problem, "problem", "Problem", ColumnKind::text},
}};

}  // namespace

const std::array<ColumnInfo, kColumnCount>& LibraryColumns() { return kColumns; }

// No range check: id must be one of the enumerators.
const ColumnInfo& GetColumnInfo(ColumnId id) { return kColumns[static_cast<size_t>(id)]; }

// Keys match exactly, letter case and spaces included.
std::optional<ColumnId> FindColumn(std::string_view key) {
    for (const ColumnInfo& c : kColumns) {
        if (key == c.pszKey) return c.id;
    }
    return std::nullopt;
}

std::vector<ColumnId> AllColumns() {
    std::vector<ColumnId> all;
    for (const ColumnInfo& c : kColumns) all.push_back(c.id);
    return all;
}

std::string ColumnsToText(const std::vector<ColumnId>& columns) {
    std::string text;
    for (ColumnId id : columns) {
        if (!text.empty()) text += ',';
        text += GetColumnInfo(id).pszKey;
    }
    return text;
}

std::vector<ColumnId> ColumnsFromText(std::string_view text) {
    std::vector<ColumnId> columns;
    bool seen[kColumnCount] = {};
    while (!text.empty()) {
        // Without a comma left, find gives npos and substr takes the whole rest as the last key.
        // "race,,body,race" yields race and body: the empty key is unknown and the second race is
        // already seen.
        const size_t comma = text.find(',');
        const std::string_view key = text.substr(0, comma);
        text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
        const std::optional<ColumnId> id = FindColumn(key);
        // text has moved on by now, so skipping an entry can't loop forever.
        if (!id || seen[static_cast<int>(*id)]) continue;
        seen[static_cast<int>(*id)] = true;
        columns.push_back(*id);
    }
    // ColumnsToText turns an empty choice into an empty text, which therefore comes back as all 22
    // columns.
    if (columns.empty()) return AllColumns();
    return columns;
}
