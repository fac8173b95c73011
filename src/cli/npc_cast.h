// folkrin-npc for a cast of characters: export of several files (or folders) as JSON Lines, import
// of JSON Lines into a folder, and the Library's columns as a table or CSV. A folder argument stands
// for every .npc below it, in the Library's stable order.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "platform/base/path.h"
#include "platform/base/types.h"

// True when the arguments (after the program name) ask for one of these commands: table, import
// with --lines, export of more than one file or of a folder.
bool IsCastCommand(const std::vector<std::string>& args);

// Runs such a command; exit statuses as RunNpcTool's. A file that cannot be read or written is
// reported on err and the others still go through; the status is then 1.
int RunCastCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The files the operands stand for: a file as given, a folder as every .npc below it in the
// Library's stable order. A folder that cannot be read is named on err and sets bFailed.
std::vector<CPath> ExpandCastOperands(const std::vector<CPath>& operands, std::ostream& err, bool& bFailed);

// The usage lines of these commands.
std::string CastUsage();
