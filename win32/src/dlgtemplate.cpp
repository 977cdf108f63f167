// The RT_DIALOG reader: DLGTEMPLATEEX and the old DLGTEMPLATE, every field bounds-checked, and the
// dialog-unit arithmetic shared by dialog creation and MapDialogRect.
#include "dlgtemplate.h"

#include "byte_reader.h"
#include "ansi.h"
#include "window.h"

#include <cstdint>
#include <cstdlib>

namespace w32 {

namespace {

// The template's own name-or-ordinal: 0x0000 = nothing, 0xFFFF + WORD = ordinal, else text.
SzOrOrd readSzOrOrd(ByteReader &r) {
    SzOrOrd v;
    WORD first = r.peekWord();
    if (!r.has(2)) {
        r.word();  // marks the damage
    } else if (first == 0) {
        r.word();
    } else if (first == 0xFFFF) {
        r.word();
        v.isOrdinal = true;
        v.ordinal = r.word();
    } else {
        v.text = r.text();
    }
    return v;
}

// The old form stores only the point size and the typeface, so weight, italic and charset keep
// their zero defaults there. The extended form puts those three between the two, and the reads
// must follow that order.
void readFont(ByteReader &r, DialogTemplate &t) {
    t.hasFont = true;
    t.pointSize = r.word();
    if (t.extended) {
        t.weight = r.word();
        t.italic = r.byte() != 0;
        t.charset = r.byte();
    }
    t.typeface = r.text();
}

// None of the reads is checked on its own: a failure stays recorded in the reader, so the single
// test at the end covers the whole item.
bool readExtendedItem(ByteReader &r, DialogItemTemplate &item) {
    item.helpId = r.dword();
    item.exStyle = r.dword();
    item.style = r.dword();
    item.x = r.shortValue();
    item.y = r.shortValue();
    item.cx = r.shortValue();
    item.cy = r.shortValue();
    item.id = r.dword();
    item.windowClass = readSzOrOrd(r);
    item.title = readSzOrOrd(r);
    // Unlike in the old form, this count covers only the bytes after it, so it is used as it
    // stands.
    WORD extra = r.word();
    item.creationData = r.bytes(extra);
    return !r.failed();
}

// Here style comes before exStyle, the reverse of the extended item, and there is no help id.
bool readClassicItem(ByteReader &r, DialogItemTemplate &item) {
    item.style = r.dword();
    item.exStyle = r.dword();
    item.x = r.shortValue();
    item.y = r.shortValue();
    item.cx = r.shortValue();
    item.cy = r.shortValue();
    item.id = DWORD(int32_t(int16_t(r.word())));  // sign-extended, so 0xFFFF stays IDC_STATIC
    item.windowClass = readSzOrOrd(r);
    item.title = readSzOrOrd(r);
    WORD extra = r.word();
    // In the old form the count includes the WORD itself when it is not zero.
    if (extra >= 2) item.creationData = r.bytes(extra - 2);
    return !r.failed();
}

}  // namespace

std::string SzOrOrd::ansiTitle() const {
    if (!isOrdinal) return toAnsi(text);
    std::string name =
        "#";  // appended to, not inserted before: "#" + ... trips GCC 12's -Wrestrict
    name += std::to_string(ordinal);
    return name;
}

std::string DialogItemTemplate::className() const {
    if (!windowClass.isOrdinal) return toAnsi(windowClass.text);
    switch (windowClass.ordinal) {
    case 0x0080: return "button";
    case 0x0081: return "edit";
    case 0x0082: return "static";
    case 0x0083: return "listbox";
    case 0x0084: return "scrollbar";
    case 0x0085: return "combobox";
    default: return {};
    }
}

std::optional<DialogTemplate> parseDialogTemplate(const QByteArray &bytes) {
    ByteReader r(bytes);
    DialogTemplate t;
    WORD first = r.word();
    WORD second = r.word();
    if (r.failed()) return std::nullopt;

    WORD count = 0;
    if (second == 0xFFFF) {
        // Only version 1 of the extended form exists.
        if (first != 1) return std::nullopt;
        t.extended = true;
        t.helpId = r.dword();
        t.exStyle = r.dword();
        t.style = r.dword();
    } else {
        // In the old form the two words already read are the halves of the style, low half first:
        // 0x00C0 and 0x80C8 give 0x80C800C0.
        t.style = DWORD(first) | (DWORD(second) << 16);
        t.exStyle = r.dword();
    }
    count = r.word();
    t.x = r.shortValue();
    t.y = r.shortValue();
    t.cx = r.shortValue();
    t.cy = r.shortValue();
    t.menu = readSzOrOrd(r);
    t.windowClass = readSzOrOrd(r);
    t.title = r.text();
    // The font fields exist only under this style bit; reading them without it would consume the
    // bytes of the first item.
    if (t.style & DS_SETFONT) readFont(r, t);
    // Tested before the loop, so a count from a truncated header is never used.
    if (r.failed()) return std::nullopt;

    t.items.reserve(count);
    for (WORD i = 0; i < count; ++i) {
        // Each item starts on a DWORD boundary, but the strings and creation data before it can
        // end anywhere, so the padding is skipped first.
        r.alignTo(4);
        DialogItemTemplate item;
        bool ok = t.extended ? readExtendedItem(r, item) : readClassicItem(r, item);
        if (!ok) return std::nullopt;
        t.items.push_back(std::move(item));
    }
    return t;
}

// A result that does not fit in an int also gives -1, so callers cannot tell that from a true -1.
int mulDiv(int a, int b, int c) {
    if (c == 0) return -1;
    int64_t product = int64_t(a) * int64_t(b);
    int64_t half = std::llabs(int64_t(c)) / 2;
    bool negative = (product < 0) != (c < 0);
    // Rounding is done on magnitudes and the sign put back afterwards, because integer division
    // truncates towards zero. For -5 * 6 / 4 this is (30 + 2) / 4 = 8, giving -8 for -7.5.
    int64_t magnitude = (std::llabs(product) + half) / std::llabs(int64_t(c));
    int64_t result = negative ? -magnitude : magnitude;
    if (result > INT32_MAX || result < INT32_MIN) return -1;
    return int(result);
}

RECT dialogRectToPixels(int x, int y, int cx, int cy, int baseUnitX, int baseUnitY) {
    RECT rc;
    rc.left = dluToPixelsX(x, baseUnitX);
    rc.top = dluToPixelsY(y, baseUnitY);
    // With x = 3, cx = 3 and a base unit of 6 the edges are 5 and 9, so the width is 4, though cx
    // converted alone would give 5. A neighbour at x = 6 also starts at 9.
    rc.right = dluToPixelsX(x + cx, baseUnitX);
    rc.bottom = dluToPixelsY(y + cy, baseUnitY);
    return rc;
}

}  // namespace w32
