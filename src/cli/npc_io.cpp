/*
 * Reads a file from start to end in 64 KiB blocks; a read of zero bytes ends it.
 */
#include "cli/npc_io.h"

#include "platform/base/file.h"

CString ReadWholeFile(const CPath& path) {
    CFile file(path, CFile::modeRead);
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
