// folkrin-npc initiative: rolls initiative for characters and prints the order they act in.
//
//   folkrin-npc initiative [--seed N] [--passes] [--csv] FILE-OR-FOLDER...
//
// A folder stands for every .npc below it. The table has the name, the file, Reaction, Dice, the
// dice rolled, the score and the pass; with --passes every later pass follows (each score 10 lower,
// those above 0). The same seed gives the same order; without one the roll is fresh each run.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// args start with "initiative". Exit statuses as RunNpcTool's: a file that cannot be read is named
// on err, the others are still rolled, and the status is 1.
int RunInitiativeCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

std::string InitiativeUsage();
