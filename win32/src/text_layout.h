// Rows of a wrapped text by arithmetic: with a fixed-pitch font a row holds `columns` characters,
// a line of L visible characters takes ceil(L / columns) rows (one when empty), and a position maps
// to (row, column) and back through the line-break index in O(log lines).
#pragma once

#include "gap_text.h"

#include <cstddef>
#include <vector>

namespace w32 {

struct TextPlace {
    std::ptrdiff_t row = 0;
    std::ptrdiff_t column = 0;
};

// The positions [start, end) of a piece of the text.
struct TextSpan {
    std::ptrdiff_t start = 0;
    std::ptrdiff_t end = 0;
};

std::ptrdiff_t rowsOfLine(std::ptrdiff_t length, std::ptrdiff_t columns);

class TextLayout {
public:
    explicit TextLayout(const GapText &text) : text_(text) {}

    void setColumns(std::ptrdiff_t columns);
    std::ptrdiff_t columns() const { return columns_; }
    // Rows of lines before `line` must be counted again (an edit touched that line).
    void invalidateFrom(std::ptrdiff_t line);

    std::ptrdiff_t rowCount() const;
    std::ptrdiff_t rowsBefore(std::ptrdiff_t line) const;
    std::ptrdiff_t lineOfRow(std::ptrdiff_t row) const;
    // The first position of a row and how many visible characters it holds.
    std::ptrdiff_t rowStart(std::ptrdiff_t row) const;
    std::ptrdiff_t rowLength(std::ptrdiff_t row) const;

    // Where a caret at `pos` shows. At a row boundary inside a line the caret shows at the end of
    // the upper row when it is the end of the line or when `atRowEnd` says so (End, a click to the
    // right of a row); else at the start of the lower row. A position inside a CR LF counts as
    // the position before it.
    TextPlace place(std::ptrdiff_t pos, bool atRowEnd) const;
    // The position shown at (row, column), columns past the row's end meaning its end;
    // `atRowEnd` tells whether that end is a boundary shown on the upper row.
    std::ptrdiff_t position(std::ptrdiff_t row, std::ptrdiff_t column,
                            bool *atRowEnd = nullptr) const;
    // The visible characters of the row that `place(pos, false)` names: the row holding the
    // character at `pos`, or the line's last row at its end. O(log lines) from the break index
    // alone, so it needs no row counts, however stale.
    TextSpan rowAround(std::ptrdiff_t pos) const;

private:
    void count() const;

    const GapText &text_;
    std::ptrdiff_t columns_ = 1;
    mutable std::vector<std::ptrdiff_t> before_;  // before_[k]: rows of the lines before line k
    mutable std::ptrdiff_t valid_ = 0;            // before_[0..valid_] are right
};

}  // namespace w32
