/*
 * Rolls initiative for the characters in the given files and folders and prints the order as a
 * table or CSV. The arguments are parsed first, and a usage error returns before any character is
 * read. The files become combatants of one encounter, whose single roll gives the order that both
 * the pass rows and the rows of those who are down follow. A file that fails is reported and
 * remembered in one flag, so the others are still listed while the exit status tells of it.
 */
#include "cli/npc_initiative.h"

#include <charconv>
#include <memory>
#include <optional>
#include <ostream>

#include "cli/npc_cast.h"
#include "cli/npc_table.h"
#include "cli/npc_tool.h"
#include "encounter/dice.h"
#include "encounter/encounter.h"
#include "rules/damage.h"

namespace {

constexpr const char kProgram[] = "folkrin-npc";

int UsageError(std::ostream& err, const std::string& message) {
    err << kProgram << ": " << message << "\n" << NpcToolUsage();
    return kExitUsage;
}

// Only digits that fill the whole text pass: from_chars takes no leading blank or sign here, p
// stops short of the end for "12x", and a number beyond 64 bits sets ec.
std::optional<uint64_t> ParseSeed(const std::string& text) {
    uint64_t n = 0;
    const char* end = text.data() + text.size();
    const auto [p, ec] = std::from_chars(text.data(), end, n);
    if (text.empty() || ec != std::errc() || p != end) return std::nullopt;
    return n;
}

std::string DiceText(const Combatant& c) {
    std::string text;
    for (const int d : c.init.dice) {
        if (!text.empty()) text += ' ';
        text += std::to_string(d);
    }
    return text;
}

}  // namespace

std::string InitiativeUsage() {
    return "       folkrin-npc initiative [--seed N] [--passes] [--csv] FILE-OR-FOLDER...\n"
           "                          roll initiative and print the order: name, file, Reaction, Dice,\n"
           "                          the dice, score and pass (--passes: the later passes too)\n";
}

int RunInitiativeCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::optional<uint64_t> seed;
    bool bPasses = false;
    bool bCsv = false;
    std::vector<CPath> operands;  // file names
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--seed") {
            if (i + 1 >= args.size()) return UsageError(err, "--seed needs a number");
            // Steps over the value, so that the loop does not take it for a file name; in "--seed
            // --csv" the second word is read as the number and refused.
            seed = ParseSeed(args[++i]);
            if (!seed) return UsageError(err, "--seed needs a whole number from 0 to 18446744073709551615");
        } else if (a == "--passes") {
            bPasses = true;
        } else if (a == "--csv") {
            bCsv = true;
        } else if (a.rfind("--", 0) == 0) {
            return UsageError(err, "unknown option \"" + a + "\"");
        } else if (a.empty()) {
            return UsageError(err, "a file name is empty");
        } else {
            operands.push_back(CPath::FromSystem(a));
        }
    }
    if (operands.empty()) return UsageError(err, "initiative takes one or more files or folders");

    bool bFailed = false;
    const std::vector<CPath> files = ExpandCastOperands(operands, err, bFailed);
    std::unique_ptr<IDice> pDice = seed ? std::make_unique<CSeededDice>(*seed) : MakePlayDice();
    // The encounter is handed the dice by reference, so pDice is declared first and destroyed
    // after it.
    CEncounter encounter(*pDice);
    for (const std::string& error : encounter.AddFiles(files)) {
        err << kProgram << ": " << error << "\n";
        bFailed = true;
    }
    encounter.RollAll();

    const std::vector<std::string> titles = {"Name", "File", "Reaction", "Dice", "Rolled", "Score", "Pass"};
    const std::vector<bool> numeric = {false, false, true, true, false, true, true};
    std::vector<std::vector<std::string>> rows;
    const std::vector<size_t> order = encounter.Order();
    for (int nPass = 1;; ++nPass) {
        bool bAny = false;
        for (const size_t i : order) {
            const Combatant& c = encounter.Combatants()[i];
            if (!encounter.ActsInPass(c, nPass)) continue;
            bAny = true;
            rows.push_back({c.strName, FileNameCell(c.strFile.Native()), std::to_string(c.nReaction),
                            std::to_string(c.nDice), DiceText(c), std::to_string(c.ScoreInPass(nPass)),
                            std::to_string(nPass)});
        }
        // Without --passes one round is enough; with it, the first pass in which nobody acts ends
        // the loop. Someone acting in passes 1 and 2 has two rows.
        if (!bPasses || !bAny) break;
    }
    // Those who are down act in no pass: they follow, their condition in place of the pass.
    for (const size_t i : order) {
        const Combatant& c = encounter.Combatants()[i];
        if (!c.IsDown()) continue;
        // Shows the stored score, since no pass applies to this row.
        rows.push_back({c.strName, FileNameCell(c.strFile.Native()), std::to_string(c.nReaction),
                        std::to_string(c.nDice), DiceText(c), std::to_string(c.init.nScore),
                        ConditionText(c.GetCondition())});
    }
    out << (bCsv ? FormatCsvTable(titles, numeric, rows) : FormatTextTable(titles, numeric, rows));
    // Flushed before the test, so that a write failing only when the buffer empties still counts.
    out.flush();
    if (!out) {
        err << kProgram << ": the output could not be written\n";
        return kExitFile;
    }
    return bFailed ? kExitFile : kExitOk;
}
