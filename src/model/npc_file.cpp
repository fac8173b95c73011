#include "model/npc_file.h"

#include "platform/base/archive.h"
#include "platform/base/file.h"

void LoadNpcFile(const CString& strPath, CNPC& npc) {
    CFile file(strPath.c_str(), CFile::modeRead | CFile::shareDenyWrite);
    CArchive ar(&file, CArchive::load);
    npc.Serialize(ar);
    ar.Close();
    file.Close();
}

void SaveNpcFile(const CString& strPath, CNPC& npc) {
    CFile file(strPath.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive);
    CArchive ar(&file, CArchive::store);
    npc.Serialize(ar);
    ar.Close();
    file.Close();
}
