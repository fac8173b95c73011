// A bare Qt dialog program: the yardstick of the start-up figures. It shows, with plain Qt widgets,
// what the main window shows (a title, two name fields, five buttons) and, like the folkrin program,
// ends itself after FOLKRIN_QUIT_AFTER_MS milliseconds when that variable is set.
#include <unistd.h>

#include <QApplication>
#include <QDialog>
#include <QGridLayout>
#include <QLabel>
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
    dialog.setFixedSize(dialog.sizeHint());
    return dialog.exec();
}
