#pragma once

#include <QPixmap>
#include <QString>

// Named pictures from the program's resources. Each is loaded at its first use
// and kept; a name that gives no picture is tried again at the next use.
namespace Pictures {

// Returns a null pixmap while the picture cannot be loaded.
QPixmap get(const QString &name);
// How many loads have been attempted for `name` (for tests of the caching).
int loadAttempts(const QString &name);

} // namespace Pictures

QPixmap DS();
QPixmap DS24();
QPixmap DSL();
QPixmap DS24L();
QPixmap cw_arrow();
QPixmap ccw_arrow();
QPixmap cw_arrow16();
QPixmap ccw_arrow16();
QPixmap stop16();
QPixmap estop16();
QPixmap PoIS();
QPixmap PoIX();
QPixmap Flag_UK();
QPixmap Flag_NL();
QPixmap Flag_DE();
QPixmap HOLKwide200();
