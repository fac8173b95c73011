#include "cli/npc_cast.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <ostream>
#include <set>

#include "format/npc_json.h"
#include "format/npc_lines.h"
#include "cli/npc_table.h"
#include "cli/npc_tool.h"
#include "library/file_names.h"
#include "library/library_row.h"
#include "model/npc_file.h"
#include "platform/base/exceptions.h"
#include "platform/base/file.h"
#include "platform/base/system.h"

namespace {

constexpr const char kProgram[] = "folkrin-npc";
// A line of JSON Lines longer than this is no character: far more than the longest text of a
// character with its escapes. Such a line is refused and skipped.
constexpr size_t kMaxLineBytes = size_t{256} << 20;
// A line longer than this is let go as soon as it is parsed.
constexpr size_t kReleaseAbove = size_t{1} << 20;

int UsageError(std::ostream& err, const std::string& message) {
    err << kProgram << ": " << message << "\n" << NpcToolUsage();
    return kExitUsage;
}

void Report(std::ostream& err, const std::string& message) { err << kProgram << ": " << message << "\n"; }

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

bool IsFolder(const CPath& path) {
    sys::PathKind kind = sys::PathKind::missing;
    return sys::KindOf(path, &kind) == 0 && kind == sys::PathKind::folder;
}

// The options of a command (arguments starting with "--") apart from its operands, which are file
// names (of files or folders).
struct Arguments {
    std::set<std::string> options;
    std::vector<CPath> operands;
};

Arguments Split(const std::vector<std::string>& args) {
    Arguments a;
    for (size_t i = 1; i < args.size(); ++i) {
        if (args[i].rfind("--", 0) == 0) {
            a.options.insert(args[i]);
        } else {
            a.operands.push_back(CPath::FromSystem(args[i]));
        }
    }
    return a;
}

// The files the operands stand for: a file as given, a folder as every .npc below it (joined to the
// folder's name). A folder that cannot be read, and every entry below one that cannot be read as a
// file, is reported and sets bFailed.
std::vector<CPath> ExpandOperands(const std::vector<CPath>& operands, std::ostream& err, bool& bFailed) {
    std::vector<CPath> files;
    for (const CPath& operand : operands) {
        if (!IsFolder(operand)) {
            files.push_back(operand);
            continue;
        }
        try {
            for (const NpcFileEntry& e : ListNpcFiles(operand)) {
                if (!e.strProblem.empty()) {
                    Report(err, e.strProblem);  // never opened: named, and the others go on
                    bFailed = true;
                    continue;
                }
                files.push_back(JoinPath(operand, e.strRelPath));
            }
        } catch (const CFileException& e) {
            Report(err, e.GetErrorMessage());
            bFailed = true;
        }
    }
    return files;
}

int Finish(std::ostream& out, std::ostream& err, bool bFailed) {
    out.flush();
    if (!out) {
        Report(err, "the output could not be written");
        return kExitFile;
    }
    return bFailed ? kExitFile : kExitOk;
}

int CmdExportLines(const std::vector<CPath>& operands, std::ostream& out, std::ostream& err) {
    bool bFailed = false;
    for (const CPath& path : ExpandOperands(operands, err, bFailed)) {
        try {
            CNPC npc;
            LoadNpcFile(path, npc);
            WriteNpcJsonLine(out, npc, path.Native());
        } catch (const CMemoryException&) {
            throw;
        } catch (const CException& e) {
            Report(err, e.GetErrorMessage());
            bFailed = true;
        }
        if (!out) break;
    }
    return Finish(out, err, bFailed);
}

// The table is written as the files are read: CSV a row at a time, the aligned table from each
// row's shown cells (cut short), kept until the widths are known. A character is held only while its
// row is made.
int CmdTable(const std::vector<CPath>& operands, bool bCsv, bool bRaw, std::ostream& out, std::ostream& err) {
    bool bFailed = false;
    // The table's columns stay those it has always had (scripts read them by place): the Library's
    // later columns, the wound level and a damaged file's problem (reported on its own line here), are
    // the window's.
    std::vector<ColumnId> columns = AllColumns();
    std::erase_if(columns, [](ColumnId id) { return id == ColumnId::woundLevel || id == ColumnId::problem; });
    LibraryTableWriter table(columns);
    if (bCsv) WriteLibraryCsvHeader(out, columns);
    for (const CPath& path : ExpandOperands(operands, err, bFailed)) {
        NpcFileEntry entry;
        if (!GetNpcFileEntry(path, entry)) entry.strRelPath = path;  // the reading names the cause
        const LibraryRow row = ReadLibraryRow(CPath(), entry, RowFor::table);
        if (row.IsDamaged()) {
            Report(err, row.strError);
            bFailed = true;
        }
        if (bCsv) {
            WriteLibraryCsvRow(out, row, columns, bRaw);
            if (!out) break;
        } else {
            table.Add(row);
        }
    }
    if (!bCsv) table.Write(out);
    return Finish(out, err, bFailed);
}

// The deepest nesting of arrays and objects in JSON text (texts skipped).
size_t NestingDepth(std::string_view json) {
    size_t depth = 0;
    size_t deepest = 0;
    bool bInText = false;
    bool bEscape = false;
    for (const char c : json) {
        if (bInText) {
            if (bEscape) {
                bEscape = false;
            } else if (c == '\\') {
                bEscape = true;
            } else if (c == '"') {
                bInText = false;
            }
        } else if (c == '"') {
            bInText = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return deepest;
}

// A line's character: the "file" and "fileBytes" keys an export adds are left out, every other key goes to the JSON
// reader of the import, which names what it refuses.
std::unique_ptr<CNPC> CharacterOfLine(std::string_view line, std::string* pError) {
    using Json = nlohmann::ordered_json;
    // A character is an object of values and arrays: anything deeper is refused before it is built.
    if (NestingDepth(line) > 2) {
        *pError = "nested deeper than the keys of a character (an object holding arrays)";
        return nullptr;
    }
    std::set<std::string> seen;
    std::string duplicate;
    const Json::parser_callback_t dropFile = [&](int depth, Json::parse_event_t event, Json& parsed) {
        if (event != Json::parse_event_t::key || depth != 1 || !parsed.is_string()) return true;
        const std::string& key = parsed.get_ref<const std::string&>();
        if (!seen.insert(key).second && duplicate.empty()) duplicate = key;
        return key != "file" && key != "fileBytes";
    };
    Json j;
    try {
        j = Json::parse(line.begin(), line.end(), dropFile);
    } catch (const Json::exception&) {
        return NpcFromJson(line, pError);  // refuses it, in its own words
    }
    if (!j.is_object()) return NpcFromJson(line, pError);
    if (!duplicate.empty()) {
        *pError = "key " + Quoted(duplicate) + " appears more than once";
        return nullptr;
    }
    return NpcFromJson(j.dump(), pError);
}

std::string AsciiLower(std::string text) {
    for (char& c : text) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    return text;
}

class LineImport {
public:
    LineImport(CPath linesPath, CPath folder, bool bForce, std::ostream& err)
        : m_linesPath(std::move(linesPath)), m_folder(std::move(folder)), m_bForce(bForce), m_err(err) {}

    int Run() {
        if (!IsFolder(m_folder)) {
            Report(m_err, Quoted(m_folder.Native()) + " is not a folder; import --lines writes into a folder.");
            return kExitFile;
        }
        CFile file(m_linesPath, CFile::modeRead);
        ReadLines([&file](char* pBuf, size_t nCount) {
            return static_cast<size_t>(file.Read(pBuf, static_cast<UINT>(nCount)));
        });
        file.Close();
        return m_bFailed ? kExitFile : kExitOk;
    }

private:
    void Refuse(size_t nLine, const std::string& why) {
        Report(m_err, Quoted(m_linesPath.Native()) + " line " + std::to_string(nLine) + ": " + why);
        m_bFailed = true;
    }

    // Splits the input into lines, each scanned once: a line is held only until its end is found (with
    // the fast reader's padding after it), a NUL byte refuses it at once, and so does a line beyond
    // kMaxLineBytes; the rest of a refused line is skipped, up to kMaxLineBytes more.
    void ReadLines(const JsonInput& read) {
        constexpr size_t kPiece = size_t{1} << 16;
        LineBuffer buf;
        size_t nLine = 0;  // lines ended so far
        size_t start = 0;  // where the current line starts in buf
        size_t scanned = 0;  // where the search for its end goes on
        bool bSkipping = false;
        uint64_t nSkipped = 0;
        for (;;) {
            while (scanned < buf.size) {
                const char* const p = buf.data + scanned;
                const size_t nLeft = buf.size - scanned;
                const auto* nl = static_cast<const char*>(std::memchr(p, '\n', nLeft));
                const size_t nPart = nl != nullptr ? static_cast<size_t>(nl - p) : nLeft;
                if (!bSkipping) {
                    if (const auto* nul = static_cast<const char*>(std::memchr(p, '\0', nPart))) {
                        Refuse(nLine + 1,
                               "a NUL byte at byte " + std::to_string(scanned - start + (nul - p) + 1) +
                                   " of the line; JSON text cannot hold one (a text writes it as \\u0000)");
                        bSkipping = true;
                        nSkipped = 0;
                    }
                }
                if (nl == nullptr) {
                    scanned = buf.size;
                    break;
                }
                const size_t end = scanned + nPart;
                ++nLine;
                // A long line's bytes are let go as soon as the reader holds what it parsed: only
                // what follows the line is kept.
                std::string after;
                bool bReleased = false;
                const auto release = [&] {
                    if (end - start < kReleaseAbove) return false;
                    after.assign(buf.data + end + 1, buf.size - end - 1);
                    buf.Release();
                    bReleased = true;
                    return true;
                };
                if (!bSkipping) Line(nLine, std::string_view(buf.data + start, end - start), release);
                bSkipping = false;
                if (bReleased) {
                    buf.Reserve(after.size() + kJsonPadding);
                    std::memcpy(buf.data, after.data(), after.size());
                    buf.size = after.size();
                    start = scanned = 0;
                } else {
                    start = scanned = end + 1;
                }
            }
            if (!bSkipping && buf.size - start > kMaxLineBytes) {
                Refuse(nLine + 1,
                       "longer than " + std::to_string(kMaxLineBytes >> 20) +
                           " MiB, more than any character holds; the line is skipped");
                bSkipping = true;
                nSkipped = 0;
                buf.Release();  // the line is not kept: nor is the room it took
                start = scanned = 0;
            } else if (bSkipping) {
                nSkipped += buf.size - start;
                buf.size = scanned = start;  // what is skipped is not kept
                if (nSkipped > kMaxLineBytes) {
                    Refuse(nLine + 1,
                           "no line end follows within " + std::to_string(kMaxLineBytes >> 20) +
                               " MiB; the rest of the input is not read");
                    return;
                }
            }
            buf.Drop(start);
            scanned -= start;
            start = 0;
            buf.Reserve(kPiece + kJsonPadding);
            const size_t n = read(buf.data + buf.size, kPiece);
            if (n == 0) break;
            buf.size += n;
        }
        if (!bSkipping && buf.size > start) {
            Line(nLine + 1, std::string_view(buf.data + start, buf.size - start), [&] {
                if (buf.size - start < kReleaseAbove) return false;
                buf.Release();
                return true;
            });
        }
    }

    // The bytes of the lines being read, with room after them.
    struct LineBuffer {
        char* data = nullptr;
        size_t size = 0;
        size_t capacity = 0;

        LineBuffer() = default;
        LineBuffer(const LineBuffer&) = delete;
        LineBuffer& operator=(const LineBuffer&) = delete;
        ~LineBuffer() { std::free(data); }

        // Room for nMore bytes after the held ones (growing in place where the system can).
        void Reserve(size_t nMore) {
            if (capacity - size >= nMore) return;
            // Doubling, but not beyond what the longest line needs.
            const size_t want = std::max(size + nMore, std::min(capacity * 2, kMaxLineBytes + 2 * nMore));
            void* p = std::realloc(data, want);
            if (p == nullptr) throw std::bad_alloc();
            data = static_cast<char*>(p);
            capacity = want;
        }
        void Release() {
            std::free(data);
            data = nullptr;
            size = capacity = 0;
        }
        // Takes the first n bytes away.
        void Drop(size_t n) {
            if (n == 0) return;
            std::memmove(data, data + n, size - n);
            size -= n;
        }
    };

    // Line lets go of the bytes of text through release, which says whether it did: then text is gone.
    void Line(size_t nLine, std::string_view text, const std::function<bool()>& release) {
        if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
        if (text.find_first_not_of(" \t") == std::string_view::npos) return;  // blank lines carry nothing
        std::string error;
        // The fast reader takes a well-formed character; anything else goes to the full one, which
        // names the cause.
        std::string parsed;
        bool bReleased = false;
        const FastJsonReader fast = ProgramFastJsonReader();
        std::unique_ptr<CNPC> pNpc = fast ? fast(
                                                text, true, [&] { bReleased = release(); }, &parsed)
                                          : nullptr;
        if (!pNpc) pNpc = CharacterOfLine(bReleased ? std::string_view(parsed) : text, &error);
        if (!pNpc) return Refuse(nLine, error);
        // Any street name makes a file name ("AC/DC" is "AC_DC.npc"); a name this run has written
        // already gets the next number ("Guard 2.npc"), in any letter case, for the systems where
        // case does not tell files apart.
        const std::string name =
            FirstFreeFileName(SafeFileStem(pNpc->GetStreetName()), ".npc",
                              [&](const std::string& n) { return m_written.count(AsciiLower(n)) != 0; });
        const CPath target = JoinPath(m_folder, CPath::FromSystem(name));
        const std::string key = "key \"streetName\": ";
        if (sys::SameFile(target, m_linesPath)) {
            return Refuse(nLine,
                          key + Quoted(target.Native()) + " is the file of lines being read; it is not replaced");
        }
        if (!m_bForce && sys::AnythingAt(target)) {
            return Refuse(nLine, key + Quoted(target.Native()) + " already exists; only --force replaces it");
        }
        try {
            SaveNpcFile(target, *pNpc);
        } catch (const CMemoryException&) {
            throw;
        } catch (const CException& e) {
            return Refuse(nLine, e.GetErrorMessage());
        }
        m_written.insert(AsciiLower(name));
    }

    CPath m_linesPath;
    CPath m_folder;
    bool m_bForce;
    std::ostream& m_err;
    bool m_bFailed = false;
    std::set<std::string> m_written;  // the file names written, ASCII letters in lower case
};

}  // namespace

bool IsCastCommand(const std::vector<std::string>& args) {
    if (args.empty()) return false;
    const std::string& cmd = args[0];
    if (cmd == "table") return true;
    const Arguments a = Split(args);
    if (cmd == "import") return a.options.count("--lines") != 0;
    if (cmd == "export") return a.operands.size() > 1 || (a.operands.size() == 1 && IsFolder(a.operands[0]));
    return false;
}

std::string CastUsage() {
    return "       folkrin-npc export FILE-OR-FOLDER...\n"
           "                          several characters (every .npc below a folder) as JSON Lines:\n"
           "                          one object a line, with its \"file\"\n"
           "       folkrin-npc import --lines JSONL FOLDER [--force]\n"
           "                          write one .npc per line into FOLDER, named from the street name\n"
           "                          (made fit for a file name; a repeat numbered \"Name 2\");\n"
           "                          an existing file only with --force\n"
           "       folkrin-npc table [--csv] FILE-OR-FOLDER...\n"
           "                          print the Library's columns as an aligned table (cells cut at\n"
           "                          40 characters) or as CSV (a text starting with = + - @ gets a\n"
           "                          leading ' so that a spreadsheet runs no formula)\n"
           "       folkrin-npc table --csv --raw FILE-OR-FOLDER...\n"
           "                          CSV with every text exactly as it is, for programs\n";
}

int RunCastCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const std::string& cmd = args[0];
    const Arguments a = Split(args);
    const std::set<std::string> allowed = cmd == "table" ? std::set<std::string>{"--csv", "--raw"}
        : cmd == "import"                                ? std::set<std::string>{"--lines", "--force"}
                                                         : std::set<std::string>{};
    for (const std::string& option : a.options) {
        if (allowed.count(option) == 0) return UsageError(err, cmd + ": unknown option \"" + option + "\"");
    }
    for (const CPath& operand : a.operands) {
        if (operand.empty()) return UsageError(err, "a file name is empty");
    }
    try {
        if (cmd == "import") {
            if (a.operands.size() != 2) return UsageError(err, "import --lines takes a file of lines and a folder");
            return LineImport(a.operands[0], a.operands[1], a.options.count("--force") != 0, err).Run();
        }
        if (a.operands.empty()) return UsageError(err, cmd + " takes one file name or more (or folders)");
        if (cmd == "table") {
            const bool bCsv = a.options.count("--csv") != 0;
            if (a.options.count("--raw") != 0 && !bCsv) return UsageError(err, "table: --raw goes with --csv");
            return CmdTable(a.operands, bCsv, a.options.count("--raw") != 0, out, err);
        }
        return CmdExportLines(a.operands, out, err);
    } catch (const CException& e) {
        Report(err, e.GetErrorMessage());
        return kExitFile;
    } catch (const std::bad_alloc&) {
        Report(err, "out of memory");
        return kExitFile;
    }
}

std::vector<CPath> ExpandCastOperands(const std::vector<CPath>& operands, std::ostream& err, bool& bFailed) {
    return ExpandOperands(operands, err, bFailed);
}
