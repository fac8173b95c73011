// JSON Lines of characters: one compact JSON object per line, the "file" key first, then the keys
// of the export (npc_json.h).
#pragma once

#include <string>
#include <string_view>

#include "model/npc.h"

// The record as one line: {"file":"...", "streetName":...}, ending with "\n". The file name is the
// system's bytes; bytes that are not UTF-8 show as U+FFFD.
std::string NpcToJsonLine(const CNPC& npc, std::string_view file);

// JSON text without the line breaks and indentation between its tokens (texts keep theirs).
std::string CompactJson(std::string_view json);
