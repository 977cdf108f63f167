// ANSI text of the layer: Windows-1252 to Unicode and back, from our own table, so that the result does
// not depend on the host's locale or on which codecs Qt was built with.
#include "ansi.h"

#include <array>
#include <cstring>

namespace w32 {
namespace {

// Unicode for the bytes 0x80 to 0x9F; the rest of Windows-1252 is Latin-1. The five bytes that the code
// page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 controls of the same value, as
// Windows' MultiByteToWideChar does, so that they survive a round trip.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char16_t unicodeOf(unsigned char byte) {
    if (byte >= 0x80 && byte <= 0x9F) return kHighControls[byte - 0x80];
    return byte;
}

// The Windows-1252 byte for a UTF-16 code unit, or '?' when the code page has none.
char ansiOf(char16_t unit) {
    if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF)) return static_cast<char>(unit);
    for (size_t i = 0; i < kHighControls.size(); ++i)
        if (kHighControls[i] == unit) return static_cast<char>(0x80 + i);
    return '?';
}

}  // namespace

QString fromAnsi(const char *text, qsizetype length) {
    if (!text) return {};
    if (length < 0) length = static_cast<qsizetype>(std::strlen(text));
    QString result(length, Qt::Uninitialized);
    for (qsizetype i = 0; i < length; ++i)
        result[i] = QChar(unicodeOf(static_cast<unsigned char>(text[i])));
    return result;
}

std::string toAnsi(const QString &text) {
    std::string result;
    result.reserve(static_cast<size_t>(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A character outside the Basic Multilingual Plane is one '?', not two.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ++i;
        result.push_back(ansiOf(c.unicode()));
    }
    return result;
}

QChar mnemonicOf(const QString &text) {
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != QLatin1Char('&')) continue;
        if (text[i + 1] != QLatin1Char('&')) return text[i + 1].toUpper();
        ++i;
    }
    return {};
}

}  // namespace w32
