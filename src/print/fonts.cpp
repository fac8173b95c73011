/*
 * Registers the .ttf files beside the executable with Qt, in name order, and gathers the family
 * names they provide.
 */
#include "print/fonts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFontDatabase>
#include <cstdio>

namespace folkrin_print {

QStringList LoadShippedFonts() {
    QStringList families;
    const QDir folder(QCoreApplication::applicationDirPath() + QStringLiteral("/fonts"));
    if (!folder.exists()) return families;
    for (const QString& name : folder.entryList({QStringLiteral("*.ttf")}, QDir::Files, QDir::Name)) {
        const int id = QFontDatabase::addApplicationFont(folder.filePath(name));
        if (id < 0) {
            std::fprintf(stderr, "folkrin: the font %s could not be read; it is not used\n",
                         QDir::toNativeSeparators(folder.filePath(name)).toUtf8().constData());
            continue;
        }
        // One file can hold several families, and several files, such as a regular and a bold
        // face, can share one, so each name is listed once.
        for (const QString& family : QFontDatabase::applicationFontFamilies(id))
            if (!families.contains(family)) families << family;
    }
    return families;
}

}  // namespace folkrin_print
