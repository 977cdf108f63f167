// Row arithmetic over the line-break index. The running row counts per line are kept and
// recounted only from the first line an edit touched, so an edit in the last line (the usual
// number) recounts one line.
#include "text_layout.h"

#include <algorithm>

namespace w32 {

// Converts between positions in the text and rows of a fixed number of columns, where each line
// starts a new row and an empty one still takes a row. Queries that need row numbers first call
// count(), which brings the running totals in before_ up to date; rowAround works from the line
// breaks alone. After an edit, invalidateFrom must be told the first changed line, or old totals
// stay in use.
std::ptrdiff_t rowsOfLine(std::ptrdiff_t length, std::ptrdiff_t columns) {
    if (length <= 0) return 1;
    return (length + columns - 1) / columns;
}

void TextLayout::setColumns(std::ptrdiff_t columns) {
    // At least one column, since the row arithmetic divides by it.
    columns = std::max<std::ptrdiff_t>(1, columns);
    if (columns == columns_) return;
    columns_ = columns;
    valid_ = 0;
}

void TextLayout::invalidateFrom(std::ptrdiff_t line) {
    // Only ever lowers valid_. The entry for the edited line itself stays right, because it sums
    // just the lines before it.
    valid_ = std::clamp<std::ptrdiff_t>(line, 0, valid_);
}

void TextLayout::count() const {
    std::ptrdiff_t lines = text_.lineCount();
    before_.resize(size_t(lines + 1));
    // An edit may have removed lines, leaving valid_ past the new end.
    valid_ = std::min(valid_, lines);
    before_[0] = 0;
    // With 10 columns, lines of 5, 0 and 25 characters give before_ = 0, 1, 2, 5; the last entry
    // is the total.
    for (std::ptrdiff_t k = valid_; k < lines; ++k)
        before_[size_t(k + 1)] =
            before_[size_t(k)] + rowsOfLine(text_.lineEnd(k) - text_.lineStart(k), columns_);
    valid_ = lines;
}

std::ptrdiff_t TextLayout::rowCount() const {
    count();
    return before_.back();
}

std::ptrdiff_t TextLayout::rowsBefore(std::ptrdiff_t line) const {
    count();
    return before_[size_t(std::clamp<std::ptrdiff_t>(line, 0, text_.lineCount()))];
}

std::ptrdiff_t TextLayout::lineOfRow(std::ptrdiff_t row) const {
    count();
    auto end = before_.end() - 1;
    auto it = std::upper_bound(before_.begin(), end, row);
    return std::max<std::ptrdiff_t>(0, (it - before_.begin()) - 1);
}

std::ptrdiff_t TextLayout::rowStart(std::ptrdiff_t row) const {
    std::ptrdiff_t line = lineOfRow(row);
    std::ptrdiff_t inLine = std::max<std::ptrdiff_t>(0, row - before_[size_t(line)]);
    return text_.lineStart(line) + inLine * columns_;
}

std::ptrdiff_t TextLayout::rowLength(std::ptrdiff_t row) const {
    std::ptrdiff_t line = lineOfRow(row);
    std::ptrdiff_t inLine = std::max<std::ptrdiff_t>(0, row - before_[size_t(line)]);
    std::ptrdiff_t length = text_.lineEnd(line) - text_.lineStart(line);
    // Row 4 of that example is the third of its line and holds 25 - 20 = 5 characters.
    return std::clamp<std::ptrdiff_t>(length - inLine * columns_, 0, columns_);
}

TextPlace TextLayout::place(std::ptrdiff_t pos, bool atRowEnd) const {
    pos = std::clamp<std::ptrdiff_t>(pos, 0, text_.size());
    std::ptrdiff_t line = text_.lineOf(pos);
    std::ptrdiff_t start = text_.lineStart(line);
    std::ptrdiff_t length = text_.lineEnd(line) - start;
    std::ptrdiff_t offset = std::min(pos - start, length);
    TextPlace place{rowsBefore(line) + offset / columns_, offset % columns_};
    // Offset 20 in the 25-character line is column 0 of its third row, or column 10 of its second
    // with atRowEnd. In a line of exactly 20 the third row does not exist, so the step back is
    // needed there regardless.
    if (offset > 0 && place.column == 0 && (offset == length || atRowEnd)) {
        --place.row;
        place.column = columns_;
    }
    return place;
}

std::ptrdiff_t TextLayout::position(std::ptrdiff_t row, std::ptrdiff_t column,
                                    bool *atRowEnd) const {
    // rowCount() also refreshes before_, which is read directly below.
    row = std::clamp<std::ptrdiff_t>(row, 0, rowCount() - 1);
    column = std::max<std::ptrdiff_t>(0, column);
    std::ptrdiff_t line = lineOfRow(row);
    std::ptrdiff_t inLine = row - before_[size_t(line)];
    std::ptrdiff_t start = text_.lineStart(line);
    std::ptrdiff_t length = text_.lineEnd(line) - start;
    std::ptrdiff_t first = inLine * columns_;
    std::ptrdiff_t held = std::clamp<std::ptrdiff_t>(length - first, 0, columns_);
    bool lastRow = inLine + 1 >= rowsOfLine(length, columns_);
    if (atRowEnd) *atRowEnd = false;
    if (column < held) return start + first + column;
    // This position is also the start of the next row, so place() needs the flag to return to this
    // one. At the line's real end there is no such doubt and the flag stays false.
    if (!lastRow && atRowEnd) *atRowEnd = true;
    return start + first + held;
}

TextSpan TextLayout::rowAround(std::ptrdiff_t pos) const {
    pos = std::clamp<std::ptrdiff_t>(pos, 0, text_.size());
    std::ptrdiff_t line = text_.lineOf(pos);
    std::ptrdiff_t start = text_.lineStart(line), end = text_.lineEnd(line);
    // Using end - 1 keeps the end of a full line on its last row: length 20, position 20 gives
    // column 19 and the span 10 to 20. An empty line gives an empty span.
    std::ptrdiff_t lastColumn = std::max<std::ptrdiff_t>(0, std::min(pos, end - 1) - start);
    std::ptrdiff_t rowStart = start + lastColumn / columns_ * columns_;
    return {rowStart, std::min(end, rowStart + columns_)};
}

}  // namespace w32
