// Character files for tests: write a record with the given names, read one back, through the program's
// own character-file helper.
#pragma once

#include <memory>

#include "model/npc.h"
#include "model/npc_file.h"

inline void WriteNPC(const CString& path, const CString& streetName, const CString& realName = "Someone") {
    CNPC npc;
    npc.SetStreetName(streetName);
    npc.SetRealName(realName);
    SaveNpcFile(CPath::FromUtf8(path), npc);
}

inline std::unique_ptr<CNPC> ReadNPC(const CString& path) {
    auto npc = std::make_unique<CNPC>();
    LoadNpcFile(CPath::FromUtf8(path), *npc);
    return npc;
}
