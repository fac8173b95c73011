// The character as a readable sheet of text (UTF-8, one line break per line): what `folkrin-npc show`
// prints and what the Library copies to the clipboard.
#pragma once

#include <iosfwd>
#include <string>

#include "model/npc.h"

std::string FormatNpcSheet(const CNPC& npc);
// The same sheet written to a stream as it is made.
void WriteNpcSheet(std::ostream& out, const CNPC& npc);
