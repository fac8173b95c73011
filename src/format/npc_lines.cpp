/*
 * Builds a JSON Lines record by placing the file's members before the record's own and ending the
 * object with one line break. The string and stream forms both take their opening from
 * FileMembers, so they begin alike. Separately, existing JSON text can be stripped of the
 * whitespace between its tokens.
 */
#include "format/npc_lines.h"

#include <nlohmann/json.hpp>

#include <ostream>

#include "format/npc_json.h"
#include "platform/base/codepage.h"

std::string CompactJson(std::string_view json) {
    std::string out;
    out.reserve(json.size());
    bool bInText = false;
    bool bEscape = false;
    for (const char c : json) {
        if (bInText) {
            out += c;
            if (bEscape) {
                // The byte after a backslash is never special, so an escaped quote doesn't end the
                // text and the spaces after it are kept.
                bEscape = false;
            } else if (c == '\\') {
                bEscape = true;
            } else if (c == '"') {
                bInText = false;
            }
            continue;
        }
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t') continue;
        if (c == '"') bInText = true;
        out += c;
    }
    return out;
}

std::string FileMembers(std::string_view file) {
    std::string members = "\"file\":";
    // Without the replace handler, dump would throw on a name that isn't UTF-8.
    members += nlohmann::json(std::string(file)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (IsUtf8(file)) return members;
    members += ",\"fileBytes\":\"";
    constexpr char kHex[] = "0123456789abcdef";
    for (const char c : file) {
        const auto by = static_cast<unsigned char>(c);
        if (by == '"' || by == '\\') {
            members += '\\';
            members += c;
        } else if (by >= 0x20 && by < 0x7F) {
            members += c;
        } else {
            members += "\\u00";
            members += kHex[by >> 4];
            members += kHex[by & 0xF];
        }
    }
    members += '"';
    return members;
}

std::string NpcToJsonLine(const CNPC& npc, std::string_view file) {
    std::string line = NpcToJsonObject(npc, FileMembers(file));
    line += '\n';
    return line;
}

void WriteNpcJsonLine(std::ostream& out, const CNPC& npc, std::string_view file) {
    WriteNpcJsonObject(out, npc, FileMembers(file));
    out << '\n';
}
