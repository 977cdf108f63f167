// The scenario parser: a table of lines and what they must become (a step, a set-up, or an error),
// and the file-level rules (line numbers, comments, set-up before the first step).
#include "scenario.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using scenario::Icon;
using scenario::KeyChord;
using scenario::Op;
using scenario::Step;

// Rows stop after text when item and number don't matter, since both have defaults that are still
// compared. The text is a std::string rather than a C string because one row expects a zero byte
// in the middle, and it has to give its length, 4, or the expected value would end after two
// bytes.
struct StepCase {
    const char *line;
    Op op;
    int id;
    std::string text;
    std::string item = {};
    uint64_t number = 0;
};

// The fixture holds no state; it only ties the row type to TEST_P. Each row runs as a test of its
// own, so a failing row doesn't hide the ones after it.
class ParsesStep : public testing::TestWithParam<StepCase> {};

// Every field is compared for every row, so a value stored in the wrong field fails too. The two
// ASSERT lines come first because reading through an empty optional would be undefined behaviour.
TEST_P(ParsesStep, Fields) {
    const StepCase &c = GetParam();
    std::optional<Step> step;
    scenario::Setup setup;
    std::string reason;
    ASSERT_TRUE(scenario::parseLine(c.line, 7, step, setup, reason)) << c.line << ": " << reason;
    ASSERT_TRUE(step.has_value()) << c.line;
    EXPECT_EQ(step->op, c.op) << c.line;
    EXPECT_EQ(step->id, c.id) << c.line;
    EXPECT_EQ(step->text, c.text) << c.line;
    EXPECT_EQ(step->item, c.item) << c.line;
    EXPECT_EQ(step->number, c.number) << c.line;
    // The 7 passed to parseLine has to come back in the step: the caller counts the lines, and
    // parseLine only records the number it is given.
    EXPECT_EQ(step->line, 7);
}

// IDOK and IDCANCEL become 1 and 2. The dialog ID goes into number and leaves id at 0: 0x1F7 is
// 256 + 240 + 7 = 503. The largest 64-bit value, 18446744073709551615, must fit. In the UTF-8 row,
// C3 A9 becomes E9, E2 82 AC becomes 80 and E2 80 9C becomes 93. Repetition is already applied in
// text, so "12" * 3 gives 121212 and a count of 0 gives an empty string without an error.
INSTANTIATE_TEST_SUITE_P(
    Table, ParsesStep,
    testing::Values(
        StepCase{"type 1001 \"ff\"", Op::Type, 1001, "ff"},
        StepCase{"  type   1001\t\"a b\"   # trailing comment", Op::Type, 1001, "a b"},
        StepCase{"paste 1003 \"8\"", Op::Paste, 1003, "8"},
        StepCase{"clear 1002", Op::Clear, 1002, ""}, StepCase{"click IDOK", Op::Click, 1, ""},
        StepCase{"click IDCANCEL", Op::Click, 2, ""},
        StepCase{"dblclick 1110", Op::DoubleClick, 1110, ""},
        StepCase{"menu \"&File\" \"Convert all dec\"", Op::Menu, 0, "&File", "Convert all dec"},
        StepCase{"close", Op::Close, 0, ""},
        StepCase{"systemtime 0x01D9A3B2C4D5E6F7", Op::SystemTime, 0, "", "", 0x01D9A3B2C4D5E6F7ull},
        StepCase{"systemtime 18446744073709551615", Op::SystemTime, 0, "", "",
                 18446744073709551615ull},
        StepCase{"screenshot \"out/main.png\"", Op::Screenshot, 0, "out/main.png"},
        StepCase{"expect text 1501 \"first number (0 bits)\"", Op::ExpectText, 1501,
                 "first number (0 bits)"},
        StepCase{"expect text 1001 ~ \"[0-9a-f]+\"", Op::ExpectTextMatch, 1001, "[0-9a-f]+"},
        StepCase{"expect checked 1116", Op::ExpectChecked, 1116, ""},
        StepCase{"expect unchecked 1110", Op::ExpectUnchecked, 1110, ""},
        StepCase{"expect focus 1003", Op::ExpectFocus, 1003, ""},
        StepCase{"expect dialog 105", Op::ExpectDialog, 0, "", "", 105},
        StepCase{"expect dialog 0x1F7", Op::ExpectDialog, 0, "", "", 503},
        StepCase{"expect panel", Op::ExpectPanel, 0, ""},
        StepCase{"expect exit 0", Op::ExpectExit, 0, "", "", 0},
        StepCase{"expect message \"x is prime\"", Op::ExpectMessage, 0, "x is prime"},
        // Escapes: the five named ones, \xHH as one byte, any other backslash kept for regexes.
        StepCase{R"(type 1001 "a\\b\"c\nd\re\tf")", Op::Type, 1001, "a\\b\"c\nd\re\tf"},
        StepCase{R"(type 1001 "\x41\xe9\x00z")", Op::Type, 1001, std::string("A\xe9\0z", 4)},
        StepCase{R"(expect text 1001 ~ "1\.0\d+")", Op::ExpectTextMatch, 1001, "1\\.0\\d+"},
        StepCase{R"(type 1001 "# not a comment")", Op::Type, 1001, "# not a comment"},
        // UTF-8 in the file becomes Windows-1252, including the characters of 0x80 to 0x9F.
        StepCase{"type 1001 \"\xc3\xa9\xe2\x82\xac\xe2\x80\x9c\"", Op::Type, 1001, "\xe9\x80\x93"},
        // Repetition.
        StepCase{"paste 1001 \"12\" * 3", Op::Paste, 1001, "121212"},
        StepCase{"paste 1001 \"f\" * 0x10", Op::Paste, 1001, std::string(16, 'f')},
        StepCase{"paste 1001 \"f\" * 0", Op::Paste, 1001, ""},
        StepCase{"expect text 1001 \"1\" * 1000000", Op::ExpectText, 1001,
                 std::string(1000000, '1')}));

// The reason is matched as a part, so wording around it can change without touching the table, but
// the quoted words and key phrases are fixed here.
struct ErrorCase {
    const char *line;
    const char *reason;  // a part of the reason that must be there
};

class RejectsLine : public testing::TestWithParam<ErrorCase> {};

// Only the false return and the reason are checked. Nothing here says what step or setup hold
// after a failure, so callers can't take that from this test.
TEST_P(RejectsLine, WithReason) {
    const ErrorCase &c = GetParam();
    std::optional<Step> step;
    scenario::Setup setup;
    std::string reason;
    EXPECT_FALSE(scenario::parseLine(c.line, 1, step, setup, reason)) << c.line;
    EXPECT_NE(reason.find(c.reason), std::string::npos) << c.line << " gave: " << reason;
}

// Several rows sit just past a limit: 18446744073709551616 is 2^64, one more than the largest
// accepted number, and 0x100000000 is 2^32. Control IDs are stricter than other numbers, so "click
// 0x10" fails although hexadecimal works for counts and dialogs. Step names are case-sensitive
// ("Type" is unknown), unlike key names. In "abc\"" the last quote is escaped, so the string never
// closes. The reason quotes an unknown modifier in lower case ("hyper") but an unknown key as
// written ("F13").
INSTANTIATE_TEST_SUITE_P(
    Table, RejectsLine,
    testing::Values(
        ErrorCase{"frobnicate 1001", "unknown step \"frobnicate\""},
        ErrorCase{"Type 1001 \"x\"", "unknown step"}, ErrorCase{"type 1001", "expected a string"},
        ErrorCase{"type \"x\"", "expected a control ID"},
        ErrorCase{"type IDYES \"x\"", "expected a control ID"},
        ErrorCase{"click 0x10", "expected a control ID"},
        ErrorCase{"click 70000", "larger than 65535"},
        ErrorCase{"click 1001 1002", "unexpected \"1002\""},
        ErrorCase{"close now", "unexpected \"now\""},
        ErrorCase{"type 1001 \"abc", "no closing quote"},
        ErrorCase{"type 1001 \"abc\\\"", "no closing quote"},
        ErrorCase{"type 1001 \"\\x4\"", "two hexadecimal digits"},
        ErrorCase{"type 1001 \"\\xg0\"", "two hexadecimal digits"},
        ErrorCase{"type 1001 \"a\"\"b\"", "a space must follow"},
        ErrorCase{"type 1001 ab\"c\"", "a quote inside the word"},
        ErrorCase{"type 1001 \"\xe4\xb8\xad\"", "U+4E2D is not in Windows-1252"},
        ErrorCase{"type 1001 \"\xff\xfe\"", "not valid UTF-8"},
        ErrorCase{"paste 1001 \"1\" *", "expected a number"},
        ErrorCase{"paste 1001 \"1\" * x", "expected a number"},
        ErrorCase{"paste 1001 \"1\" * -1", "expected a number"},
        ErrorCase{"paste 1001 \"12\" * 0xFFFFFFFFFFFFFFFF", "too long"},
        ErrorCase{"systemtime 18446744073709551616", "expected a number"},
        ErrorCase{"systemtime 0x", "expected a number"},
        ErrorCase{"expect exit 0x100000000", "too large"}, ErrorCase{"expect", "what to expect"},
        ErrorCase{"expect nothing", "unknown expectation \"nothing\""},
        ErrorCase{"expect text 1001 ~ \"(\"", "bad regular expression"},
        ErrorCase{"expect text 1001 ~", "expected a string"},
        ErrorCase{"expect message \"x\" icon warning", "unknown icon \"warning\""},
        ErrorCase{"expect message \"x\" icon error icon none", "icon given twice"},
        ErrorCase{"expect message \"x\" caption \"a\" caption \"b\"", "caption given twice"},
        ErrorCase{"expect message \"x\" title \"a\"", "unexpected \"title\""},
        ErrorCase{"menu \"&File\"", "expected a string"}, ErrorCase{"key", "expected a key"},
        ErrorCase{"key Hyper+A", "unknown modifier \"hyper\""},
        ErrorCase{"key Ctrl+Ctrl+A", "given twice"}, ErrorCase{"key Ctrl+", "no key"},
        ErrorCase{"key F13", "unknown key \"F13\""}, ErrorCase{"key \"a\"", "expected a key"},
        ErrorCase{"screenshot \"\"", "path is empty"},
        ErrorCase{"\"type\" 1001", "starts with the step's name"},
        ErrorCase{"hide-resource WIDGET 501", "unknown resource type"},
        ErrorCase{"screen 1024", "expected a number"}, ErrorCase{"screen 0 768", "above 0"},
        ErrorCase{"workarea 0 0 100", "expected a number"}));

// The three flags of the chord are, in order, Ctrl, Shift and Alt, as the rows below show,
// followed by the key's name.
struct KeyCase {
    const char *word;
    KeyChord chord;
};

class ParsesKey : public testing::TestWithParam<KeyCase> {};

// The whole chord is compared, so a modifier set by mistake fails as well as a wrong name. The
// name is added to the message to make a mismatch easier to read.
TEST_P(ParsesKey, Chord) {
    std::optional<Step> step;
    scenario::Setup setup;
    std::string reason;
    std::string line = std::string("key ") + GetParam().word;
    ASSERT_TRUE(scenario::parseLine(line, 1, step, setup, reason)) << line << ": " << reason;
    ASSERT_TRUE(step);
    EXPECT_EQ(step->op, Op::Key);
    EXPECT_EQ(step->key, GetParam().chord) << line << " gave " << step->key.name;
}

// Words match in any case but come out in one spelling: "enter" gives Enter and "ctrl+v" gives V.
// A lone "a" gives A with Shift still false. Plus is both separator and key: in "Ctrl++" the first
// joins and the second is the key, and "+" alone is a key, while "Ctrl+" is rejected in the table
// above.
INSTANTIATE_TEST_SUITE_P(Table, ParsesKey,
                         testing::Values(KeyCase{"Tab", {false, false, false, "Tab"}},
                                         KeyCase{"Shift+Tab", {false, true, false, "Tab"}},
                                         KeyCase{"enter", {false, false, false, "Enter"}},
                                         KeyCase{"Escape", {false, false, false, "Escape"}},
                                         KeyCase{"Backspace", {false, false, false, "Backspace"}},
                                         KeyCase{"Ctrl+A", {true, false, false, "A"}},
                                         KeyCase{"ctrl+v", {true, false, false, "V"}},
                                         KeyCase{"Alt+F4", {false, false, true, "F4"}},
                                         KeyCase{"Alt+f", {false, false, true, "F"}},
                                         KeyCase{"a", {false, false, false, "A"}},
                                         KeyCase{"7", {false, false, false, "7"}},
                                         KeyCase{"Alt+?", {false, false, true, "?"}},
                                         KeyCase{"Ctrl++", {true, false, false, "+"}},
                                         KeyCase{"+", {false, false, false, "+"}},
                                         KeyCase{"Ctrl+Shift+End", {true, true, false, "End"}}));

TEST(ScenarioParser, MessageOptionsInAnyOrder) {
    std::optional<Step> step;
    scenario::Setup setup;
    std::string reason;
    ASSERT_TRUE(
        scenario::parseLine(R"(expect message "7 is prime" icon information caption "Quorbel")", 1,
                            step, setup, reason))
        << reason;
    EXPECT_EQ(step->text, "7 is prime");
    EXPECT_EQ(step->caption, std::optional<std::string>("Quorbel"));
    EXPECT_EQ(step->icon, Icon::Information);

    // The same step object is reused on purpose or not, it still holds the first line's caption
    // and icon here, so these checks also show that a new parse leaves none of the old options
    // behind.
    ASSERT_TRUE(scenario::parseLine(R"(expect message "x")", 1, step, setup, reason));
    EXPECT_FALSE(step->caption);
    EXPECT_EQ(step->icon, Icon::Unchecked);
}

TEST(ScenarioParser, FileKeepsLineNumbersAndSource) {
    const char *file = "\xEF\xBB\xBF# a comment line\r\n"
                       "\n"
                       "   \t\n"
                       "type 1001 \"ff\"   # why\r\n"
                       "expect text 1501 \"first number (8 bits)\"";
    scenario::Scenario sc;
    scenario::ParseError error;
    ASSERT_TRUE(scenario::parse(file, sc, error)) << error.line << ": " << error.reason;
    ASSERT_EQ(sc.steps.size(), 2u);
    EXPECT_EQ(sc.steps[0].line, 4);
    // The source is kept without the trailing comment, the spaces before it and the carriage
    // return.
    EXPECT_EQ(sc.steps[0].source, "type 1001 \"ff\"");
    EXPECT_EQ(sc.steps[1].line, 5);
    EXPECT_EQ(sc.steps[1].source, "expect text 1501 \"first number (8 bits)\"");
}

TEST(ScenarioParser, FileReportsTheFirstBadLine) {
    scenario::Scenario sc;
    scenario::ParseError error;
    EXPECT_FALSE(scenario::parse("click 1001\n\nclick x\nbogus\n", sc, error));
    EXPECT_EQ(error.line, 3);
    EXPECT_NE(error.reason.find("control ID"), std::string::npos);
}

TEST(ScenarioParser, SetupComesBeforeTheSteps) {
    scenario::Scenario sc;
    scenario::ParseError error;
    ASSERT_TRUE(scenario::parse("hide-resource DIALOG 501\nhide-resource 3 0x6B\nscreen 1024 768\n"
                                "workarea 100 0 1920 1040\nworkarea fails\nexpect panel\n",
                                sc, error))
        << error.reason;
    ASSERT_EQ(sc.setup.hiddenResources.size(), 2u);
    // DIALOG is stored as the number 5, and 0x6B below as 107. The extra parentheses are needed
    // because the macro would otherwise split its arguments at the comma inside the braces.
    EXPECT_EQ(sc.setup.hiddenResources[0], (scenario::HiddenResource{5, 501}));
    EXPECT_EQ(sc.setup.hiddenResources[1], (scenario::HiddenResource{3, 107}));
    EXPECT_EQ(sc.setup.screen, std::make_optional(std::make_pair(1024, 768)));
    EXPECT_EQ(sc.setup.workArea, std::make_optional(std::vector<int>{100, 0, 1920, 1040}));
    // The "workarea fails" line sets its own flag and leaves the rectangle from the line before in
    // place.
    EXPECT_TRUE(sc.setup.workAreaFails);
    EXPECT_EQ(sc.steps.size(), 1u);

    EXPECT_FALSE(scenario::parse("expect panel\nscreen 800 600\n", sc, error));
    EXPECT_EQ(error.line, 2);
    EXPECT_NE(error.reason.find("before the first step"), std::string::npos);
}

TEST(ScenarioParser, QuoteForReports) {
    // Quotes, backslashes and the newline get named escapes, the control byte 01 becomes \x01, and
    // the Windows-1252 byte E9 is turned back into UTF-8 as C3 A9.
    EXPECT_EQ(scenario::quote("a\"b\\c\n\x01\xe9"), "\"a\\\"b\\\\c\\n\\x01\xc3\xa9\"");
    std::string longText = std::string(100, '1') + std::string(100, '2');
    // With a limit of 30, the 200 characters are cut to two quoted pieces joined by dots, followed
    // by the full length. The limit covers the text shown and not the whole result, so the size
    // check allows up to 79 bytes.
    std::string q = scenario::quote(longText, 30);
    EXPECT_NE(q.find("\"...\""), std::string::npos);
    EXPECT_NE(q.find("(200 characters)"), std::string::npos);
    EXPECT_LT(q.size(), 80u);
}

}  // namespace
