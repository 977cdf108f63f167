// Little-endian reading of resource data (the .res image, dialog templates, menus, icons), every
// read bounds-checked. A read past the end marks the reader failed and yields zeros, so a parser
// can read a record straight through and check once.
#pragma once

#include <windows.h>

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace w32 {

class ByteReader {
public:
    explicit ByteReader(const QByteArray &bytes) : data_(bytes) {}

    bool failed() const { return failed_; }
    qsizetype position() const { return pos_; }
    // Whether `count` more bytes are there to read.
    bool has(qsizetype count) const {
        return !failed_ && count >= 0 && data_.size() - pos_ >= count;
    }
    // A position past the end fails the next read.
    void seek(qsizetype position) { pos_ = position < 0 ? data_.size() + 1 : position; }
    void skip(qsizetype count) { seek(pos_ + count); }
    // To the next multiple of `boundary`; padding cut off after the last record is no damage.
    void alignTo(qsizetype boundary) {
        qsizetype aligned = (pos_ + boundary - 1) / boundary * boundary;
        pos_ = aligned < data_.size() ? aligned : data_.size();
    }

    BYTE byte() { return BYTE(take(1)); }
    WORD word() { return WORD(take(2)); }
    DWORD dword() { return DWORD(take(4)); }
    short shortValue() { return short(word()); }
    // The next word, left to be read again.
    WORD peekWord() const { return has(2) ? WORD(valueAt(pos_, 2)) : 0; }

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

    QByteArray bytes(qsizetype count) {
        if (!need(count)) return {};
        QByteArray out = data_.mid(pos_, count);
        pos_ += count;
        return out;
    }

    // The little-endian value of `size` bytes (1 to 4) at `position`, for formats read by offset;
    // 0 when they are not all there.
    uint32_t valueAt(qsizetype position, int size) const {
        if (position < 0 || size < 1 || size > 4 || data_.size() - position < size) return 0;
        uint32_t v = 0;
        for (int i = size - 1; i >= 0; --i) v = (v << 8) | uint8_t(data_[position + i]);
        return v;
    }

private:
    bool need(qsizetype count) {
        if (!has(count)) {
            failed_ = true;
            return false;
        }
        return true;
    }
    uint32_t take(int size) {
        if (!need(size)) return 0;
        uint32_t v = valueAt(pos_, size);
        pos_ += size;
        return v;
    }

    const QByteArray &data_;
    qsizetype pos_ = 0;
    bool failed_ = false;
};

}  // namespace w32
