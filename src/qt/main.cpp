// The desktop program: the application object runs through the platform's runner, on the Qt desktop.
//
// Environment, for scripts and smoke tests:
//   FOLKRIN_SCREENSHOT=path     saves a picture of the first window once it is shown, then runs on
//   FOLKRIN_QUIT_AFTER_MS=n     ends the program after n milliseconds, without saving anything
#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "app/npc_app.h"
#include "platform/winapp.h"
#include "print/print_command.h"
#include "qt/qt_desktop.h"
#include "res/templates.h"

int main(int argc, char** argv) {
    // `folkrin print ...` writes a PDF and needs no display (see print/print_command.h).
    if (argc >= 2 && std::strcmp(argv[1], "print") == 0) return folkrin_print::PrintMain(argc, argv);
    // Qt takes its own options (-platform, -style, ...) out of the arguments; the rest, joined with
    // single spaces by the runner, are the program's command line.
    QApplication qapp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("folkrin"));
    QApplication::setDesktopFileName(QStringLiteral("folkrin"));

    InstallFolkrinResources();
    folkrin_qt::QtDesktop desktop;
    desktop.Install();
    if (const QIcon icon = desktop.IconOf(LoadIconA(IDR_MAINFRAME)); !icon.isNull()) QApplication::setWindowIcon(icon);

    if (const char* shot = std::getenv("FOLKRIN_SCREENSHOT"); shot && *shot)
        desktop.SetScreenshotPath(QString::fromLocal8Bit(shot));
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
            ::_exit(0);
        });
    }

    // The application object lives in the program's application library; naming it here links it in.
    CWinApp* volatile pApp = &theApp;
    (void)pApp;
    const int result = AfxWinMain(argc, argv);
    desktop.Uninstall();
    return result;
}
