// The exit statuses of the command-line programs (folkrin-npc, `folkrin print`): 0 on success, 1 when
// a file cannot be opened, read or written (or its content is not a valid character), 2 for a usage
// error.
#pragma once

inline constexpr int kExitOk = 0;
inline constexpr int kExitFile = 1;
inline constexpr int kExitUsage = 2;
