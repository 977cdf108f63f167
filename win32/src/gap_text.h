// The text of a multi-line edit: its ANSI bytes in a gap buffer, with an index of its line breaks.
// A break is an LF; a CR just before it belongs to it. Edits at one point (the caret) cost O(1)
// once the gap is there, moving the gap costs a memmove of the distance.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace w32 {

class GapText {
public:
    GapText() = default;
    GapText(const GapText &) = delete;
    GapText &operator=(const GapText &) = delete;
    ~GapText();

    std::ptrdiff_t size() const { return capacity_ - (gapEnd_ - gapStart_); }
    char at(std::ptrdiff_t pos) const {
        return pos < gapStart_ ? buffer_[pos] : buffer_[pos + gapEnd_ - gapStart_];
    }

    // Replaces the whole text with one copy, keeping the allocation when the text fits.
    void assign(std::string_view text);
    // Replaces `count` bytes at `pos` with `with`; the gap ends up after the new bytes.
    void replace(std::ptrdiff_t pos, std::ptrdiff_t count, std::string_view with);
    // Copies [pos, pos + count) to `out`, at most two memcpy.
    void copyOut(std::ptrdiff_t pos, std::ptrdiff_t count, char *out) const;
    std::string slice(std::ptrdiff_t pos, std::ptrdiff_t count) const;

    // Lines are separated by the breaks; there is one line more than there are breaks.
    std::ptrdiff_t lineCount() const { return std::ptrdiff_t(breaks_.size()) + 1; }
    std::ptrdiff_t lineStart(std::ptrdiff_t line) const {
        return line == 0 ? 0 : breaks_[size_t(line - 1)] + 1;
    }
    // Where the line's visible text ends: before its CR LF or LF, or at the end of the text.
    std::ptrdiff_t lineEnd(std::ptrdiff_t line) const;
    // The line holding `pos` (a position on a break belongs to the line the break ends). O(log lines).
    std::ptrdiff_t lineOf(std::ptrdiff_t pos) const;

    // The first position at or after `from` and before `limit` whose byte is a space or a tab, or
    // `limit`; and the position after the last such byte before `from` and at or after `limit`.
    std::ptrdiff_t findBlankForward(std::ptrdiff_t from, std::ptrdiff_t limit) const;
    std::ptrdiff_t findBlankBackward(std::ptrdiff_t from, std::ptrdiff_t limit) const;

    // Whether the text holds a space or a tab. Counted once after a set-text (a memchr pass) and
    // kept up to date by small edits, so a double click on a number of any length is O(log lines).
    bool hasBlanks() const;

    size_t capacity() const { return size_t(capacity_); }

private:
    void moveGap(std::ptrdiff_t pos);
    void reserveGap(std::ptrdiff_t needed);
    void shrinkIfSparse();

    char *buffer_ = nullptr;
    std::ptrdiff_t capacity_ = 0;
    std::ptrdiff_t gapStart_ = 0;
    std::ptrdiff_t gapEnd_ = 0;
    std::vector<std::ptrdiff_t> breaks_;  // positions of the LF bytes, ascending
    mutable std::ptrdiff_t blanks_ = 0;   // spaces and tabs; -1 while not counted
};

}  // namespace w32
