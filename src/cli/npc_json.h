// The character record as JSON, with texts converted between the Windows-1252 code page of the
// record and UTF-8. Keys follow the record's order; the export adds the read-only "condition" and
// "woundLevel", which an import accepts and ignores.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "model/npc.h"

// The record as a JSON object, indented, ending with a line break.
std::string NpcToJson(const CNPC& npc);

// A new record from a JSON object holding every key of the record, of the right type and range.
// On failure returns null and sets *pError to a message naming the key.
std::unique_ptr<CNPC> NpcFromJson(std::string_view json, std::string* pError);
