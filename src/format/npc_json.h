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

// The record as one compact JSON object (no line break), after the members in leadingMembers (JSON
// text such as "file":"a.npc", without braces), as a JSON Lines line holds it.
std::string NpcToJsonObject(const CNPC& npc, std::string_view leadingMembers = {});
void WriteNpcJsonObject(std::ostream& out, const CNPC& npc, std::string_view leadingMembers = {});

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

// The bytes readable after the JSON text given to NpcFromJsonFast (their values do not matter).
inline constexpr size_t kJsonPadding = 64;

// A fast reader for JSON that is a whole, valid character: the record, or null for anything else
// (with no message: NpcFromJson names the cause). bFileKeys: "file" and "fileBytes" texts are
// allowed and left out, as in JSON Lines. padded.data() + padded.size() is followed by kJsonPadding
// readable bytes. parsed, if given, is called once the text is parsed and its bytes are not needed
// any more; when the record is then refused, *pParsedText receives the same JSON again (compact),
// for the full reader's message. Without the fast parser in the build (FOLKRIN_HAVE_SIMDJSON 0)
// always null. It is in the library folkrin_format_fast (and the fast JSON library below), not in
// folkrin_format, so that only what reads JSON Lines loads the fast parser.
#if FOLKRIN_HAVE_SIMDJSON
std::unique_ptr<CNPC> NpcFromJsonFast(std::string_view padded, bool bFileKeys, const std::function<void()>& parsed = {},
                                      std::string* pParsedText = nullptr);
#else
inline std::unique_ptr<CNPC> NpcFromJsonFast(std::string_view, bool, const std::function<void()>& = {},
                                             std::string* = nullptr) {
    return nullptr;
}
#endif

// NpcFromJsonFast as the fast JSON library (folkrin-fast-json) gives it.
using FastJsonReader = std::unique_ptr<CNPC> (*)(std::string_view padded, bool bFileKeys,
                                                 const std::function<void()>& parsed, std::string* pParsedText);
inline constexpr char kFastJsonEntry[] = "folkrin_fast_json_reader";

// The fast reader of the running program: from the fast JSON library beside the program (the build
// tree) or in its installed folder (lib/folkrin beside bin), loaded at the first call, so that a
// program's start loads none of the fast parser. Null where there is none (a build without the fast
// parser, a library that cannot be loaded): the full reader then reads every line, with the same
// records and messages, only slower.
FastJsonReader ProgramFastJsonReader();
