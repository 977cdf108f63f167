// The long-text editor's storage and row arithmetic: a table of texts, widths and line breaks
// against the rows and caret places they must give, and random edits checked against a plain
// string and a naive layout.
#include "gap_text.h"
#include "text_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

using w32::GapText;
using w32::TextLayout;
using w32::TextPlace;
using w32::TextSpan;

// Where every position shows, found by walking the text row by row.
struct NaiveLayout {
    std::vector<TextPlace> places;  // for each position, atRowEnd unset
    std::ptrdiff_t rows = 0;
};

// Splits the text at each line feed and gives every position of a line its row and column by plain
// division. The break's own characters share the place after the last visible one. With 3 columns,
// "123456\r\n7" has rows 0 and 1 for the first line, and "7" begins row 2.
NaiveLayout naiveLayout(const std::string &text, std::ptrdiff_t columns) {
    NaiveLayout out;
    // One more than the length, since the caret can also stand after the last character.
    out.places.resize(text.size() + 1);
    size_t start = 0;
    for (;;) {
        size_t lf = text.find('\n', start);
        size_t stop = lf == std::string::npos ? text.size() : lf;
        // A carriage return is hidden only directly before a line feed; alone, or as the text's
        // last character, it takes a column. The test for stop > start keeps stop - 1 from
        // wrapping below zero at the start of the text.
        size_t visible =
            stop > start && text[stop - 1] == '\r' && lf != std::string::npos ? stop - 1 : stop;
        auto length = std::ptrdiff_t(visible - start);
        // Rounds up, so 7 characters in 3 columns take (7 + 2) / 3 = 3 rows. An empty line still
        // takes one.
        std::ptrdiff_t rows = length == 0 ? 1 : (length + columns - 1) / columns;
        for (size_t p = start; p <= stop; ++p) {
            // Without the clamp, the line feed of a "\r\n" pair would show one column past the
            // visible end.
            std::ptrdiff_t off = std::min(std::ptrdiff_t(p - start), length);
            TextPlace place{out.rows + off / columns, off % columns};
            // The end of a line that fills its last row stays on that row, as no further row
            // exists for it. For "123456" in 3 columns, offset 6 divides to row 2, column 0 and
            // becomes row 1, column 3.
            if (off > 0 && place.column == 0 && off == length) place = {place.row - 1, columns};
            out.places[p] = place;
        }
        out.rows += rows;
        // Leaving only when no line feed is found gives a text that ends in a break one more pass,
        // which adds the empty last row.
        if (lf == std::string::npos) break;
        start = lf + 1;
    }
    return out;
}

// On a wrap boundary atRowEnd picks between two places for one position: in "123456" with 5
// columns, position 5 is row 1, column 0 without it and row 0, column 5 with it.
struct PlaceCheck {
    std::ptrdiff_t pos;
    bool atRowEnd;
    std::ptrdiff_t row;
    std::ptrdiff_t column;
};

struct LayoutCase {
    // Becomes part of the test's name, so it must be unique among the cases and hold only letters,
    // digits and underscores.
    const char *name;
    std::string text;
    std::ptrdiff_t columns;
    std::ptrdiff_t rows;
    std::vector<PlaceCheck> places;
};

class Layout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(Layout, RowsAndCaretPlacesFollowTheArithmetic) {
    const LayoutCase &c = GetParam();
    GapText text;
    text.assign(c.text);
    TextLayout layout(text);
    layout.setColumns(c.columns);
    EXPECT_EQ(layout.rowCount(), c.rows);
    for (const PlaceCheck &check : c.places) {
        TextPlace at = layout.place(check.pos, check.atRowEnd);
        EXPECT_EQ(at.row, check.row)
            << "position " << check.pos << (check.atRowEnd ? " at row end" : "");
        EXPECT_EQ(at.column, check.column)
            << "position " << check.pos << (check.atRowEnd ? " at row end" : "");
    }
    // Every position shows where the naive walk puts it, and (row, column) leads back to it.
    NaiveLayout naive = naiveLayout(c.text, c.columns);
    // Ties the table's own row count to the naive walk, so a mistyped case fails too.
    EXPECT_EQ(naive.rows, c.rows);
    for (std::ptrdiff_t p = 0; p <= text.size(); ++p) {
        // The position between "\r" and "\n" shows at the same place as the one before "\r", so
        // row and column can lead back only to the latter. In "12\r\n345678", positions 2 and 3
        // are both row 0, column 2. The round trip is therefore skipped for it.
        bool insideBreak =
            p > 0 && p < text.size() && c.text[size_t(p)] == '\n' && c.text[size_t(p - 1)] == '\r';
        TextPlace at = layout.place(p, false);
        EXPECT_EQ(at.row, naive.places[size_t(p)].row) << "position " << p;
        EXPECT_EQ(at.column, naive.places[size_t(p)].column) << "position " << p;
        // A screen reader's line at a position is the row the caret shows on there.
        TextSpan row = layout.rowAround(p);
        EXPECT_EQ(row.start, layout.rowStart(at.row)) << "position " << p;
        EXPECT_EQ(row.end - row.start, layout.rowLength(at.row)) << "position " << p;
        if (insideBreak) continue;
        bool end = false;
        EXPECT_EQ(layout.position(at.row, at.column, &end), p)
            << "row " << at.row << " column " << at.column;
        // A boundary shown at the upper row's end maps back with the flag that keeps it there.
        TextPlace upper = layout.place(p, true);
        EXPECT_EQ(layout.position(upper.row, upper.column, &end), p);
        // Uses the flag that the last position() call stored in end. At a wrap boundary a false
        // flag would put the caret at the start of the lower row instead.
        TextPlace again = layout.place(p, end);
        EXPECT_EQ(again.row, upper.row) << "position " << p;
        EXPECT_EQ(again.column, upper.column) << "position " << p;
    }
}

// In "manyBreaks" the four lines take 1 + 1 + 2 + 2 = 6 rows at 2 columns. The last line starts at
// position 12, so position 14 is its offset 2 and opens row 5.
INSTANTIATE_TEST_SUITE_P(
    Texts, Layout,
    ::testing::Values(
        LayoutCase{"empty", "", 5, 1, {{0, false, 0, 0}}},
        LayoutCase{"exactlyOneRow", "12345", 5, 1, {{5, false, 0, 5}, {4, false, 0, 4}}},
        LayoutCase{
            "oneOver", "123456", 5, 2, {{5, false, 1, 0}, {5, true, 0, 5}, {6, false, 1, 1}}},
        LayoutCase{"exactlyTwoRows",
                   "1234567890",
                   5,
                   2,
                   {{5, false, 1, 0}, {10, false, 1, 5}, {10, true, 1, 5}}},
        LayoutCase{"crlfThenWrapped",
                   "12\r\n345678",
                   3,
                   3,
                   {{2, false, 0, 2},
                    {3, false, 0, 2},
                    {4, false, 1, 0},
                    {7, false, 2, 0},
                    {7, true, 1, 3},
                    {10, false, 2, 3}}},
        LayoutCase{"fullRowBeforeBreak",
                   "123456\r\n7",
                   3,
                   3,
                   {{6, false, 1, 3}, {3, false, 1, 0}, {8, false, 2, 0}, {9, false, 2, 1}}},
        LayoutCase{
            "emptyLines", "\r\n\r\n", 4, 3, {{0, false, 0, 0}, {2, false, 1, 0}, {4, false, 2, 0}}},
        LayoutCase{"trailingBreak", "123456\r\n", 3, 3, {{6, false, 1, 3}, {8, false, 2, 0}}},
        LayoutCase{
            "loneLf", "abc\nd", 3, 2, {{3, false, 0, 3}, {4, false, 1, 0}, {5, false, 1, 1}}},
        LayoutCase{"loneCrHasWidth",
                   "ab\rcd",
                   2,
                   3,
                   {{2, false, 1, 0}, {3, false, 1, 1}, {5, false, 2, 1}}},
        LayoutCase{"oneColumn",
                   "12\r\n3",
                   1,
                   3,
                   {{1, false, 1, 0}, {1, true, 0, 1}, {2, false, 1, 1}, {4, false, 2, 0}}},
        LayoutCase{"longLine",
                   std::string(1000, '7'),
                   62,
                   17,
                   {{992, false, 16, 0}, {992, true, 15, 62}, {1000, false, 16, 8}}},
        LayoutCase{"manyBreaks",
                   std::string("1\r\n") + "22\r\n" + "333\r\n" + "4444",
                   2,
                   6,
                   {{3, false, 1, 0},
                    {5, false, 1, 2},
                    {7, false, 2, 0},
                    {9, false, 3, 0},
                    {14, false, 5, 0},
                    {16, false, 5, 2}}}),
    [](const auto &info) { return std::string(info.param.name); });

// Random edits: the buffer and its break index match a plain string, and the row counts kept
// across edits match a layout made afresh.
TEST(GapTextEdits, MatchAPlainStringAndAFreshLayout) {
    // The fixed seed repeats the same edits on every run, so a failing step can be reached again.
    std::mt19937 random(7);
    // "\r" and "\n" are drawn separately, so edits can form pairs, split them and leave either one
    // alone.
    const char alphabet[] = {'1', '2', ' ', '\t', '\r', '\n', 'a'};
    GapText text;
    TextLayout kept(text);
    kept.setColumns(4);
    std::string model;
    for (int step = 0; step < 3000; ++step) {
        // The added 1 allows edits at the very end and keeps the modulus above zero while the text
        // is empty.
        std::ptrdiff_t pos = std::ptrdiff_t(random() % (model.size() + 1));
        std::ptrdiff_t count =
            std::ptrdiff_t(random() % 4 == 0 ? random() % (model.size() - size_t(pos) + 1) : 0);
        std::string with;
        // Insertions have at most 5 characters, but every hundredth step may insert up to 8999.
        size_t added = random() % 3 == 0 ? 0 : random() % (step % 100 == 0 ? 9000 : 6);
        for (size_t i = 0; i < added; ++i) with += alphabet[random() % sizeof alphabet];
        if (step % 500 == 0) {
            model = with;
            text.assign(with);
            kept.invalidateFrom(0);
        } else {
            // Text before pos stays as it is, so the lines above this one keep their row counts.
            // This line and those after it may change, and kept has to be told so before it is
            // asked for rows again.
            std::ptrdiff_t line = text.lineOf(pos);
            model.replace(size_t(pos), size_t(count), with);
            text.replace(pos, count, with);
            kept.invalidateFrom(line);
        }
        ASSERT_EQ(text.size(), std::ptrdiff_t(model.size()));
        ASSERT_EQ(text.slice(0, text.size()), model) << "step " << step;
        std::ptrdiff_t lines = 1 + std::count(model.begin(), model.end(), '\n');
        ASSERT_EQ(text.lineCount(), lines);
        for (std::ptrdiff_t k = 0; k < lines; ++k) {
            std::ptrdiff_t start = text.lineStart(k);
            ASSERT_TRUE(start == 0 || model[size_t(start - 1)] == '\n');
            ASSERT_EQ(text.lineOf(start), k);
        }
        std::ptrdiff_t probe = std::ptrdiff_t(random() % (model.size() + 1));
        std::ptrdiff_t line = text.lineOf(probe);
        std::ptrdiff_t start = text.lineStart(line), end = text.lineEnd(line);
        // Skips a probe that lies past the line's end, within its break, where the range from
        // probe to end would run backwards.
        if (probe <= end) {
            std::ptrdiff_t forward = text.findBlankForward(probe, end);
            std::ptrdiff_t expectForward = probe;
            while (expectForward < end && model[size_t(expectForward)] != ' ' &&
                   model[size_t(expectForward)] != '\t')
                ++expectForward;
            ASSERT_EQ(forward, expectForward) << "step " << step;
            // The backward search stops just after the nearest blank, or at start if there is
            // none: in "1 2a", probe 3 gives 2. The forward search stops on the blank itself, or
            // at end.
            std::ptrdiff_t backward = text.findBlankBackward(probe, start);
            std::ptrdiff_t expectBackward = probe;
            while (expectBackward > start && model[size_t(expectBackward - 1)] != ' ' &&
                   model[size_t(expectBackward - 1)] != '\t')
                --expectBackward;
            ASSERT_EQ(backward, expectBackward) << "step " << step;
        }
        ASSERT_EQ(text.hasBlanks(), model.find_first_of(" \t") != std::string::npos)
            << "step " << step;
        // A layout without any earlier state shows up a stale count in kept. The naive count below
        // catches an error that both layouts would share.
        TextLayout fresh(text);
        fresh.setColumns(4);
        ASSERT_EQ(kept.rowCount(), fresh.rowCount()) << "step " << step;
        ASSERT_EQ(kept.rowCount(), naiveLayout(model, 4).rows);
    }
}

}  // namespace
