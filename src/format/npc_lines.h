// JSON Lines of characters: one compact JSON object per line, the "file" key first, then the keys
// of the export (npc_json.h).
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

#include "model/npc.h"

// The record as one line: {"file":"...", "streetName":...}, ending with "\n". The file name is the
// system's bytes: "file" holds it as UTF-8, where bytes that are not UTF-8 show as U+FFFD; such a
// name also gets "fileBytes" right after it, which holds every byte as the character of the same
// number (U+0000 to U+00FF), so the name is kept exactly.
std::string NpcToJsonLine(const CNPC& npc, std::string_view file);
// The same line written to a stream as it is made.
void WriteNpcJsonLine(std::ostream& out, const CNPC& npc, std::string_view file);

// The members "file" (and "fileBytes") of a line, as JSON text without braces.
std::string FileMembers(std::string_view file);

// JSON text without the line breaks and indentation between its tokens (texts keep theirs).
std::string CompactJson(std::string_view json);
