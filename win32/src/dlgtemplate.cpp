// The RT_DIALOG reader: DLGTEMPLATEEX and the old DLGTEMPLATE, every field bounds-checked, and the
// dialog-unit arithmetic shared by dialog creation and MapDialogRect.
#include "dlgtemplate.h"

#include "layer.h"

#include <cstdint>
#include <cstdlib>

namespace w32 {

namespace {

// A cursor over the template's bytes. Any read past the end sets `failed` and yields zeros, so
// the parser can read a record straight through and check once.
class Reader {
public:
    explicit Reader(const QByteArray &bytes) : data_(bytes) {}

    bool failed() const { return failed_; }
    qsizetype position() const { return pos_; }

    WORD word() {
        if (!need(2)) return 0;
        WORD v = WORD(uint8_t(data_[pos_])) | WORD(uint8_t(data_[pos_ + 1]) << 8);
        pos_ += 2;
        return v;
    }
    DWORD dword() {
        DWORD lo = word();
        DWORD hi = word();
        return lo | (hi << 16);
    }
    short shortValue() { return short(word()); }
    BYTE byte() {
        if (!need(1)) return 0;
        return BYTE(data_[pos_++]);
    }

    // NUL-terminated UTF-16LE text; a missing terminator is damage.
    QString text() {
        QString out;
        for (;;) {
            WORD c = word();
            if (failed_ || c == 0) break;
            out.append(QChar(char16_t(c)));
        }
        return out;
    }

    // 0x0000 = nothing, 0xFFFF + WORD = ordinal, else text starting with that character.
    SzOrOrd szOrOrd() {
        SzOrOrd v;
        if (!need(2)) return v;
        WORD first = WORD(uint8_t(data_[pos_])) | WORD(uint8_t(data_[pos_ + 1]) << 8);
        if (first == 0) {
            pos_ += 2;
        } else if (first == 0xFFFF) {
            pos_ += 2;
            v.isOrdinal = true;
            v.ordinal = word();
        } else {
            v.text = text();
        }
        return v;
    }

    QByteArray bytes(qsizetype count) {
        if (!need(count)) return {};
        QByteArray out = data_.mid(pos_, count);
        pos_ += count;
        return out;
    }

    void alignTo(qsizetype boundary) {
        qsizetype aligned = (pos_ + boundary - 1) / boundary * boundary;
        // Padding may be cut off after the last record; only a record that follows needs it.
        pos_ = aligned < data_.size() ? aligned : data_.size();
    }

private:
    bool need(qsizetype count) {
        if (failed_ || count < 0 || data_.size() - pos_ < count) {
            failed_ = true;
            return false;
        }
        return true;
    }

    const QByteArray &data_;
    qsizetype pos_ = 0;
    bool failed_ = false;
};

void readFont(Reader &r, DialogTemplate &t) {
    t.hasFont = true;
    t.pointSize = r.word();
    if (t.extended) {
        t.weight = r.word();
        t.italic = r.byte() != 0;
        t.charset = r.byte();
    }
    t.typeface = r.text();
}

bool readExtendedItem(Reader &r, DialogItemTemplate &item) {
    item.helpId = r.dword();
    item.exStyle = r.dword();
    item.style = r.dword();
    item.x = r.shortValue();
    item.y = r.shortValue();
    item.cx = r.shortValue();
    item.cy = r.shortValue();
    item.id = r.dword();
    item.windowClass = r.szOrOrd();
    item.title = r.szOrOrd();
    WORD extra = r.word();
    item.creationData = r.bytes(extra);
    return !r.failed();
}

bool readClassicItem(Reader &r, DialogItemTemplate &item) {
    item.style = r.dword();
    item.exStyle = r.dword();
    item.x = r.shortValue();
    item.y = r.shortValue();
    item.cx = r.shortValue();
    item.cy = r.shortValue();
    item.id = DWORD(int32_t(int16_t(r.word())));  // sign-extended, so 0xFFFF stays IDC_STATIC
    item.windowClass = r.szOrOrd();
    item.title = r.szOrOrd();
    WORD extra = r.word();
    // In the old form the count includes the WORD itself when it is not zero.
    if (extra >= 2) item.creationData = r.bytes(extra - 2);
    return !r.failed();
}

}  // namespace

std::string SzOrOrd::ansiTitle() const {
    if (isOrdinal) return "#" + std::to_string(ordinal);
    return toAnsi(text);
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
    Reader r(bytes);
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
        t.style = DWORD(first) | (DWORD(second) << 16);
        t.exStyle = r.dword();
    }
    count = r.word();
    t.x = r.shortValue();
    t.y = r.shortValue();
    t.cx = r.shortValue();
    t.cy = r.shortValue();
    t.menu = r.szOrOrd();
    t.windowClass = r.szOrOrd();
    t.title = r.text();
    if (t.style & DS_SETFONT) readFont(r, t);
    if (r.failed()) return std::nullopt;

    t.items.reserve(count);
    for (WORD i = 0; i < count; ++i) {
        r.alignTo(4);
        DialogItemTemplate item;
        bool ok = t.extended ? readExtendedItem(r, item) : readClassicItem(r, item);
        if (!ok) return std::nullopt;
        t.items.push_back(std::move(item));
    }
    return t;
}

int mulDiv(int a, int b, int c) {
    if (c == 0) return -1;
    int64_t product = int64_t(a) * int64_t(b);
    int64_t half = std::llabs(int64_t(c)) / 2;
    bool negative = (product < 0) != (c < 0);
    int64_t magnitude = (std::llabs(product) + half) / std::llabs(int64_t(c));
    int64_t result = negative ? -magnitude : magnitude;
    if (result > INT32_MAX || result < INT32_MIN) return -1;
    return int(result);
}

RECT dialogRectToPixels(int x, int y, int cx, int cy, int baseUnitX, int baseUnitY) {
    RECT rc;
    rc.left = dluToPixelsX(x, baseUnitX);
    rc.top = dluToPixelsY(y, baseUnitY);
    rc.right = dluToPixelsX(x + cx, baseUnitX);
    rc.bottom = dluToPixelsY(y + cy, baseUnitY);
    return rc;
}

}  // namespace w32
