// Character files for tests: write a record with the given names, read one back, through the same
// file and archive calls the program uses.
#pragma once

#include <memory>

#include "model/npc.h"
#include "platform/base/archive.h"
#include "platform/base/file.h"

inline void WriteNPC(const CString& path, const CString& streetName, const CString& realName = "Someone") {
    CNPC npc;
    npc.SetStreetName(streetName);
    npc.SetRealName(realName);
    CFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite);
    CArchive ar(&file, CArchive::store);
    npc.Serialize(ar);
    ar.Close();
    file.Close();
}

inline std::unique_ptr<CNPC> ReadNPC(const CString& path) {
    CFile file(path.c_str(), CFile::modeRead);
    CArchive ar(&file, CArchive::load);
    auto npc = std::make_unique<CNPC>();
    npc->Serialize(ar);
    return npc;
}
