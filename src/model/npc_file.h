// Reading and writing a character file, the one way the program does it: the archive laid over the
// file, the record's Serialize, the archive closed before the file. Failures are the platform's
// exceptions (CFileException, CArchiveException).
#pragma once

#include <string_view>

#include "model/npc.h"
#include "platform/base/path.h"

// Reads the file into npc (which should be a fresh default record).
void LoadNpcFile(const CPath& path, CNPC& npc);

// Writes npc to the file, replacing it atomically: on failure the old file is left as it was.
void SaveNpcFile(const CPath& path, CNPC& npc);

// Whether a file name ends in ".npc", in any letter case: the test by which a folder's files are
// its characters (the main window's dropped files and command line keep their own tests).
bool HasNpcExtension(std::string_view name);
