// Fonts behind their handles (gdi.cpp).
#pragma once

#include <windows.h>

#include <QFont>
#include <QString>

namespace w32 {

QFont fontOf(HFONT font);  // the default GUI font for null
// The font of a DS_SETFONT dialog template, as the dialog manager makes it: point size at 96 DPI,
// weight, italic and character set as the template gives them. Freed with DeleteObject.
HFONT createDialogFont(const QString &face, int pointSize, int weight, bool italic, int charset);
// Live fonts.
int liveFontCount();

}  // namespace w32
