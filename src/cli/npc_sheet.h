// The character as a readable sheet for a terminal (UTF-8, one line break per line).
#pragma once

#include <string>

#include "model/npc.h"

std::string FormatNpcSheet(const CNPC& npc);
