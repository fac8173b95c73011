#include "print/print_command.h"

#include <QDate>
#include <QIODevice>
#include <QGuiApplication>
#include <QPagedPaintDevice>
#include <algorithm>
#include <csignal>
#include <filesystem>
#include <cstdlib>
#include <functional>
#include <new>
#include <optional>
#include <ostream>

#include "model/npc_file.h"
#include "platform/base/system.h"
#include "print/fonts.h"
#include "print/pdf_writer.h"
#include "platform/base/exit_status.h"
#include "model/npc.h"
#include "platform/base/codepage.h"
#include "platform/base/exceptions.h"
#include "platform/base/file.h"
#include "platform/base/folder_walk.h"
#include "platform/base/message_filter.h"
#include "platform/base/stdio_stream.h"
#include "platform/base/system.h"

namespace folkrin_print {

namespace {

constexpr const char kProgram[] = "folkrin";

int UsageError(std::ostream& err, const std::string& message) {
    err << kProgram << ": " << message << "\n" << PrintUsage();
    return kExitUsage;
}

void FileProblem(std::ostream& err, const std::string& message) { err << kProgram << ": " << message << "\n"; }

std::optional<Layout> LayoutNamed(const std::string& name) {
    if (name == "sheet") return Layout::Sheet;
    if (name == "roster") return Layout::Roster;
    if (name == "cards") return Layout::Cards;
    return std::nullopt;
}

struct Options {
    Layout layout = Layout::Sheet;
    Paper paper = Paper::A4;
    CPath output;
    std::vector<CPath> inputs;  // files and folders
};

// Reads the options; returns an error text for a usage error, or an empty text.
std::string ParseOptions(const std::vector<std::string>& args, Options& o) {
    bool bLayout = false;
    bool bPaper = false;
    bool bOptionsDone = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (bOptionsDone || arg.empty() || arg[0] != '-' || arg == "-") {
            if (arg.empty()) return "a file name is empty";
            o.inputs.push_back(CPath::FromSystem(arg));
            continue;
        }
        if (arg == "--") {
            bOptionsDone = true;
            continue;
        }
        std::string name = arg;
        std::optional<std::string> value;
        if (const size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
        }
        if (name != "--layout" && name != "--paper" && name != "-o" && name != "--output") {
            return "unknown option \"" + arg + "\"";
        }
        if (!value) {
            if (i + 1 >= args.size()) return name + " needs a value";
            value = args[++i];
        }
        if (name == "--layout") {
            const std::optional<Layout> layout = LayoutNamed(*value);
            if (!layout) return "the layout \"" + *value + "\" is not sheet, roster or cards";
            o.layout = *layout;
            bLayout = true;
        } else if (name == "--paper") {
            const std::optional<Paper> paper = PaperNamed(*value);
            if (!paper) return "the paper \"" + *value + "\" is not a4 or letter";
            o.paper = *paper;
            bPaper = true;
        } else {
            if (value->empty()) return "the output file name is empty";
            o.output = CPath::FromSystem(*value);
        }
    }
    if (!bLayout) return "--layout is missing";
    if (o.output.empty()) return "-o OUT.pdf is missing";
    if (o.inputs.empty()) return "no character file or folder is given";
    if (!bPaper) o.paper = DefaultPaper();
    return {};
}

QString TitleOf(Layout layout, size_t count, const std::string& firstStreetName) {
    switch (layout) {
        case Layout::Sheet:
            if (count == 1) return QString::fromStdString(firstStreetName);
            return QStringLiteral("Character sheets");
        case Layout::Roster: return QStringLiteral("Roster");
        case Layout::Cards: return QStringLiteral("Cards");
    }
    return {};
}

// The input that the output file is (the same file under another spelling, through a link, or a
// file of an input folder), by the identity of the file rather than its name; nothing when the
// output is none of them. A folder given as input counts too.
std::optional<CPath> InputAtOutput(const Options& options, const std::vector<CPath>& paths) {
    sys::FileFacts output;
    if (sys::FactsOf(options.output, &output) != 0) return std::nullopt;  // not there yet: no input
    const auto same = [&](const CPath& path) {
        sys::FileFacts input;
        return sys::FactsOf(path, &input) == 0 && input.nDevice == output.nDevice && input.nInode == output.nInode;
    };
    for (const CPath& path : paths) {
        if (same(path)) return path;
    }
    for (const CPath& input : options.inputs) {
        if (same(input)) return input;
    }
    return std::nullopt;
}

// What the roster's pages say they hold: the folder's name when one folder is printed, else the count.
QString HeadingName(const std::vector<CPath>& inputs, size_t count) {
    sys::PathKind kind = sys::PathKind::missing;
    if (inputs.size() != 1 || sys::KindOf(inputs.front(), &kind) != 0 || kind != sys::PathKind::folder)
        return CountHeading(count);
    std::error_code ec;
    std::filesystem::path folder = std::filesystem::absolute(inputs.front().Native(), ec).lexically_normal();
    if (!folder.has_filename()) folder = folder.parent_path();
    const std::string name = folder.filename().string();
    return name.empty() ? CountHeading(count) : QString::fromStdString(name);
}

// A CFile as a device for Qt to write to: the file is put in place only when it is closed.
class FileDevice : public QIODevice {
public:
    explicit FileDevice(CFile& file) : m_file(file) { open(QIODevice::WriteOnly); }
    // The message of the write that failed, if one did.
    const std::string& Failure() const { return m_failure; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override {
        try {
            for (qint64 done = 0; done < size;) {
                const UINT n = static_cast<UINT>(std::min<qint64>(size - done, qint64{1} << 30));
                m_file.Write(data + done, n);
                done += n;
            }
            return size;
        } catch (const CException& e) {
            if (m_failure.empty()) m_failure = e.GetErrorMessage();
            return -1;
        }
    }

private:
    CFile& m_file;
    std::string m_failure;
};

}  // namespace

std::string PrintUsage() {
    return "usage: folkrin print --layout sheet|roster|cards [--paper a4|letter] -o OUT.pdf FILE-OR-FOLDER...\n"
           "  sheet   one character per sheet, on as many pages as it needs\n"
           "  roster  ten compact blocks to a page\n"
           "  cards   nine 63 x 88 mm cards to a page, with cut marks\n"
           "A folder prints every .npc file below it. The paper follows the locale unless --paper is given.\n";
}

std::vector<CPath> NpcFilesBelow(const CPath& folder, const std::function<void(const std::string&)>& onProblem) {
    std::vector<CPath> files;
    const int err = WalkFolder(
        folder, [](std::string_view name) { return HasNpcExtension(name); },
        [&](const WalkEntry& e) {
            if (e.kind == WalkEntry::Kind::file) {
                files.push_back(e.strPath);
            } else if (e.kind == WalkEntry::Kind::problem) {
                onProblem(e.strProblem);
            }
        });
    if (err != 0) CFileException::ThrowErrno(err, folder);
    return files;
}

std::unique_ptr<CNPC> LoadCharacter(const CPath& path) {
    auto npc = std::make_unique<CNPC>();
    LoadNpcFile(path, *npc);
    return npc;
}

bool WritePdf(QIODevice& device, Layout layout, Paper paper, size_t count, const CharacterSource& character,
              const QString& title, const PrintHeading& heading) {
    return WritePdfOf(device, paper, title,
                      [&](QPagedPaintDevice& writer) { return Render(writer, layout, count, character, heading); });
}

QByteArray PdfOf(Layout layout, Paper paper, const std::vector<SheetContent>& characters, const QString& title) {
    const PrintHeading heading{CountHeading(characters.size()), QDate::currentDate()};
    return PdfBytesOf(paper, title, [&](QPagedPaintDevice& writer) {
        return Render(
            writer, layout, characters.size(), [&](size_t i) { return &characters[i]; }, heading);
    });
}

namespace {

int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.size() == 1 && (args[0] == "-h" || args[0] == "--help")) {
        out << PrintUsage();
        return kExitOk;
    }
    Options options;
    if (const std::string problem = ParseOptions(args, options); !problem.empty()) return UsageError(err, problem);

    // Every file is read once to find the ones that can be printed (the roster's pages say how many
    // there are), then again, one at a time, while the pages are drawn and written: memory does not
    // grow with the count.
    int status = kExitOk;
    std::vector<CPath> readable;
    std::string firstStreetName;
    auto check = [&](const CPath& path) {
        try {
            const std::unique_ptr<CNPC> npc = LoadCharacter(path);
            if (readable.empty()) firstStreetName = Cp1252ToUtf8(npc->GetStreetName());
            readable.push_back(path);
        } catch (const CException& e) {
            FileProblem(err, e.GetErrorMessage());
            status = kExitFile;
        } catch (const std::bad_alloc&) {
            FileProblem(err, "\"" + path.Native() + "\" could not be read: out of memory");
            status = kExitFile;
        }
    };
    // Every file to read, in order; what cannot be read of the folders is named on the way.
    std::vector<CPath> paths;
    for (const CPath& input : options.inputs) {
        sys::PathKind kind = sys::PathKind::missing;
        if (sys::KindOf(input, &kind) != 0 || kind != sys::PathKind::folder) {
            paths.push_back(input);
            continue;
        }
        try {
            bool bProblem = false;
            const std::vector<CPath> files = NpcFilesBelow(input, [&](const std::string& problem) {
                FileProblem(err, problem);
                status = kExitFile;
                bProblem = true;
            });
            if (files.empty() && !bProblem) {
                FileProblem(err, "\"" + input.Native() + "\" holds no .npc file.");
                status = kExitFile;
            }
            paths.insert(paths.end(), files.begin(), files.end());
        } catch (const CFileException& e) {
            FileProblem(err, e.GetErrorMessage());
            status = kExitFile;
        }
    }
    if (const std::optional<CPath> input = InputAtOutput(options, paths)) {
        FileProblem(err,
                    "the output \"" + options.output.Native() + "\" is the input \"" + input->Native() +
                        "\"; printing over it would destroy it, so nothing was written.");
        return kExitUsage;
    }
    for (const CPath& path : paths) check(path);
    if (readable.empty()) {
        FileProblem(err, "no character could be read; \"" + options.output.Native() + "\" was not written.");
        return kExitFile;
    }

    std::unique_ptr<CNPC> record;
    std::optional<SheetContent> content;
    auto character = [&](size_t i) -> const SheetContent* {
        content.reset();
        record.reset();
        try {
            record = LoadCharacter(readable[i]);
            content.emplace(MakeSheetContent(*record));
            return &*content;
        } catch (const CException& e) {
            FileProblem(err, e.GetErrorMessage());
        } catch (const std::bad_alloc&) {
            FileProblem(err, "\"" + readable[i].Native() + "\" could not be read: out of memory");
        }
        status = kExitFile;
        return nullptr;
    };
    try {
        // The file is put in place whole when it is closed; a failed write leaves nothing behind.
        CFile file(options.output, CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive);
        FileDevice device(file);
        const bool bDrawn = WritePdf(device, options.layout, options.paper, readable.size(), character,
                                     TitleOf(options.layout, readable.size(), firstStreetName),
                                     PrintHeading{HeadingName(options.inputs, readable.size()), QDate::currentDate()});
        if (!device.Failure().empty()) {
            FileProblem(err, device.Failure());
            return kExitFile;
        }
        if (!bDrawn) {
            FileProblem(err, "the pages could not be drawn; \"" + options.output.Native() + "\" was not written.");
            return kExitFile;
        }
        file.Close();
    } catch (const CException& e) {
        FileProblem(err, e.GetErrorMessage());
        return kExitFile;
    }
    return status;
}

}  // namespace

int RunPrintCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    // The messages name files, whatever their bytes: none sends a command to a terminal.
    return RunWithMessageFilter(err, [&](std::ostream& messages) { return Run(args, out, messages); });
}

int PrintMain(int argc, char** argv) {
    // Printing draws into a PDF only: it always draws offscreen. A display would add nothing, and
    // one that cannot be reached (a DISPLAY or WAYLAND_DISPLAY with no server behind it, over ssh or
    // in cron, or QT_QPA_PLATFORM=xcb with none at all) would end the program in Qt's start-up.
    sys::SetEnvironment("QT_QPA_PLATFORM", "offscreen");
    // A file-size limit makes the write fail with an error rather than end the program.
    sys::WritesPastSizeLimitFail();
    // Qt sees only the program name: every other argument belongs to the command.
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    QGuiApplication app(qtArgc, qtArgv);
    LoadShippedFonts();
    const std::vector<std::string> args(argv + std::min(argc, 2), argv + argc);
    StdioStream out(stdout), err(stderr);
    return RunPrintCommand(args, out, err);
}

}  // namespace folkrin_print
