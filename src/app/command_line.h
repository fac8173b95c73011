// The start-up path taken from the program's command line (the system's bytes).
#pragma once

#include "platform/base/path.h"
#include "platform/base/types.h"

// Strips leading and trailing double quotes and keeps the text up to and including the first
// lowercase ".npc"; the result is empty when there is no such extension (the command line is then
// ignored). The search is case-sensitive.
CPath StartPathFromCommandLine(const CString& strCmdLine);
