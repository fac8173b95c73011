// The folkrin-npc command-line tool: create, show, export and import character files.
//
// Exit statuses: 0 on success, 1 when a file cannot be opened, read or written (or its content is
// not a valid character), 2 for a usage error. Nothing is written to the output stream and no
// output file is touched unless the command succeeds.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "platform/base/exit_status.h"

// args are the command-line arguments after the program name.
int RunNpcTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The usage text.
std::string NpcToolUsage();
