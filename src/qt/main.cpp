// The desktop program: the application object runs through the platform's runner, on the Qt desktop.
//
// Environment, for scripts and smoke tests:
//   FOLKRIN_SCREENSHOT=path     saves a picture of the first window once it is shown, then runs on
//   FOLKRIN_QUIT_AFTER_MS=n     ends the program after n milliseconds, without saving anything
#include <QApplication>
#include <QFileInfo>
#include <QFont>
#include <QFontInfo>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/npc_app.h"
#include "platform/base/system.h"
#include "print/fonts.h"
#include "platform/ui/winapp.h"
#include "print/print_command.h"
#include "app/encounter_host.h"
#include "qt/encounter/encounter_host.h"
#include "qt/library/library_host.h"
#include "qt/print/print_host.h"
#include "qt/platform/qt_desktop.h"
#include "qt/platform/text.h"
#include "res/templates.h"

namespace {

constexpr const char kUsage[] =
    "usage: folkrin [FILE.npc]\n"
    "       folkrin --library FOLDER [FILE.npc]\n"
    "       folkrin --encounter FILE.encounter [FILE.npc]\n"
    "       folkrin print --layout sheet|roster|cards -o OUT.pdf FILE-OR-FOLDER...\n"
    "Edits the non-player characters of a tabletop role-playing game; FILE.npc is opened at the start.\n"
    "folkrin print writes characters to a PDF file, with no window (folkrin print --help).\n"
    "--library FOLDER opens the Library window on every character in FOLDER and its subfolders.\n"
    "--encounter FILE opens the Encounter window on that encounter.\n"
    "\n"
    "  -h, --help      print this help and exit\n"
    "  --version       print the version and exit\n"
    "\n"
    "Qt's own options (for example -platform offscreen) are taken as well.\n"
    "\n"
    "Environment:\n"
    "  FOLKRIN_REGISTRY=FILE        keep the settings in FILE instead of $XDG_CONFIG_HOME/folkrin/registry.reg\n"
    "  FOLKRIN_SCREENSHOT=FILE.png  save a picture of the first window once it is shown\n"
    "  FOLKRIN_LIBRARY_SCREENSHOT=FILE.png  save a picture of the Library once its folder is read\n"
    "  FOLKRIN_LIBRARY_QUIT_WHEN_READ=1     print the Library's reading time once its rows are in, then end\n"
    "  FOLKRIN_ENCOUNTER_SCREENSHOT=FILE.png  save a picture of the Encounter window once it is shown\n"
    "  FOLKRIN_QUIT_AFTER_MS=N      end the program after N milliseconds, saving nothing\n"
    "  FOLKRIN_QT_DIALOGS=1         Qt's own file and print dialogs instead of the system's\n";

// --help and --version answer on the terminal, before any window or display is needed.
bool AnswersOnTheTerminal(int argc, char** argv, int* status) {
    for (int i = 1; i < argc; ++i) {
        const char* text = nullptr;
        if (std::strcmp(argv[i], "-h") == 0 || std::strcmp(argv[i], "--help") == 0) text = kUsage;
        if (std::strcmp(argv[i], "--version") == 0) text = "folkrin " FOLKRIN_VERSION "\n";
        if (text) {
            *status = std::fputs(text, stdout) >= 0 && std::fflush(stdout) == 0 ? 0 : 1;
            return true;
        }
    }
    return false;
}

// Takes "OPTION VALUE" ("--library FOLDER", "--encounter FILE") out of the arguments; the value, or
// nothing.
QString TakeOptionValue(int& argc, char** argv, const char* pszOption) {
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], pszOption) != 0) continue;
        const QString value = folkrin_qt::PathFromPlatform(CPath::FromSystem(argv[i + 1]));
        for (int j = i; j + 2 <= argc; ++j) argv[j] = argv[j + 2];
        argc -= 2;
        return value;
    }
    return QString();
}

// Qt ends the program by abort() when no display can be reached (a DISPLAY with no server behind
// it, none at all, QT_QPA_PLATFORM naming a system that is not there). While the application
// object starts, such an end becomes a message and status 1 instead.
QtMessageHandler g_previousHandler = nullptr;

void NoDisplay(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type != QtFatalMsg) {
        if (g_previousHandler != nullptr) {
            g_previousHandler(type, context, message);
        } else {
            std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
        }
        return;
    }
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    std::fprintf(stderr,
                 "folkrin: no display can be reached (DISPLAY=%s, WAYLAND_DISPLAY=%s): %s\n"
                 "folkrin: start it on a running desktop; folkrin print makes PDFs without one.\n",
                 display ? display : "", wayland ? wayland : "", message.toLocal8Bit().constData());
    std::fflush(stderr);
    std::_Exit(1);
}

// A path named by an environment variable, or nothing.
QString PathFromEnvironment(const char* pszName) {
    const std::string value = sys::Environment(pszName);
    return value.empty() ? QString() : folkrin_qt::PathFromPlatform(CPath::FromSystem(value));
}

}  // namespace

int main(int argc, char** systemArgv) {
    // A file-size limit makes a write that goes past it fail with an error, so a save or a settings
    // write fails as any other does (the error box, the temporary file removed, the character kept)
    // instead of ending the program.
    sys::WritesPastSizeLimitFail();
    // The arguments in the form the platform's file names take (on Windows UTF-8 from the system's
    // own command line); Qt and the runner see these.
    std::vector<std::string> args = sys::Arguments(argc, systemArgv);
    args.insert(args.begin(), argc > 0 ? systemArgv[0] : "folkrin");
    std::vector<char*> argvStore;
    for (std::string& arg : args) argvStore.push_back(arg.data());
    argvStore.push_back(nullptr);
    argc = static_cast<int>(args.size());
    char** argv = argvStore.data();
    // `folkrin print ...` writes a PDF and needs no display (see print/print_command.h).
    if (argc >= 2 && std::strcmp(argv[1], "print") == 0) return folkrin_print::PrintMain(argc, argv);
    if (int status = 0; AnswersOnTheTerminal(argc, argv, &status)) return status;
    sys::CloseOwnConsole();
    // Qt takes its own options (-platform, -style, ...) out of the arguments; the rest, joined with
    // single spaces by the runner, are the program's command line.
    g_previousHandler = qInstallMessageHandler(NoDisplay);
    QApplication qapp(argc, argv);
    qInstallMessageHandler(g_previousHandler);
    QApplication::setApplicationName(QStringLiteral("folkrin"));
    QApplication::setDesktopFileName(QStringLiteral("io.github.folkrin.Folkrin"));
    // The fonts shipped beside the program (on Windows); where Qt found no face of its own for the
    // windows (under Wine it falls back to a serif one), the shipped sans face is theirs.
    if (const QStringList shipped = folkrin_print::LoadShippedFonts();
        !shipped.isEmpty() && !QFontInfo(QApplication::font()).exactMatch()) {
        QFont font = QApplication::font();
        font.setFamily(shipped.front());
        QApplication::setFont(font);
    }

    InstallFolkrinResources();
    folkrin_qt::QtDesktop desktop;
    desktop.Install();
    // The main window's printing entries draw with Qt's printing.
    folkrin_qt::QtPrintHost printHost;
    AfxSetPrintHost(&printHost);
    if (const QIcon icon = desktop.IconOf(LoadIconA(IDR_MAINFRAME)); !icon.isNull()) QApplication::setWindowIcon(icon);

    if (const QString shot = PathFromEnvironment("FOLKRIN_SCREENSHOT"); !shot.isEmpty())
        desktop.SetScreenshotPath(shot);

    // The Library window, offered by the main window's File menu and opened by --library FOLDER once
    // the main window runs.
    folkrin_qt::QtLibraryHost library;
    AfxSetLibraryHost(&library);
    if (const QString shot = PathFromEnvironment("FOLKRIN_LIBRARY_SCREENSHOT"); !shot.isEmpty())
        library.SetScreenshotPath(shot);
    if (const char* quit = std::getenv("FOLKRIN_LIBRARY_QUIT_WHEN_READ"); quit && *quit) library.SetQuitWhenRead(true);
    if (const QString folder = TakeOptionValue(argc, argv, "--library"); !folder.isEmpty()) {
        const CPath path = folkrin_qt::PathToPlatform(QFileInfo(folder).absoluteFilePath());
        QTimer::singleShot(0, [&library, path] { library.ShowLibrary(nullptr, path); });
    }
    // The Encounter window, offered by the main window's File menu and the Library's Encounter menu,
    // opened by --encounter FILE; at start it offers to restore an encounter a crash or a kill left.
    folkrin_qt::QtEncounterHost encounters;
    AfxSetEncounterHost(&encounters);
    if (const QString shot = PathFromEnvironment("FOLKRIN_ENCOUNTER_SCREENSHOT"); !shot.isEmpty())
        encounters.SetScreenshotPath(shot);
    const QString encounterFile = TakeOptionValue(argc, argv, "--encounter");
    const CPath encounterPath =
        encounterFile.isEmpty() ? CPath() : folkrin_qt::PathToPlatform(QFileInfo(encounterFile).absoluteFilePath());
    QTimer::singleShot(0, [&encounters, encounterPath] {
        if (!encounters.OfferRecovery() && !encounterPath.empty()) encounters.OpenEncounter(nullptr, encounterPath);
    });
    if (const char* quit = std::getenv("FOLKRIN_QUIT_AFTER_MS"); quit && *quit) {
        char* end = nullptr;
        const long ms = std::strtol(quit, &end, 10);
        if (end == quit || *end != '\0' || ms < 0) {
            std::fprintf(stderr, "folkrin: FOLKRIN_QUIT_AFTER_MS must be a number of milliseconds, not \"%s\"\n", quit);
            return 2;
        }
        // Ends the run as it stands, even inside nested dialogs: nothing is saved or asked.
        QTimer::singleShot(static_cast<int>(ms), [] {
            std::fflush(stdout);
            std::fflush(stderr);
            sys::EndProcessNow(0);
        });
    }

    // The application object lives in the program's application library; naming it here links it in.
    CWinApp* volatile pApp = &theApp;
    (void)pApp;
    const int result = AfxWinMain(argc, argv);
    AfxSetEncounterHost(nullptr);
    AfxSetLibraryHost(nullptr);
    AfxSetPrintHost(nullptr);
    desktop.Uninstall();
    return result;
}
