// The fonts a program ships beside itself, in a "fonts" folder next to its executable (the Windows
// installation has DejaVu Sans there, the face the printed layouts are drawn in). Where there is no
// such folder, as on Linux, where the system's fonts have that face, nothing is loaded.
#pragma once

#include <QStringList>

namespace folkrin_print {

// Loads every .ttf file of the folder for this process; the families they hold. Needs the Qt
// application object. A file Qt cannot read is named on stderr and skipped.
QStringList LoadShippedFonts();

}  // namespace folkrin_print
