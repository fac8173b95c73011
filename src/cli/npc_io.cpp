#include "cli/npc_io.h"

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

CString ReadWholeFile(const CString& strPath) {
    CFile file(strPath.c_str(), CFile::modeRead);
    CString data;
    char buf[65536];
    for (;;) {
        const UINT n = file.Read(buf, sizeof buf);
        if (n == 0) break;
        data.append(buf, n);
    }
    file.Close();
    return data;
}
