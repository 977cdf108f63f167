// The compiled resources as the program finds them: strings, dialog templates, menu, accelerators,
// icons, manifest and version, read back from the embedded .res image with a small reader of the
// test's own, and the resource finder's error codes.
#include "layer.h"
#include "quorbel_version.h"
#include "resource.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QXmlStreamReader>

#include <gtest/gtest.h>
#include "layer_env.h"

#include <map>
#include <string>
#include <vector>

namespace {

// Decodes raw resource bytes into plain structs with a small cursor, then compares them with
// tables written out by hand; strings, icons and a live menu bar are checked through the layer's
// own calls as well. A reader that meets data it can't follow gives back nothing or a short list,
// so the tests assert on presence and size before they index. GoogleTest owns the environment
// registered here and sets it up before the first test body runs. The registration happens during
// static initialisation, so nothing in the file calls it.
[[maybe_unused]] ::testing::Environment *const layerEnvironment =
    ::testing::AddGlobalTestEnvironment(new testenv::LayerEnvironment);

// The Win32 resource type numbers, passed to the finder through MAKEINTRESOURCEA. Some cases below
// write the dialog type out as 5 or "#5" instead, and these must agree with kRtDialog.
constexpr int kRtIcon = 3, kRtMenu = 4, kRtDialog = 5, kRtString = 6, kRtAccelerator = 9;
constexpr int kRtGroupIcon = 14, kRtVersion = 16, kRtManifest = 24;

// Folds "not found" into an empty array, so a missing resource and one of zero length look the
// same to callers. Tests that care why a lookup failed call w32::findResource themselves and read
// the last error.
QByteArray resource(int type, int name) {
    auto data =
        w32::findResource(w32::programInstance(), MAKEINTRESOURCEA(type), MAKEINTRESOURCEA(name));
    return data ? *data : QByteArray();
}

// ---- A little-endian reader for the resource formats -----------------------------------------------
struct Bytes {
    // Only a reference: the array must outlive the reader, which is why callers keep the resource
    // in a named local instead of passing resource(...) straight in.
    const QByteArray &d;
    qsizetype pos = 0;
    // Goes false at the first read past the end and is not set again, so a caller can read a whole
    // record and check once afterwards. Failed reads yield 0 and leave pos where it was.
    bool ok = true;

    unsigned u8() {
        if (pos + 1 > d.size()) {
            ok = false;
            return 0;
        }
        return static_cast<unsigned char>(d[pos++]);
    }
    // The low byte is read in a statement of its own because the operands of | have no fixed
    // evaluation order; joined in one expression, the two reads could swap. Bytes 34 12 give
    // 0x1234.
    unsigned u16() {
        const unsigned lo = u8();
        return lo | (u8() << 8);
    }
    uint32_t u32() {
        const uint32_t lo = u16();
        return lo | (static_cast<uint32_t>(u16()) << 16);
    }
    // Rounds up to a multiple of n counted from the start of the resource, not from the current
    // record: 37 becomes 40 and 40 stays. Nothing is checked here; a position past the end shows
    // up at the next read.
    void align(int n) { pos = (pos + n - 1) / n * n; }
    // Consumes the terminating zero word too, leaving pos at the next field. Truncated data ends
    // the loop through ok, so the text read so far comes back and the caller has to look at ok.
    std::u16string text() {
        std::u16string s;
        for (unsigned c = u16(); ok && c != 0; c = u16()) s.push_back(static_cast<char16_t>(c));
        return s;
    }
    // Name or ordinal: ordinals come back as "#n".
    std::u16string szOrOrd() {
        // The first word is only peeked at: 0xFFFF announces an ordinal in the next word, so FFFF
        // 0080 comes back as "#128". Anything else is already the first character, hence the
        // rewind before text(). An empty name is a single zero word and gives an empty string.
        const qsizetype start = pos;
        if (u16() == 0xFFFF) {
            std::u16string n = u"#";
            for (char c : std::to_string(u16())) n.push_back(char16_t(c));
            return n;
        }
        pos = start;
        return text();
    }
};

// Widens one char at a time, which is right for ASCII only; the en dash in the dialog table is
// therefore written as a u"" literal.
std::u16string u(const char *s) { return std::u16string(s, s + std::strlen(s)); }

std::string narrow(const std::u16string &s) { return QString::fromStdU16String(s).toStdString(); }

// ---- Strings ----------------------------------------------------------------------------------------

TEST(StringTable, HoldsTheClassNameAndTheTitle) {
    const std::map<UINT, std::string> expected = {{IDS_CLASSNAME, "QUORBELCLASS"},
                                                  {IDS_TITLE, "Quorbel"}};
    for (const auto &[id, text] : expected) {
        char buffer[100];
        // The returned length leaves out the terminator: 7 for "Quorbel", though 8 bytes are
        // written.
        EXPECT_EQ(LoadStringA(w32::programInstance(), id, buffer, sizeof buffer),
                  static_cast<int>(text.size()));
        EXPECT_EQ(std::string(buffer), text) << id;
    }
}

TEST(StringTable, MissingStringsGiveZeroAndAnEmptyBuffer) {
    // 104 shares the block of 102 and 103; 999 is in a block the script does not have.
    for (UINT id : {104u, 96u, 999u, 65535u}) {
        // The buffer starts with text so that an empty result proves the call wrote a terminator.
        // The last error is cleared for a similar reason: the code found afterwards must come from
        // this call. An empty slot in an existing block and an absent block must report the same
        // error.
        char buffer[8] = "junk";
        SetLastError(0);
        EXPECT_EQ(LoadStringA(w32::programInstance(), id, buffer, sizeof buffer), 0) << id;
        EXPECT_STREQ(buffer, "") << id;
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND)) << id;
    }
}

// One buffer size with its outcome. bufferMax includes the terminator, so result is the smaller of
// bufferMax - 1 and the title's 7 characters: 4 gives 3 and "Quo", 8 is the exact fit, and 15
// still gives 7.
struct Truncation {
    int bufferMax;
    int result;
    const char *text;
};

class LoadStringTruncation : public ::testing::TestWithParam<Truncation> {};

TEST_P(LoadStringTruncation, CutsToTheBufferAndTerminates) {
    const Truncation t = GetParam();
    char buffer[16];
    // The fill makes an overrun visible: the byte at index bufferMax, the first one the call may
    // not touch, must still be 'x'. That index has to lie inside the 16 bytes, so 15 is the
    // largest size a case may use.
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(LoadStringA(w32::programInstance(), IDS_TITLE, buffer, t.bufferMax), t.result);
    EXPECT_STREQ(buffer, t.text);
    EXPECT_EQ(buffer[t.bufferMax], 'x') << "wrote past the buffer";
}

INSTANTIATE_TEST_SUITE_P(Sizes, LoadStringTruncation,
                         ::testing::Values(Truncation{1, 0, ""}, Truncation{2, 1, "Q"},
                                           Truncation{4, 3, "Quo"}, Truncation{7, 6, "Quorbe"},
                                           Truncation{8, 7, "Quorbel"},
                                           Truncation{15, 7, "Quorbel"}));

TEST(StringTable, ZeroBufferSizeReturnsZeroAndWritesNothing) {
    // With no room even for a terminator the buffer must stay as it was, unlike a missing string,
    // which empties it. A null buffer with a nonzero size must also give 0.
    char buffer[4] = "abc";
    EXPECT_EQ(LoadStringA(w32::programInstance(), IDS_TITLE, buffer, 0), 0);
    EXPECT_EQ(LoadStringA(w32::programInstance(), IDS_TITLE, nullptr, 10), 0);
    EXPECT_STREQ(buffer, "abc");
}

// ---- The resource finder -----------------------------------------------------------------------------

TEST(FindResource, TakesIntegerAndTextNamesAlike) {
    const QByteArray byNumber = resource(kRtDialog, IDD_PANEL);
    ASSERT_FALSE(byNumber.isEmpty());
    // "#" followed by decimal digits names the same resource as the integer, so "#501" has to
    // match IDD_PANEL. The contents are compared, not just whether something was found.
    const auto byText = w32::findResource(w32::programInstance(), "#5", "#501");
    ASSERT_TRUE(byText);
    EXPECT_EQ(*byText, byNumber);
    // The null instance is the program's own module.
    const auto byNull =
        w32::findResource(nullptr, MAKEINTRESOURCEA(kRtDialog), MAKEINTRESOURCEA(IDD_PANEL));
    ASSERT_TRUE(byNull);
    EXPECT_EQ(*byNull, byNumber);
}

struct Missing {
    const char *what;
    // Null stands for the program's own instance, which the test body puts in its place; only the
    // foreign module case supplies a handle.
    HINSTANCE instance;
    LPCSTR type;
    LPCSTR name;
    DWORD error;
};

class FindResourceErrors : public ::testing::TestWithParam<Missing> {};

TEST_P(FindResourceErrors, SetTheLastErrorWindowsSets) {
    const Missing m = GetParam();
    SetLastError(0);
    // The null handle is replaced before the call, so these cases don't exercise the finder's own
    // treatment of null; the FindResource tests do that.
    EXPECT_FALSE(
        w32::findResource(m.instance ? m.instance : w32::programInstance(), m.type, m.name))
        << m.what;
    EXPECT_EQ(GetLastError(), m.error) << m.what;
}

// The cases pin down which failure is reported. An unknown type is a type error even when the
// name, 501, exists under another type; a known type with an unknown name is a name error; a
// handle that isn't the program's fails with a data error although type and name are both good.
// "#50x" must not be read as 50.
INSTANTIATE_TEST_SUITE_P(
    Cases, FindResourceErrors,
    ::testing::Values(Missing{"no such type", nullptr, MAKEINTRESOURCEA(2), MAKEINTRESOURCEA(1),
                              ERROR_RESOURCE_TYPE_NOT_FOUND},
                      Missing{"no such dialog", nullptr, MAKEINTRESOURCEA(5), MAKEINTRESOURCEA(999),
                              ERROR_RESOURCE_NAME_NOT_FOUND},
                      Missing{"named dialog", nullptr, MAKEINTRESOURCEA(5), "PANEL",
                              ERROR_RESOURCE_NAME_NOT_FOUND},
                      Missing{"named type", nullptr, "DIALOG", MAKEINTRESOURCEA(501),
                              ERROR_RESOURCE_TYPE_NOT_FOUND},
                      Missing{"bad ordinal text", nullptr, MAKEINTRESOURCEA(5), "#50x",
                              ERROR_RESOURCE_NAME_NOT_FOUND},
                      Missing{"foreign module", reinterpret_cast<HINSTANCE>(uintptr_t{0x10000000}),
                              MAKEINTRESOURCEA(5), MAKEINTRESOURCEA(501),
                              ERROR_RESOURCE_DATA_NOT_FOUND}),
    [](const auto &info) {
        // GoogleTest accepts only letters, digits and underscores in a case name, so "no such
        // type" becomes no_such_type. The descriptions must remain distinct after this
        // replacement.
        std::string name = info.param.what;
        for (char &c : name)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return name;
    });

TEST(FindResource, HiddenResourcesAreMissingUntilRestored) {
    testenv::HiddenResources hidden;
    // The two resources give different errors on purpose. Other dialogs remain when the panel is
    // hidden, so only the name is missing; hiding the sole accelerator table leaves its type with
    // no entry, so the type itself is missing.
    hidden.hide(kRtDialog, IDD_PANEL);
    hidden.hide(kRtAccelerator, IDA_MAIN);  // the only one of its type
    SetLastError(0);
    EXPECT_FALSE(
        w32::findResource(nullptr, MAKEINTRESOURCEA(kRtDialog), MAKEINTRESOURCEA(IDD_PANEL)));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
    EXPECT_FALSE(
        w32::findResource(nullptr, MAKEINTRESOURCEA(kRtAccelerator), MAKEINTRESOURCEA(IDA_MAIN)));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_TYPE_NOT_FOUND));
    EXPECT_FALSE(resource(kRtDialog, IDD_ABOUT).isEmpty()) << "only the hidden one goes";
    hidden.restore();
    EXPECT_FALSE(resource(kRtDialog, IDD_PANEL).isEmpty());
    EXPECT_FALSE(resource(kRtAccelerator, IDA_MAIN).isEmpty());
}

TEST(ModuleHandle, NullIsTheProgram) {
    EXPECT_NE(w32::programInstance(), nullptr);
    EXPECT_EQ(GetModuleHandleA(nullptr), w32::programInstance());
    // A module name other than the program's must not fall back to the program's handle.
    EXPECT_EQ(GetModuleHandleA("other.dll"), nullptr);
}

// ---- Dialog templates -----------------------------------------------------------------------------------

struct Control {
    // Stored as 32 bits in the extended template, so FFFFFFFF reads as -1. That id can occur more
    // than once in a dialog, so controls are matched by position and not by id.
    int id;
    std::string cls;      // lower case; predefined ordinals are read as their names
    std::u16string text;  // "#n" for an ordinal title
    DWORD style;
    DWORD exStyle;
    // Dialog units, as the template stores them, not pixels; they are signed 16-bit values.
    short x, y, cx, cy;
};

struct Dialog {
    int id;
    DWORD style;
    DWORD exStyle;
    short x, y, cx, cy;
    std::u16string title;
    WORD pointSize;
    WORD weight;
    BYTE italic;
    BYTE charset;
    std::u16string face;
    std::vector<Control> controls;
};

// Brings both spellings of a class to one form. Ordinals are looked up first, so "#129" becomes
// "edit"; other names are lowered because Win32 class names ignore case. An ordinal outside the
// map stays as "#n" and then fails the comparison visibly.
std::string classOf(const std::u16string &raw) {
    static const std::map<std::string, std::string> ordinals = {
        {"#128", "button"}, {"#129", "edit"}, {"#130", "static"}};
    std::string name = narrow(raw);
    if (auto it = ordinals.find(name); it != ordinals.end()) return it->second;
    for (char &c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

// DLGTEMPLATEEX and its DLGITEMTEMPLATEEX records.
std::optional<Dialog> readDialog(int id) {
    const QByteArray data = resource(kRtDialog, id);
    Bytes b{data};
    Dialog d{};
    d.id = id;
    // Version 1 followed by FFFF marks the extended layout; a classic template starts with its
    // style instead and would be misread below. A missing resource is caught here too, since
    // reading empty data yields 0.
    if (b.u16() != 1 || b.u16() != 0xFFFF) return std::nullopt;
    b.u32();  // help id
    // The extended layout puts the extended style before the style, the reverse of the classic
    // one. The same holds for each control below.
    d.exStyle = b.u32();
    d.style = b.u32();
    const unsigned count = b.u16();
    d.x = static_cast<short>(b.u16());
    d.y = static_cast<short>(b.u16());
    d.cx = static_cast<short>(b.u16());
    d.cy = static_cast<short>(b.u16());
    if (!b.szOrOrd().empty() || !b.szOrOrd().empty())
        return std::nullopt;  // the program's templates have neither menu nor class
    d.title = b.text();
    // These fields and the face name are present only when the style contains DS_SETFONT (0x40).
    // The four expected styles all contain it, so they are read unconditionally; in a template
    // without that bit, everything from here on would be out of step.
    d.pointSize = static_cast<WORD>(b.u16());
    d.weight = static_cast<WORD>(b.u16());
    d.italic = static_cast<BYTE>(b.u8());
    d.charset = static_cast<BYTE>(b.u8());
    d.face = b.text();
    for (unsigned i = 0; i < count; ++i) {
        // Each control record starts on a four-byte boundary, while the font name or the previous
        // record may end two bytes short of one. Without this step all fields of the record would
        // be shifted.
        b.align(4);
        Control c{};
        b.u32();  // help id
        c.exStyle = b.u32();
        c.style = b.u32();
        c.x = static_cast<short>(b.u16());
        c.y = static_cast<short>(b.u16());
        c.cx = static_cast<short>(b.u16());
        c.cy = static_cast<short>(b.u16());
        c.id = static_cast<int>(b.u32());
        c.cls = classOf(b.szOrOrd());
        c.text = b.szOrOrd();
        // C++17 evaluates the right side of += first, so the count is added to the position just
        // after the count word. A count of 0 at position 96 leaves pos at 98, and the next align
        // moves it to 100.
        b.pos += b.u16();  // creation data
        d.controls.push_back(c);
    }
    // One check covers every read above because ok stays false once it fails. A template cut short
    // gives nothing rather than controls filled with zeros.
    if (!b.ok) return std::nullopt;
    return d;
}

const std::u16string kNone;

std::vector<Dialog> expectedDialogs() {
    // Styles shared by many rows of the panel; firstRadio is radio plus bit 0x00020000 and goes to
    // the first button of each trio. The radio ids follow 1000 + 100 * field + radix: 1116 is
    // field 1 in hex, 1302 is field 3 in binary.
    const DWORD frame = 0x50000007, edit = 0x5021004C, firstRadio = 0x50020309, radio = 0x50000309,
                push = 0x50010000, clientEdge = 0x00000200;
    // Rows stand in template order, which is compared as well. That is why the three "shift to n
    // bits" buttons come last in the panel although they sit beside the other shift buttons on
    // screen.
    return {
        {IDD_ABOUT,
         0x80C808C8,
         0,
         0,
         0,
         232,
         88,
         u("About"),
         8,
         0,
         0,
         1,
         u("Tahoma"),
         {
             {-1, "static", u("#107"), 0x50000003, 0, 10, 10, 20, 20},
             {2010, "static", kNone, 0x50020080, 0, 42, 10, 180, 28},
             {2009, "static", kNone, 0x50020000, 0, 42, 32, 180, 28},
             {IDOK, "button", u("OK"), 0x50030001, 0, 171, 65, 50, 14},
         }},
        {IDD_PANEL,
         0x40080040,
         0x00010000,
         0,
         0,
         343,
         299,
         kNone,
         8,
         400,
         0,
         1,
         u("Tahoma"),
         {
             {1501, "button", u("first Number"), frame, 0, 7, 7, 328, 80},
             {1001, "edit", kNone, edit, clientEdge, 13, 19, 316, 43},
             {1116, "button", u("hex"), firstRadio, 0, 13, 66, 23, 14},
             {1110, "button", u("dec"), radio, 0, 40, 66, 23, 14},
             {1102, "button", u("bin"), radio, 0, 66, 66, 23, 14},
             {1029, "button", u("lshift1"), push, 0, 210, 66, 38, 14},
             {1030, "button", u("rshift1"), push, 0, 251, 66, 38, 14},
             {1031, "button", u("is prime"), push, 0, 292, 66, 38, 14},
             {1502, "button", u("second number"), frame, 0, 7, 89, 328, 80},
             {1002, "edit", kNone, edit, clientEdge, 13, 102, 316, 43},
             {1216, "button", u("hex"), firstRadio, 0, 13, 149, 23, 14},
             {1210, "button", u("dec"), radio, 0, 40, 149, 23, 14},
             {1202, "button", u("bin"), radio, 0, 66, 149, 23, 14},
             {1032, "button", u("lshift1"), push, 0, 210, 149, 38, 14},
             {1033, "button", u("rshift1"), push, 0, 251, 149, 38, 14},
             {1034, "button", u("is prime"), push, 0, 292, 149, 38, 14},
             {-1, "button", kNone, frame, 0, 7, 173, 328, 35},
             {2010, "button", u("+"), push, 0, 13, 184, 23, 19},
             {2011, "button", u"\u2013", push, 0, 40, 184, 23, 19},
             {2012, "button", u("*"), push, 0, 66, 184, 23, 19},
             {2013, "button", u("/"), push, 0, 92, 184, 23, 19},
             {2014, "button", u("mod"), push, 0, 118, 184, 23, 19},
             {2015, "button", u("and"), push, 0, 144, 184, 23, 19},
             {2016, "button", u("or"), push, 0, 170, 184, 23, 19},
             {2017, "button", u("xor"), push, 0, 196, 184, 23, 19},
             {2030, "button", u("random"), push, 0, 292, 184, 38, 19},
             {1503, "button", u("result"), frame, 0, 7, 212, 328, 80},
             {1003, "edit", kNone, edit, clientEdge, 13, 225, 316, 43},
             {1316, "button", u("hex"), firstRadio, 0, 13, 273, 23, 14},
             {1310, "button", u("dec"), radio, 0, 40, 273, 23, 14},
             {1302, "button", u("bin"), radio, 0, 66, 273, 23, 14},
             {1035, "button", u("lshift1"), push, 0, 210, 273, 38, 14},
             {1036, "button", u("rshift1"), push, 0, 251, 273, 38, 14},
             {1037, "button", u("is prime"), push, 0, 292, 273, 38, 14},
             {1038, "button", u("shift to n bits"), push, 0, 141, 66, 65, 14},
             {1039, "button", u("shift to n bits"), push, 0, 141, 149, 65, 14},
             {1040, "button", u("shift to n bits"), push, 0, 141, 273, 65, 14},
         }},
        {IDD_SHIFTCOUNT,
         0x80080048,
         0,
         0,
         0,
         65,
         51,
         kNone,
         8,
         400,
         0,
         1,
         u("MS Shell Dlg"),
         {
             {-1, "static", kNone, 0x50000007, 0, 0, 0, 65, 51},
             {1003, "edit", kNone, 0x50810080, 0, 4, 4, 58, 12},
             {1002, "msctls_updown32", kNone, 0x500000A6, 0, 32, 1, 10, 14},
             {1004, "button", u("to right"), 0x50010003, 0, 4, 21, 52, 10},
             {IDOK, "button", u("OK"), 0x50010001, 0, 3, 34, 27, 14},
             {IDCANCEL, "button", u("Cancel"), 0x50010000, 0, 33, 34, 28, 14},
         }},
        {IDD_RANDOM,
         0x80C808C0,
         0,
         0,
         0,
         197,
         83,
         u("Generate random number"),
         8,
         400,
         0,
         1,
         u("Tahoma"),
         {
             {-1, "static", u("Range bits:"), 0x50020000, 0, 7, 8, 37, 8},
             {1025, "edit", kNone, 0x50812080, 0, 47, 7, 56, 12},
             {1020, "msctls_updown32", kNone, 0x50000036, 0, 93, 7, 11, 14},
             {1021, "button", u("Prime number"), 0x50010003, 0, 113, 8, 69, 10},
             {-1, "button", u("Generate as"), 0x50000007, 0, 8, 26, 182, 28},
             {1022, "button", u("first number"), 0x50004009, 0, 15, 38, 50, 10},
             {1023, "button", u("second number"), 0x50004009, 0, 70, 38, 60, 10},
             {1024, "button", u("result"), 0x50004009, 0, 135, 38, 48, 10},
             {IDOK, "button", u("OK"), 0x50010001, 0, 84, 62, 50, 14},
             {IDCANCEL, "button", u("Cancel"), 0x50010000, 0, 140, 62, 50, 14},
         }},
    };
}

class DialogTemplates : public ::testing::TestWithParam<Dialog> {};

TEST_P(DialogTemplates, HeaderMatches) {
    const Dialog &want = GetParam();
    const auto got = readDialog(want.id);
    ASSERT_TRUE(got) << "template " << want.id << " is missing or malformed";
    EXPECT_EQ(got->style, want.style);
    EXPECT_EQ(got->exStyle, want.exStyle);
    // Comparing the four values as one vector makes a failure print the whole rectangle.
    EXPECT_EQ((std::vector<short>{got->x, got->y, got->cx, got->cy}),
              (std::vector<short>{want.x, want.y, want.cx, want.cy}));
    EXPECT_EQ(narrow(got->title), narrow(want.title));
    EXPECT_EQ(got->pointSize, want.pointSize);
    EXPECT_EQ(got->weight, want.weight);
    EXPECT_EQ(got->italic, want.italic);
    EXPECT_EQ(got->charset, want.charset);
    EXPECT_EQ(narrow(got->face), narrow(want.face));
}

TEST_P(DialogTemplates, ControlsMatchInOrder) {
    const Dialog &want = GetParam();
    const auto got = readDialog(want.id);
    ASSERT_TRUE(got);
    // Must stop the test on a mismatch, as the loop indexes both lists with the expected length.
    ASSERT_EQ(got->controls.size(), want.controls.size());
    for (size_t i = 0; i < want.controls.size(); ++i) {
        const Control &g = got->controls[i], &w = want.controls[i];
        // Names the position as well as the id, because the id alone can be ambiguous: the
        // random-number dialog has two controls with id -1.
        SCOPED_TRACE("dialog " + std::to_string(want.id) + ", control #" + std::to_string(i) +
                     " (id " + std::to_string(w.id) + ")");
        EXPECT_EQ(g.id, w.id);
        EXPECT_EQ(g.cls, w.cls);
        EXPECT_EQ(g.text, w.text) << narrow(g.text);
        EXPECT_EQ(g.style, w.style) << std::hex << g.style;
        EXPECT_EQ(g.exStyle, w.exStyle) << std::hex << g.exStyle;
        EXPECT_EQ((std::vector<short>{g.x, g.y, g.cx, g.cy}),
                  (std::vector<short>{w.x, w.y, w.cx, w.cy}));
    }
}

INSTANTIATE_TEST_SUITE_P(All, DialogTemplates, ::testing::ValuesIn(expectedDialogs()),
                         [](const auto &info) { return "Dialog" + std::to_string(info.param.id); });

// ---- Menu and accelerators ----------------------------------------------------------------------------

struct MenuItem {
    // 0 for the entries on the bar, 1 for those in its pop-ups.
    int depth;
    bool popup;
    bool separator;
    // 0 for pop-ups, which have no id in the template, and for separators.
    int id;
    std::string text;
};

// The classic menu template, flattened in order.
std::vector<MenuItem> readMenu(const QByteArray &data) {
    Bytes b{data};
    std::vector<MenuItem> items;
    // Empty data passes this test, since a failed read gives 0, but the loop then doesn't start
    // because ok is false, and the list comes back empty. The next line skips the extra header
    // bytes whose count it reads.
    if (b.u16() != 0) return items;
    b.pos += b.u16();
    // Per open level: whether its last item, a pop-up, has been read, so the level ends with it.
    std::vector<bool> levels{false};
    while (b.ok && !levels.empty() && b.pos < data.size()) {
        const unsigned flags = b.u16();
        // The depth is taken before a pop-up opens its own level, so the pop-up belongs to the
        // level that contains it. Bit 0x10 marks a pop-up; its record has no id word, so reading
        // one would eat the first character of its text.
        MenuItem item{static_cast<int>(levels.size()) - 1, (flags & 0x10) != 0, false, 0, {}};
        if (!item.popup) item.id = static_cast<int>(b.u16());
        item.text = narrow(b.text());
        item.separator = !item.popup && item.id == 0 && item.text.empty();
        items.push_back(item);
        if (item.popup) {
            // Bit 0x80 marks the last entry of a level. For a pop-up, the level can't end until
            // its children are read, so the fact is stored first and a new level is opened on top.
            levels.back() = (flags & 0x80) != 0;
            levels.push_back(false);
        } else if (flags & 0x80) {
            // Ends the current level and then each enclosing one whose last entry was the pop-up
            // just finished. After "E&xit" the bar's level is still false, so "&Help" is read at
            // depth 0; after "&About ..." the bar's level is true, both go, and the loop stops.
            levels.pop_back();
            while (!levels.empty() && levels.back()) levels.pop_back();
        }
    }
    return items;
}

// Serves both the raw template and the live menu bar; the order also fixes the order in which
// commands are expected to be posted.
const std::vector<MenuItem> kMainMenu = {
    {0, true, false, 0, "&File"},
    {1, false, false, IDM_CONVERT_HEX, "Convert all hex"},
    {1, false, false, IDM_CONVERT_DEC, "Convert all dec"},
    {1, false, false, IDM_CONVERT_BIN, "Convert all bin"},
    {1, false, true, 0, ""},
    {1, false, false, IDM_CLEAR_ALL, "Clear all"},
    {1, false, true, 0, ""},
    {1, false, false, IDM_EXIT, "E&xit"},
    {0, true, false, 0, "&Help"},
    {1, false, false, IDM_ABOUT, "&About ..."},
};

TEST(Menu, TemplateHoldsTheItemsInOrder) {
    const auto items = readMenu(resource(kRtMenu, IDM_MAIN));
    ASSERT_EQ(items.size(), kMainMenu.size());
    for (size_t i = 0; i < items.size(); ++i) {
        SCOPED_TRACE("item " + std::to_string(i) + " " + kMainMenu[i].text);
        EXPECT_EQ(items[i].depth, kMainMenu[i].depth);
        EXPECT_EQ(items[i].popup, kMainMenu[i].popup);
        EXPECT_EQ(items[i].separator, kMainMenu[i].separator);
        EXPECT_EQ(items[i].id, kMainMenu[i].id);
        EXPECT_EQ(items[i].text, kMainMenu[i].text);
    }
}

TEST(Menu, AcceleratorsAreAltQuestionMarkAndAltSlashForAbout) {
    const QByteArray data = resource(kRtAccelerator, IDA_MAIN);
    // Two entries of four 16-bit words: 2 * 8 = 16 bytes. With the size settled, the reads below
    // can't run out of data.
    ASSERT_EQ(data.size(), 16);
    Bytes b{data};
    struct Entry {
        unsigned flags, key, id, pad;
    };
    const Entry want[] = {{0x10, '?', IDM_ABOUT, 0}, {0x10 | 0x80, '/', IDM_ABOUT, 0}};
    for (const Entry &w : want) {
        // Each declarator is complete before the next begins, so the four reads follow the order
        // of the fields. Passing the same calls as function arguments would not guarantee that.
        const unsigned flags = b.u16(), key = b.u16(), id = b.u16(), pad = b.u16();
        EXPECT_EQ(flags, w.flags) << "FALT on a character entry, 0x80 on the last";
        EXPECT_EQ(key, w.key);
        EXPECT_EQ(id, w.id);
        EXPECT_EQ(pad, w.pad);
    }
}

LRESULT CALLBACK plainWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// The class menu of a real window: the bar's items and the WM_COMMAND each one posts.
TEST(Menu, MenuBarItemsPostTheirCommands) {
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = plainWndProc;
    wc.hInstance = w32::programInstance();
    wc.lpszMenuName = MAKEINTRESOURCEA(IDM_MAIN);
    wc.lpszClassName = "MenuTestClass";
    RegisterClassExA(&wc);
    // The menu argument is null, so the bar must come from the class's lpszMenuName. The style
    // leaves out WS_VISIBLE, and the check on a hidden window near the end depends on that.
    HWND hwnd = CreateWindowExA(0, "MenuTestClass", "menu", 0x00CA0000, 0, 0, 200, 100, nullptr,
                                nullptr, w32::programInstance(), nullptr);
    ASSERT_NE(hwnd, nullptr);
    w32::Window *w = w32::fromHandle(hwnd);
    ASSERT_TRUE(w && w->menuBar);
    EXPECT_FALSE(w->menuBar->isNativeMenuBar());

    std::vector<MenuItem> seen;
    std::vector<QAction *> commands;
    for (QAction *top : w->menuBar->actions()) {
        ASSERT_TRUE(top->menu());
        seen.push_back({0, true, false, 0, top->text().toStdString()});
        for (QAction *a : top->menu()->actions()) {
            // Ids and depths aren't checked here: only text and separators are compared with the
            // table, and the ids are proved later by the commands the actions post. Separators are
            // left out of commands, as they have nothing to trigger.
            seen.push_back(
                {1, false, a->isSeparator(), 0, a->isSeparator() ? "" : a->text().toStdString()});
            if (!a->isSeparator()) commands.push_back(a);
        }
    }
    ASSERT_EQ(seen.size(), kMainMenu.size());
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].text, kMainMenu[i].text);
        EXPECT_EQ(seen[i].separator, kMainMenu[i].separator);
    }

    // Each command is posted, not sent: the messages wait in the queue in the order chosen. A marker
    // posted after them keeps a lost command from blocking the test.
    for (QAction *a : commands) a->trigger();
    PostMessageA(hwnd, WM_USER + 7, 0, 0);
    std::vector<int> ids;
    // Messages are only fetched, not dispatched, so no command reaches the window procedure. The
    // marker ends the loop even when fewer commands arrived than expected, and the comparison of
    // ids then shows which are missing.
    for (MSG msg{}; GetMessageA(&msg, nullptr, 0, 0) > 0;) {
        if (msg.message == WM_USER + 7) break;
        if (msg.message == WM_COMMAND && msg.hwnd == hwnd) {
            // A zero lParam and a zero high word are how a menu command differs from a control's
            // notification or an accelerator.
            EXPECT_EQ(msg.lParam, 0);
            EXPECT_EQ(HIWORD(msg.wParam), 0);
            ids.push_back(LOWORD(msg.wParam));
        }
    }
    EXPECT_EQ(ids, (std::vector<int>{IDM_CONVERT_HEX, IDM_CONVERT_DEC, IDM_CONVERT_BIN,
                                     IDM_CLEAR_ALL, IDM_EXIT, IDM_ABOUT}));

    // The mnemonic is the letter after "&", in either case: 'h' finds "&Help", the second entry,
    // hence at(1) below. Neither bar entry has 'q', so that call must report failure even with the
    // window shown.
    EXPECT_FALSE(w32::openMenuByMnemonic(w, QChar('h'))) << "the window is hidden";
    ShowWindow(hwnd, SW_SHOW);
    EXPECT_TRUE(w32::openMenuByMnemonic(w, QChar('h')));
    EXPECT_EQ(w->menuBar->activeAction(), w->menuBar->actions().at(1));
    EXPECT_FALSE(w32::openMenuByMnemonic(w, QChar('q')));
    DestroyWindow(hwnd);
}

// ---- Icons -------------------------------------------------------------------------------------------

struct GroupEntry {
    int width, height, bitCount, id;
};

// A group lists the available images; the pixels are in separate icon resources that the ids point
// to. Missing data fails the second header check, 0 instead of 1, and gives an empty list.
std::vector<GroupEntry> readGroup(int name) {
    const QByteArray data = resource(kRtGroupIcon, name);
    Bytes b{data};
    std::vector<GroupEntry> entries;
    if (b.u16() != 0 || b.u16() != 1) return entries;
    const unsigned count = b.u16();
    for (unsigned i = 0; i < count && b.ok; ++i) {
        GroupEntry e{};
        e.width = static_cast<int>(b.u8());
        e.height = static_cast<int>(b.u8());
        b.u8();
        b.u8();
        b.u16();  // planes
        e.bitCount = static_cast<int>(b.u16());
        b.u32();  // bytes in resource
        // Two bytes here, where an .ico file has a four-byte file offset, so an entry takes 14
        // bytes and not 16.
        e.id = static_cast<int>(b.u16());
        entries.push_back(e);
    }
    return entries;
}

TEST(Icons, ArrowIsOne16x16PaletteImageWithAMask) {
    const auto group = readGroup(IDI_DROPDOWN);
    ASSERT_EQ(group.size(), 1u);
    EXPECT_EQ(group[0].width, 16);
    EXPECT_EQ(group[0].height, 16);
    EXPECT_EQ(group[0].bitCount, 8);
    // Follows the id from the group entry to the image itself, so a group pointing to a
    // nonexistent image fails in the reads below.
    const QByteArray dib = resource(kRtIcon, group[0].id);
    Bytes b{dib};
    EXPECT_EQ(b.u32(), 40u);
    EXPECT_EQ(b.u32(), 16u);
    EXPECT_EQ(b.u32(), 32u) << "colour image and AND mask";
    EXPECT_EQ(b.u16(), 1u);
    EXPECT_EQ(b.u16(), 8u);
    // header, 256 colours, 16 rows of 16 bytes, 16 mask rows of 4 bytes
    EXPECT_EQ(dib.size(), 40 + 256 * 4 + 16 * 16 + 16 * 4);
}

TEST(Icons, ArrowPixelsAreTheTriangleExactly) {
    HICON icon = LoadIconA(w32::programInstance(), MAKEINTRESOURCEA(IDI_DROPDOWN));
    ASSERT_NE(icon, nullptr);
    const QImage image = w32::iconImage(icon, 16);
    ASSERT_EQ(image.size(), QSize(16, 16));
    int painted = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const int row = y - 7;  // rows 7..10 are 7, 5, 3, 1 wide around column 8
            // The half-width shrinks by one per row: at y = 7 x runs from 5 to 11, and at y = 10
            // only x = 8 is left. Pixels outside must be fully transparent, but their colour is
            // left open.
            const bool inTriangle = row >= 0 && row < 4 && std::abs(x - 8) <= 3 - row;
            const QRgb p = image.pixel(x, y);
            if (inTriangle) {
                ++painted;
                EXPECT_EQ(p, qRgba(0, 2, 40, 255)) << x << "," << y;
            } else {
                EXPECT_EQ(qAlpha(p), 0) << x << "," << y;
            }
        }
    // Counted from the formula rather than from the image: 7 + 5 + 3 + 1 = 16 confirms that the
    // loop described the intended shape.
    EXPECT_EQ(painted, 16);
}

TEST(Icons, ProgramIconHas48_32And16PixelImagesWithAlpha) {
    const auto group = readGroup(IDI_QUORBEL);
    ASSERT_EQ(group.size(), 3u);
    // Also the order of the entries in the group, since group[i] is compared with sizes[i].
    const int sizes[] = {48, 32, 16};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(sizes[i]);
        EXPECT_EQ(group[i].width, sizes[i]);
        EXPECT_EQ(group[i].height, sizes[i]);
        EXPECT_EQ(group[i].bitCount, 32);
        HICON icon =
            static_cast<HICON>(LoadImageA(w32::programInstance(), MAKEINTRESOURCEA(IDI_QUORBEL),
                                          IMAGE_ICON, sizes[i], sizes[i], LR_DEFAULTCOLOR));
        ASSERT_NE(icon, nullptr);
        const QImage image = w32::iconImage(icon, sizes[i]);
        ASSERT_EQ(image.size(), QSize(sizes[i], sizes[i]));
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << "transparent corner";
        EXPECT_EQ(qAlpha(image.pixel(sizes[i] / 2, sizes[i] / 2)), 255) << "opaque body";
        // LoadImageA was called without LR_SHARED, so the caller owns the icon and has to destroy
        // it. The arrow comes from LoadIconA, which hands out a shared icon, and isn't destroyed.
        EXPECT_TRUE(DestroyIcon(icon));
    }
}

// ---- Manifest and version --------------------------------------------------------------------------

TEST(Manifest, AsksForCommonControls6) {
    const QByteArray xml = resource(kRtManifest, 1);
    ASSERT_FALSE(xml.isEmpty());
    QXmlStreamReader reader(xml);
    std::map<QString, QString> controls;
    bool inDependency = false;
    while (!reader.atEnd()) {
        reader.readNext();
        // The program's own assemblyIdentity comes before the dependency and must not be
        // collected, so attributes count only once a dependentAssembly has started. The flag is
        // not cleared again; a second dependency would overwrite the first one's attributes and
        // show up in the comparison.
        if (reader.isStartElement() && reader.name() == QLatin1String("dependentAssembly"))
            inDependency = true;
        if (inDependency && reader.isStartElement() &&
            reader.name() == QLatin1String("assemblyIdentity"))
            for (const auto &a : reader.attributes())
                controls[a.name().toString()] = a.value().toString();
    }
    // atEnd() is also true after a parse error, so leaving the loop doesn't prove that the whole
    // document was read.
    ASSERT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    const std::map<QString, QString> want = {
        {"type", "win32"},
        {"name", "Microsoft.Windows.Common-Controls"},
        {"version", "6.0.0.0"},
        {"processorArchitecture", "X86"},
        {"publicKeyToken", "6595b64144ccf1df"},
        {"language", "*"},
    };
    EXPECT_EQ(controls, want);
}

TEST(Manifest, NamesTheProgramWithItsFileVersion) {
    const QByteArray xml = resource(kRtManifest, 1);
    ASSERT_FALSE(xml.isEmpty());
    QXmlStreamReader reader(xml);
    QString name, version;
    // Stops at the first identity with a name, before the dependency's can replace it. A parse
    // error also ends the loop, with both strings empty, and the comparisons then fail.
    while (!reader.atEnd() && name.isEmpty()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == QLatin1String("assemblyIdentity")) {
            name = reader.attributes().value("name").toString();
            version = reader.attributes().value("version").toString();
        }
    }
    EXPECT_EQ(name, "Quorbel.Quorbel") << "the first identity is the program's own";
    EXPECT_EQ(version, QUORBEL_FILE_VERSION);
}

// VS_VERSIONINFO: nodes of length, value length, type, key, value and children, DWORD-aligned.
struct VersionInfo {
    // Each holds two 16-bit parts, the higher one in the upper half: major and minor in MS, patch
    // and build in LS.
    uint32_t fileMS = 0, fileLS = 0, productMS = 0, productLS = 0;
    std::map<std::string, std::string> strings;
};

// Walks the tree recursively and puts what it finds in out. The levels are the root,
// StringFileInfo, the string table and the strings themselves, so texts are found at depth 3. A
// malformed node is dropped without a report; the test notices through the values that stay empty
// or zero.
void readVersionNode(const QByteArray &data, qsizetype start, int depth, VersionInfo &out) {
    Bytes b{data, start};
    const unsigned length = b.u16(), valueLength = b.u16(), type = b.u16();
    const std::string key = narrow(b.text());
    // The length covers the whole node with its children, so end bounds the child loop. Fewer than
    // 6 bytes can't hold the three header words, and the depth limit bounds the recursion.
    const qsizetype end = start + length;
    if (!b.ok || length < 6 || end > data.size() || depth > 4) return;
    b.align(4);
    if (depth == 0) {
        if (b.u32() != 0xFEEF04BD) return;
        b.u32();  // struct version
        out.fileMS = b.u32();
        out.fileLS = b.u32();
        out.productMS = b.u32();
        out.productLS = b.u32();
        // Six 32-bit reads have moved 24 bytes into the value; going back and adding valueLength
        // skips the fields not read. With a value of 52 bytes starting at 40, pos is 64 here and
        // becomes 92.
        b.pos = b.pos - 24 + valueLength;
    } else if (depth == 3 && type == 1) {
        // The text is read up to its terminator instead of by valueLength, which counts characters
        // and not bytes for text values. Strings have no children, so the walk ends here.
        out.strings[key] = narrow(b.text());
        return;
    } else {
        b.pos += valueLength;
    }
    for (b.align(4); b.ok && b.pos + 6 <= end; b.align(4)) {
        // A second reader peeks at the child's length while b.pos stays at the child's start,
        // where the recursive call has to begin.
        Bytes child{data, b.pos};
        const unsigned childLength = child.u16();
        // A zero length would leave pos unchanged and the loop would never end.
        if (childLength == 0) break;
        readVersionNode(data, b.pos, depth + 1, out);
        // Moves on by the child's stated length however much of it was understood, so one
        // unreadable child doesn't hide its siblings. Children are padded: one of 50 bytes at 92
        // ends at 142, and align takes the next to 144.
        b.pos += childLength;
    }
}

// The version's text forms agree with its numbers, so the block's two halves cannot drift apart.
TEST(Version, CarriesTheVersionsDescriptionAndProductName) {
    const QByteArray data = resource(kRtVersion, 1);
    ASSERT_FALSE(data.isEmpty());
    VersionInfo v;
    readVersionNode(data, 0, 0, v);
    // Version 1.2 would give 0x00010002; << binds tighter than |, so no parentheses are needed
    // around the shift.
    const uint32_t ms = QUORBEL_VERSION_MAJOR << 16 | QUORBEL_VERSION_MINOR;
    const uint32_t ls = QUORBEL_VERSION_PATCH << 16 | QUORBEL_VERSION_BUILD;
    EXPECT_EQ(v.fileMS, ms);
    EXPECT_EQ(v.fileLS, ls);
    EXPECT_EQ(v.productMS, ms);
    EXPECT_EQ(v.productLS, ls);
    const std::string product = std::to_string(QUORBEL_VERSION_MAJOR) + "." +
                                std::to_string(QUORBEL_VERSION_MINOR) + "." +
                                std::to_string(QUORBEL_VERSION_PATCH);
    const std::string file = product + "." + std::to_string(QUORBEL_VERSION_BUILD);
    // Ties the header's text macros to its number macros before the resource strings are compared
    // with the same text.
    EXPECT_EQ(product, QUORBEL_VERSION);
    EXPECT_EQ(file, QUORBEL_FILE_VERSION);
    // Indexing the map with a missing key yields an empty string, so an absent entry is reported
    // as a mismatch. The product name uses the three-part version, while ProductVersion has all
    // four parts.
    EXPECT_EQ(v.strings["FileDescription"], "Quorbel " + file);
    EXPECT_EQ(v.strings["ProductName"], "Quorbel " + product);
    EXPECT_EQ(v.strings["FileVersion"], file);
    EXPECT_EQ(v.strings["ProductVersion"], file);
}

}  // namespace
