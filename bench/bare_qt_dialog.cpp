// A bare Qt dialog program: the yardstick of the start-up figures. It shows, with plain Qt widgets,
// what the main window shows (a title, a menu bar with the same entries and shortcuts, two name
// fields, five buttons) and, like the folkrin program, ends itself after FOLKRIN_QUIT_AFTER_MS
// milliseconds when that variable is set.
#include <unistd.h>

#include <QApplication>
#include <QDialog>
#include <QGridLayout>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (const char* quit = std::getenv("FOLKRIN_QUIT_AFTER_MS"); quit != nullptr && *quit != '\0') {
        QTimer::singleShot(std::atoi(quit), [] {
            std::fflush(stdout);
            ::_exit(0);
        });
    }
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Duskwire NPC"));
    auto* grid = new QGridLayout(&dialog);
    grid->addWidget(new QLabel(QStringLiteral("Name:")), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Someone")), 0, 1, 1, 4);
    grid->addWidget(new QLabel(QStringLiteral("Street name:")), 1, 0);
    grid->addWidget(new QLabel(QStringLiteral("Somebody")), 1, 1, 1, 4);
    const char* const buttons[] = {"&New", "&Load", "&Save", "&Edit", "Save &As"};
    for (int i = 0; i < 5; ++i) grid->addWidget(new QPushButton(QString::fromLatin1(buttons[i])), 2, i);
    auto* bar = new QMenuBar(&dialog);
    QMenu* file = bar->addMenu(QStringLiteral("&File"));
    struct Entry {
        const char* text;
        const char* keys;
        bool bGrayed;
    };
    const Entry entries[] = {
        {"&New", "Ctrl+N", false},       {"New from Arc&hetype...", "", false},
        {"&Load...", "Ctrl+O", false},   {nullptr, nullptr, false},
        {"&Save", "Ctrl+S", true},       {"Save &As...", "Ctrl+Shift+S", true},
        {nullptr, nullptr, false},       {"&Print...", "Ctrl+P", true},
        {"Print Pre&view...", "", true}, {"&Export PDF...", "", true},
        {nullptr, nullptr, false},       {"Li&brary...", "Ctrl+L", true},
        {nullptr, nullptr, false},       {"&Quit", "Ctrl+Q", false},
    };
    for (const Entry& e : entries) {
        if (e.text == nullptr) {
            file->addSeparator();
            continue;
        }
        QAction* a = file->addAction(QString::fromLatin1(e.text));
        if (*e.keys != '\0') a->setShortcut(QKeySequence(QString::fromLatin1(e.keys)));
        a->setEnabled(!e.bGrayed);
        if (e.text[1] == 'L' && e.text[2] == 'o') {
            QMenu* recent = file->addMenu(QStringLiteral("Recent &Characters"));
            recent->addAction(QStringLiteral("(none)"))->setEnabled(false);
            recent->setEnabled(false);
        }
    }
    bar->addMenu(QStringLiteral("&Help"))->addAction(QStringLiteral("&About..."));
    grid->setMenuBar(bar);
    dialog.setFixedSize(dialog.sizeHint());
    return dialog.exec();
}
