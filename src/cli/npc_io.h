// Whole files for the command-line tool, read with the platform's error reporting. Character files are
// read and written by the record's own helper (model/npc_file.h).
#pragma once

#include "platform/base/path.h"
#include "platform/base/types.h"

// The whole content of a file, for reading other inputs with the same error reporting.
CString ReadWholeFile(const CPath& path);
