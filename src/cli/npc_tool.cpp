/*
 * Turns a command line into one operation on character files and returns an exit status.
 * RunNpcTool wraps the error stream in a message filter and calls RunCommand, which answers help
 * and version itself, passes cast and initiative commands on, and checks the operands before it
 * calls a Cmd function. Those load, save or print a CNPC and let errors rise to RunCommand, which
 * turns them into a message and kExitFile; a folder listing instead catches the errors of single
 * files and carries on.
 */
#include "cli/npc_tool.h"

#include <memory>
#include <new>
#include <ostream>

#include "cli/npc_cast.h"
#include "cli/npc_initiative.h"
#include "model/npc_file.h"
#include "format/npc_json.h"
#include "sheet/sheet_text.h"
#include "library/library_row.h"
#include "model/npc.h"
#include "sheet/sheet_content.h"
#include "platform/base/codepage.h"
#include "platform/base/exceptions.h"
#include "platform/base/file.h"
#include "platform/base/message_filter.h"
#include "platform/base/system.h"

namespace {

constexpr const char kProgram[] = "folkrin-npc";

int UsageError(std::ostream& err, const std::string& message) {
    err << kProgram << ": " << message << "\n" << NpcToolUsage();
    return kExitUsage;
}

int FileError(std::ostream& err, const std::string& message) {
    err << kProgram << ": " << message << "\n";
    return kExitFile;
}

// Writes the text at once; a stream that fails is reported.
int Emit(std::ostream& out, std::ostream& err, const std::string& text) {
    // Callers that have already streamed a sheet or JSON pass an empty text, and the call then
    // just flushes and checks the stream. The flush comes before the test because a buffered write
    // can fail as late as that.
    out << text;
    out.flush();
    if (!out) return FileError(err, "the output could not be written");
    return kExitOk;
}

int CmdNew(const CPath& path, std::ostream& err) {
    if (sys::AnythingAt(path)) {
        return FileError(err, "\"" + path.Native() + "\" already exists; new does not replace an existing file.");
    }
    CNPC npc;
    SaveNpcFile(path, npc);
    return kExitOk;
}

// A file name as a line of the terminal: as the program shows names, a control character as "?".
std::string DisplayName(const CPath& path) {
    std::string shown = path.ToRecordText();
    for (char& c : shown) {
        const auto by = static_cast<unsigned char>(c);
        // Tab, CR and LF are replaced here, since one of them left in a name would break or shift
        // the "File:" line. The loop works on single-byte text, so the conversion to UTF-8 has to
        // wait until after it.
        c = by == '\t' || by == '\r' || by == '\n' ? '?' : SheetDisplayByte(by);
    }
    return Cp1252ToUtf8(shown);
}

// Every character below the folder, one after another in the natural order, each headed by its
// file; what cannot be read is named on stderr and the others still show.
int ShowFolder(const CPath& folder, std::ostream& out, std::ostream& err) {
    bool bFailed = false;
    size_t nShown = 0;
    const std::vector<NpcFileEntry> entries = ListNpcFiles(folder);
    for (const NpcFileEntry& e : entries) {
        if (!e.strProblem.empty()) {
            FileError(err, e.strProblem);
            bFailed = true;
            continue;
        }
        const CPath path = JoinPath(folder, e.strRelPath);
        CNPC npc;
        try {
            LoadNpcFile(path, npc);
        } catch (const CMemoryException&) {
            // Running out of memory is not a matter of one file, so it ends the whole command.
            // This handler must stay ahead of the CException one, which would otherwise count it
            // as an unreadable file.
            throw;
        } catch (const CException& ex) {
            FileError(err, ex.GetErrorMessage());
            bFailed = true;
            continue;
        }
        // The counter moves only for files that loaded, so the blank line stands between sheets.
        // With three files of which the second fails, the output is sheet one, a blank line and
        // sheet three, and the status is kExitFile.
        out << (nShown++ == 0 ? "" : "\n") << "File:        " << DisplayName(path) << "\n";
        WriteNpcSheet(out, npc);
        if (!out) break;
    }
    if (entries.empty()) return FileError(err, "\"" + folder.Native() + "\" holds no .npc file.");
    const int status = Emit(out, err, {});
    return status != kExitOk || bFailed ? kExitFile : kExitOk;
}

int CmdShow(const CPath& path, std::ostream& out, std::ostream& err) {
    sys::PathKind kind = sys::PathKind::missing;
    // A path whose kind cannot be found out is treated as a file and left to LoadNpcFile.
    if (sys::KindOf(path, &kind) == 0 && kind == sys::PathKind::folder) return ShowFolder(path, out, err);
    CNPC npc;
    // Loading finishes before the first write, so a load that throws leaves the output empty.
    LoadNpcFile(path, npc);
    WriteNpcSheet(out, npc);
    return Emit(out, err, {});
}

int CmdExport(const CPath& path, std::ostream& out, std::ostream& err) {
    CNPC npc;
    LoadNpcFile(path, npc);
    WriteNpcJson(out, npc);
    return Emit(out, err, {});
}

int CmdImport(const CPath& jsonPath, const CPath& path, std::ostream& err) {
    if (sys::SameFile(jsonPath, path)) {
        err << kProgram << ": the output \"" << path.Native() << "\" is the input \"" << jsonPath.Native()
            << "\"; importing over it would destroy it, so nothing was written.\n";
        return kExitUsage;
    }
    // The input is parsed as it is read, so that reading stops at the first byte that cannot belong
    // to a character (a device such as /dev/zero, or an endless pipe, is not read to its end).
    CFile json(jsonPath, CFile::modeRead);
    std::string error;
    std::unique_ptr<CNPC> pNpc = NpcFromJsonInput(
        [&json](char* pBuf, size_t nCount) { return static_cast<size_t>(json.Read(pBuf, static_cast<UINT>(nCount))); },
        kMaxJsonBytes, &error);
    json.Close();
    // Saving waits until the parse has succeeded and the JSON file is closed, so JSON that yields
    // no character leaves the target untouched.
    if (!pNpc) return FileError(err, "\"" + jsonPath.Native() + "\": " + error);
    SaveNpcFile(path, *pNpc);
    return kExitOk;
}

}  // namespace

std::string NpcToolUsage() {
    return "usage: folkrin-npc new FILE           write a default character to FILE (a new file)\n"
           "       folkrin-npc show FILE          print the character as a readable sheet\n"
           "       folkrin-npc show FOLDER        the same for every .npc below it, one after another\n"
           "       folkrin-npc export FILE        print the character as JSON\n"
           "       folkrin-npc import JSON FILE   write FILE from a character in JSON\n" +
        CastUsage() + InitiativeUsage() +
        "       folkrin-npc --help             print this help\n"
        "       folkrin-npc --version          print the version\n";
}

namespace {

int RunCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace

int RunNpcTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    // RunCommand gets the filter's stream as its err, so its messages pass through the filter,
    // while out is handed over directly.
    return RunWithMessageFilter(err, [&](std::ostream& messages) { return RunCommand(args, out, messages); });
}

namespace {

int RunCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.empty()) return UsageError(err, "a command is missing");
    const std::string& cmd = args[0];
    if (cmd == "-h" || cmd == "--help" || cmd == "help") {
        if (args.size() != 1) return UsageError(err, "help takes no arguments");
        return Emit(out, err, NpcToolUsage());
    }
    if (cmd == "--version") {
        if (args.size() != 1) return UsageError(err, "--version takes no arguments");
        return Emit(out, err, std::string(kProgram) + " " + FOLKRIN_VERSION + "\n");
    }
    if (IsCastCommand(args)) return RunCastCommand(args, out, err);
    if (cmd == "initiative") return RunInitiativeCommand(args, out, err);
    // The count includes the command word: import needs 3 (import, JSON, FILE), the others 2. The
    // name is tested before the count, so an unknown word is reported as such however many
    // operands follow.
    const size_t nWanted = cmd == "import" ? 3 : 2;
    if (cmd != "new" && cmd != "show" && cmd != "export" && cmd != "import") {
        return UsageError(err, "unknown command \"" + cmd + "\"");
    }
    if (args.size() != nWanted) {
        return UsageError(err, cmd + (nWanted == 3 ? " takes two file names" : " takes one file name"));
    }
    std::vector<CPath> files;  // the operands: file names from here on
    for (size_t i = 1; i < args.size(); ++i) {
        if (args[i].empty()) return UsageError(err, "a file name is empty");
        files.push_back(CPath::FromSystem(args[i]));
    }
    try {
        // The checks above leave four possible commands with the right number of files, so
        // files[1] exists for import and the last return needs no test.
        if (cmd == "new") return CmdNew(files[0], err);
        if (cmd == "show") return CmdShow(files[0], out, err);
        if (cmd == "export") return CmdExport(files[0], out, err);
        return CmdImport(files[0], files[1], err);
    } catch (const CException& e) {
        return FileError(err, e.GetErrorMessage());
    } catch (const std::bad_alloc&) {
        return FileError(err, "out of memory");
    }
}

}  // namespace
