// The desktop program: the application object runs through the platform's runner, on the Qt desktop.
//
// Environment, for scripts and smoke tests:
//   FOLKRIN_SCREENSHOT=path     saves a picture of the first window once it is shown, then runs on
//   FOLKRIN_QUIT_AFTER_MS=n     ends the program after n milliseconds, without saving anything
#include <QApplication>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "app/npc_app.h"
#include "platform/ui/winapp.h"
#include "qt/qt_desktop.h"
#include "res/templates.h"

int main(int argc, char** argv) {
    // A file-size limit makes a write that goes past it fail with an error, so a save or a settings
    // write fails as any other does (the error box, the temporary file removed, the character kept)
    // instead of ending the program.
    std::signal(SIGXFSZ, SIG_IGN);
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
