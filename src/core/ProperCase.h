#pragma once
#include <QString>

// Lower case, then upper case at the start and after a space, tab, LF, VT, FF,
// CR or NUL only: "ac/dc - back in black" -> "Ac/dc - Back In Black".
QString ProperCase(const QString& text);
