// Reading and writing a character file, the one way the program does it: the archive laid over the
// file, the record's Serialize, the archive closed before the file. Failures are the platform's
// exceptions (CFileException, CArchiveException).
#pragma once

#include "model/npc.h"
#include "platform/base/types.h"

// Reads the file into npc (which should be a fresh default record).
void LoadNpcFile(const CString& strPath, CNPC& npc);

// Writes npc to the file, replacing it atomically: on failure the old file is left as it was.
void SaveNpcFile(const CString& strPath, CNPC& npc);
