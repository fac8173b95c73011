// `folkrin print`: characters to a PDF file in the sheet, roster or card layout, with no display.
//
//   folkrin print --layout sheet|roster|cards [--paper a4|letter] -o OUT.pdf FILE-OR-FOLDER...
//
// A folder stands for every .npc file below it, in the natural order of their names. Exit statuses as
// folkrin-npc's: 0 on success; 1 when a file cannot be read or written (each damaged input is named
// on stderr and the others still print); 2 for a usage error, and for an output file that is one of
// the inputs (by its identity, whatever its spelling). Nothing is written on failure.
#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <cstddef>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/path.h"
#include "print/paper.h"
#include "print/print_layout.h"
#include "sheet/sheet_content.h"

namespace folkrin_print {

// args are the arguments after "print". Needs Qt's GUI application object.
int RunPrintCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

std::string PrintUsage();

// The subcommand as main() runs it (argv[1] is "print"): without a display Qt renders offscreen.
int PrintMain(int argc, char** argv);

// Draws count characters (asked for one at a time) in the layout on the paper as a PDF written to
// the device as the pages are finished; false if the pages cannot be drawn. A failed write shows
// in the device.
bool WritePdf(QIODevice& device, Layout layout, Paper paper, size_t count, const CharacterSource& character,
              const QString& title, const PrintHeading& heading);

// The characters in the layout on the paper, as the bytes of a PDF file; empty if it fails.
QByteArray PdfOf(Layout layout, Paper paper, const std::vector<SheetContent>& characters, const QString& title);

// The .npc files below the folder (in subfolders too), in the walker's natural order; every entry
// that cannot be read (a link to nothing, a FIFO, a folder that cannot be read, ...) goes to
// onProblem, a sentence naming it and the cause. Throws CFileException when the folder itself
// cannot be read.
std::vector<CPath> NpcFilesBelow(const CPath& folder, const std::function<void(const std::string&)>& onProblem);

// The record of a character file; throws the platform's file and archive exceptions.
std::unique_ptr<CNPC> LoadCharacter(const CPath& path);

}  // namespace folkrin_print
