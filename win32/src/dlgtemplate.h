// Dialog templates (RT_DIALOG resources) read into plain records, and the dialog-unit arithmetic
// the dialog manager lays them out with.
#pragma once

#include <windows.h>

#include <QByteArray>
#include <QString>

#include <optional>
#include <string>
#include <vector>

namespace w32 {

// A template field that is either an ordinal (0xFFFF, n) or a NUL-terminated UTF-16 string.
struct SzOrOrd {
    bool isOrdinal = false;
    WORD ordinal = 0;
    QString text;  // empty for an ordinal and for an absent entry

    bool empty() const { return !isOrdinal && text.isEmpty(); }
    // The form CreateWindowExA takes for a window title: "#123" for an ordinal, as LoadIconA accepts.
    std::string ansiTitle() const;
};

struct DialogItemTemplate {
    DWORD helpId = 0;
    DWORD exStyle = 0;
    DWORD style = 0;
    short x = 0, y = 0, cx = 0, cy = 0;  // dialog units, in the dialog's client area
    DWORD id = 0;                        // DWORD in DIALOGEX, WORD (sign-extended) in the old form
    SzOrOrd windowClass;
    SzOrOrd title;
    QByteArray creationData;  // the extraCount bytes that follow the item

    // The class name CreateWindowExA takes: the predefined ordinals become their class names;
    // empty for an ordinal that names no class.
    std::string className() const;
};

struct DialogTemplate {
    bool extended = false;  // DLGTEMPLATEEX (1, 0xFFFF) rather than the old DLGTEMPLATE
    DWORD helpId = 0;
    DWORD exStyle = 0;
    DWORD style = 0;
    short x = 0, y = 0, cx = 0, cy = 0;  // dialog units
    SzOrOrd menu;
    SzOrOrd windowClass;
    QString title;
    bool hasFont = false;  // DS_SETFONT: the five font fields below were present
    WORD pointSize = 0;
    WORD weight = 0;
    bool italic = false;
    BYTE charset = 0;
    QString typeface;
    std::vector<DialogItemTemplate> items;
};

// Reads a template in either form. A template whose fields run past the end of the bytes, or
// whose header is neither form, gives nothing: a damaged resource fails the creation instead of
// being read out of bounds.
std::optional<DialogTemplate> parseDialogTemplate(const QByteArray &bytes);

// MulDiv as Windows computes it: a * b / c in 64 bits, rounded half away from zero; -1 for c = 0.
int mulDiv(int a, int b, int c);

// Dialog units to pixels with the base units of a dialog font (4 horizontal and 8 vertical dialog
// units per base unit).
inline int dluToPixelsX(int dlu, int baseUnitX) { return mulDiv(dlu, baseUnitX, 4); }
inline int dluToPixelsY(int dlu, int baseUnitY) { return mulDiv(dlu, baseUnitY, 8); }

// A template rectangle (x, y, width, height in dialog units) in pixels, converting each edge on its
// own as MapDialogRect does, so adjacent controls keep sharing their edges.
RECT dialogRectToPixels(int x, int y, int cx, int cy, int baseUnitX, int baseUnitY);

}  // namespace w32
