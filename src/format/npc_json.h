// The character record as JSON, with texts converted between the Windows-1252 code page of the
// record and UTF-8. Keys follow the record's order; the export adds the read-only "condition" and
// "woundLevel", which an import accepts and ignores.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>

#include "model/npc.h"

// The record as a JSON object, indented, ending with a line break.
std::string NpcToJson(const CNPC& npc);
// The same JSON written to a stream as it is made, so that a long text is not held twice more.
void WriteNpcJson(std::ostream& out, const CNPC& npc);

// A new record from a JSON object holding every key of the record, of the right type and range.
// On failure returns null and sets *pError to a message naming the key.
std::unique_ptr<CNPC> NpcFromJson(std::string_view json, std::string* pError);

// Reads at most nCount bytes of the input into pBuf; returns how many, 0 at the end of the input.
using JsonInput = std::function<size_t(char* pBuf, size_t nCount)>;

// The most JSON an import reads: far more than any character needs, and a bound on what an
// endless input costs.
inline constexpr uint64_t kMaxJsonBytes = uint64_t{1} << 30;

// As NpcFromJson, reading the input piece by piece as it is parsed: the first byte that cannot
// belong to a character ends the reading, and input beyond nMaxBytes is refused. Failures of read
// (exceptions) pass through.
std::unique_ptr<CNPC> NpcFromJsonInput(const JsonInput& read, uint64_t nMaxBytes, std::string* pError);
