#include "format/npc_lines.h"

#include <nlohmann/json.hpp>

#include "format/npc_json.h"

std::string CompactJson(std::string_view json) {
    std::string out;
    out.reserve(json.size());
    bool bInText = false;
    bool bEscape = false;
    for (const char c : json) {
        if (bInText) {
            out += c;
            if (bEscape) {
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

std::string NpcToJsonLine(const CNPC& npc, std::string_view file) {
    const std::string object = CompactJson(NpcToJson(npc));
    const std::string name = nlohmann::json(std::string(file)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    std::string line;
    line.reserve(object.size() + name.size() + 12);
    line += "{\"file\":";
    line += name;
    if (object.size() > 2) line += ',';
    line.append(object, 1, std::string::npos);
    line += '\n';
    return line;
}
