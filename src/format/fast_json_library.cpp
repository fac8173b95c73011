// The fast JSON library, folkrin-fast-json: NpcFromJsonFast and the fast parser it stands on, loaded
// by ProgramFastJsonReader when a program first reads JSON Lines.
#include "format/npc_json.h"

extern "C" __attribute__((visibility("default"))) FastJsonReader folkrin_fast_json_reader() {
    return [](std::string_view padded, bool bFileKeys, const std::function<void()>& parsed,
              std::string* pParsedText) -> std::unique_ptr<CNPC> {
        // Nothing is thrown across the library's edge: a line the fast reader cannot take goes to
        // the full reader, which names the cause.
        try {
            return NpcFromJsonFast(padded, bFileKeys, parsed, pParsedText);
        } catch (...) {
            return nullptr;
        }
    };
}
