// Handle objects of the layer: fonts from LOGFONTA, icons and cursors, image lists, and the ANSI code
// page. Checks what the program relies on: face and height mapping, sharing, copying and freeing,
// and that bad handles fail instead of crashing.
#include "layer.h"
#include "resource.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>

#include <gtest/gtest.h>
#include "layer_env.h"

#include <limits>
#include <cstring>

namespace {

// Makes fonts, icons, image lists and ANSI strings through the Win32-style calls, then reads them
// back with the w32 accessors to see what the layer really built. Tables feed the cases that
// differ only in their values; other tests walk one handle through its life. Those compare
// w32::liveCounts() with a count taken at their start, so a leak shows whatever earlier tests left
// behind. The environment registered here starts the layer before the first test.
[[maybe_unused]] ::testing::Environment *const layerEnvironment =
    ::testing::AddGlobalTestEnvironment(new testenv::LayerEnvironment);

HINSTANCE instance() { return w32::programInstance(); }

// Unset fields stay zero, which also gives the face name its terminator: at most 31 characters are
// copied into the 32.
LOGFONTA logFont(const char *face, LONG height, LONG weight = 0, bool italic = false) {
    LOGFONTA lf;
    std::memset(&lf, 0, sizeof lf);
    lf.lfHeight = height;
    lf.lfWeight = weight;
    lf.lfItalic = italic ? 1 : 0;
    std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return lf;
}

// ---- Fonts -----------------------------------------------------------------------------------------

struct FontCase {
    const char *face;
    LONG height;
    LONG weight;
    bool italic;
    const char *family;  // what the layer asks Qt for, and what fontconfig must resolve it to
    int pixelSize;       // for em heights; 0 checks the cell-height rule instead
    QFont::Weight qtWeight;
};

class CreateFont : public ::testing::TestWithParam<FontCase> {};

TEST_P(CreateFont, MapsFaceHeightAndWeight) {
    const FontCase c = GetParam();
    const LOGFONTA lf = logFont(c.face, c.height, c.weight, c.italic);
    HFONT font = CreateFontIndirectA(&lf);
    ASSERT_NE(font, nullptr);
    const QFont f = w32::fontOf(font);
    EXPECT_EQ(f.family().toStdString(), c.family);
    EXPECT_EQ(QFontInfo(f).family().toStdString(), c.family) << "the font is not installed";
    EXPECT_EQ(f.weight(), c.qtWeight);
    EXPECT_EQ(f.italic(), c.italic);
    if (c.pixelSize) {
        EXPECT_EQ(f.pixelSize(), c.pixelSize);
    } else {
        // A positive height is the cell: the largest size whose line height still fits.
        EXPECT_LE(QFontMetrics(f).height(), c.height);
        // One pixel more must overflow the cell, which proves the chosen size is the largest and
        // not merely one that fits. For height 14, the line height at the chosen size is at most
        // 14 and at the next size at least 15.
        QFont bigger = f;
        bigger.setPixelSize(f.pixelSize() + 1);
        EXPECT_GT(QFontMetrics(bigger).height(), c.height);
    }
    EXPECT_TRUE(DeleteObject(font));
}

// Negative heights give the pixel size directly, -11 becoming 11; positive ones use the cell rule;
// 0 falls back to 11 pixels. Weight 0 counts as normal. The two spellings of Courier New show that
// the face lookup ignores case.
INSTANTIATE_TEST_SUITE_P(
    Faces, CreateFont,
    ::testing::Values(
        // The panel's edit font: "Courier new", cell height 14, weight 0.
        FontCase{"Courier new", 14, 0, false, "Liberation Mono", 0, QFont::Normal},
        FontCase{"COURIER NEW", 30, 700, false, "Liberation Mono", 0, QFont::Bold},
        FontCase{"Tahoma", -11, 400, false, "DejaVu Sans", 11, QFont::Normal},
        FontCase{"MS Shell Dlg", -11, 0, true, "DejaVu Sans", 11, QFont::Normal},
        FontCase{"MS Shell Dlg 2", 0, 0, false, "DejaVu Sans", 11, QFont::Normal},
        FontCase{"", -13, 0, false, "DejaVu Sans", 13, QFont::Normal},
        FontCase{"DejaVu Sans", -20, 300, false, "DejaVu Sans", 20, QFont::Light}));

TEST(Fonts, DialogFontsUsePointsAt96Dpi) {
    // Pixels are points * 96 / 72, rounded to the nearest: 8 points give 10.67 and so 11, 10 give
    // 13.33 and so 13.
    const struct {
        int points;
        int pixels;
    } cases[] = {{8, 11}, {9, 12}, {10, 13}, {12, 16}};
    for (const auto &c : cases) {
        HFONT font = w32::createDialogFont(QStringLiteral("Tahoma"), c.points, FW_NORMAL, false, 1);
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(w32::fontOf(font).pixelSize(), c.pixels) << c.points << " points";
        EXPECT_EQ(w32::fontOf(font).family(), QStringLiteral("DejaVu Sans"));
        EXPECT_TRUE(DeleteObject(font));
    }
}

TEST(Fonts, ExtremeOrUnterminatedDescriptionsAreSafe) {
    LOGFONTA lf = logFont("", 0);
    std::memset(lf.lfFaceName, 'A', LF_FACESIZE);  // no terminator within the 32 characters
    // The smallest LONG has no positive counterpart, so a plain negation to get the em height
    // would overflow. The expected result for all four heights is a pixel size from 1 to 1000.
    for (LONG height :
         {std::numeric_limits<LONG>::min(), std::numeric_limits<LONG>::max(), LONG{-1}, LONG{1}}) {
        lf.lfHeight = height;
        lf.lfWeight = height;  // far out of range too
        HFONT font = CreateFontIndirectA(&lf);
        ASSERT_NE(font, nullptr);
        const QFont f = w32::fontOf(font);
        EXPECT_EQ(f.family().size(), LF_FACESIZE);
        EXPECT_GE(f.pixelSize(), 1);
        EXPECT_LE(f.pixelSize(), 1000);
        EXPECT_TRUE(DeleteObject(font));
    }
    EXPECT_EQ(CreateFontIndirectA(nullptr), nullptr);
}

TEST(Fonts, DeleteObjectFreesOnceAndRefusesOtherHandles) {
    const int before = w32::liveCounts().fonts;
    const LOGFONTA lf = logFont("Courier new", 14);
    HFONT font = CreateFontIndirectA(&lf);
    EXPECT_EQ(w32::liveCounts().fonts, before + 1);
    EXPECT_TRUE(DeleteObject(font));
    EXPECT_EQ(w32::liveCounts().fonts, before);
    EXPECT_FALSE(DeleteObject(font)) << "stale";
    // A stale handle draws with the default GUI font, 8 points of the sans serif.
    EXPECT_EQ(w32::fontOf(font).family(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(w32::fontOf(nullptr).pixelSize(), 11);
    EXPECT_FALSE(DeleteObject(nullptr));
    // Win32 lets a system colour index plus one stand in for a brush; such a value names no object
    // that could be freed.
    EXPECT_FALSE(DeleteObject(reinterpret_cast<HGDIOBJ>(uintptr_t{COLOR_BTNFACE + 1})))
        << "a colour brush";
    HICON icon = LoadIconA(instance(), MAKEINTRESOURCEA(IDI_DROPDOWN));
    EXPECT_FALSE(DeleteObject(icon)) << "an icon is no GDI object";
    EXPECT_TRUE(DestroyIcon(icon));
}

// ---- Icons and cursors ----------------------------------------------------------------------------

TEST(IconHandles, LoadIconSharesAndDestroyIconBalancesTheCount) {
    const int before = w32::liveCounts().icons;
    HICON a = LoadIconA(instance(), MAKEINTRESOURCEA(IDI_QUORBEL));
    // The "#107" form is the text spelling of an integer resource id, so both calls ask for the
    // same icon.
    HICON b = LoadIconA(instance(), "#107");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b) << "loading again returns the shared handle";
    EXPECT_EQ(w32::iconSize(a), QSize(32, 32));
    EXPECT_EQ(w32::iconImage(a, 32).size(), QSize(32, 32));
    // Two loads, one live icon: the handle is counted once however many holders it has, and each
    // load needs its own DestroyIcon.
    EXPECT_EQ(w32::liveCounts().icons, before + 1);
    EXPECT_TRUE(DestroyIcon(a));
    EXPECT_FALSE(w32::iconOf(b).isNull()) << "the second holder keeps its icon";
    EXPECT_EQ(w32::liveCounts().icons, before + 1);
    EXPECT_TRUE(DestroyIcon(b));
    EXPECT_EQ(w32::liveCounts().icons, before);
    EXPECT_FALSE(DestroyIcon(a)) << "already destroyed";
    EXPECT_TRUE(w32::iconImage(a, 32).isNull());
    EXPECT_TRUE(w32::iconOf(a).isNull());

    // The shared icon went with its last holder, so this load has to build a usable one again and
    // not hand out the freed one.
    HICON again = LoadIconA(instance(), MAKEINTRESOURCEA(IDI_QUORBEL));
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(w32::iconOf(again).isNull());
    EXPECT_TRUE(DestroyIcon(again));
    EXPECT_EQ(w32::liveCounts().icons, before);
}

struct ImageCase {
    int cx, cy;
    UINT flags;
    QSize size;
};

class LoadImageSizes : public ::testing::TestWithParam<ImageCase> {};

TEST_P(LoadImageSizes, PicksOrScalesToTheAskedSize) {
    const ImageCase c = GetParam();
    HICON icon = static_cast<HICON>(
        LoadImageA(instance(), MAKEINTRESOURCEA(IDI_QUORBEL), IMAGE_ICON, c.cx, c.cy, c.flags));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(w32::iconSize(icon), c.size);
    EXPECT_EQ(w32::iconImage(icon, c.size.width()).size(), c.size);
    EXPECT_TRUE(DestroyIcon(icon));
}

// With no size given the flag decides: LR_DEFAULTSIZE yields the system's 32 x 32, while without
// it the icon comes in a size of its own, here 48 x 48.
INSTANTIATE_TEST_SUITE_P(Sizes, LoadImageSizes,
                         ::testing::Values(ImageCase{16, 16, LR_DEFAULTCOLOR, {16, 16}},
                                           ImageCase{48, 48, LR_DEFAULTCOLOR, {48, 48}},
                                           ImageCase{24, 24, LR_DEFAULTCOLOR, {24, 24}},
                                           ImageCase{0, 0, LR_DEFAULTSIZE, {32, 32}},
                                           ImageCase{0, 0, LR_DEFAULTCOLOR, {48, 48}}));

TEST(IconHandles, LoadImageIsPrivateUnlessShared) {
    const int before = w32::liveCounts().icons;
    HANDLE a =
        LoadImageA(instance(), MAKEINTRESOURCEA(IDI_QUORBEL), IMAGE_ICON, 16, 16, LR_DEFAULTCOLOR);
    HANDLE b =
        LoadImageA(instance(), MAKEINTRESOURCEA(IDI_QUORBEL), IMAGE_ICON, 16, 16, LR_DEFAULTCOLOR);
    EXPECT_NE(a, b);
    HANDLE s1 =
        LoadImageA(instance(), MAKEINTRESOURCEA(IDI_QUORBEL), IMAGE_ICON, 32, 32, LR_SHARED);
    HANDLE s2 = LoadIconA(instance(), MAKEINTRESOURCEA(IDI_QUORBEL));
    EXPECT_EQ(s1, s2) << "LoadIconA is LoadImageA at 32 x 32, shared";
    // Three objects for four handles: a and b have one each, s1 and s2 share the third. All four
    // still need a DestroyIcon, since the shared one has two holders.
    EXPECT_EQ(w32::liveCounts().icons, before + 3);
    for (HANDLE h : {a, b, s1, s2}) EXPECT_TRUE(DestroyIcon(static_cast<HICON>(h)));
    EXPECT_EQ(w32::liveCounts().icons, before);
}

TEST(IconHandles, FailuresSetErrorsAndBadHandlesFail) {
    // Cleared first, so the code read below comes from the failed load and not from an earlier
    // test.
    SetLastError(0);
    EXPECT_EQ(LoadIconA(instance(), MAKEINTRESOURCEA(999)), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
    // Bitmaps, files on disk and negative sizes are refused with a null handle, even where the
    // named icon exists.
    EXPECT_EQ(LoadImageA(instance(), MAKEINTRESOURCEA(IDI_QUORBEL), IMAGE_BITMAP, 0, 0, 0),
              nullptr);
    EXPECT_EQ(LoadImageA(instance(), "quorbel.ico", IMAGE_ICON, 0, 0, LR_LOADFROMFILE), nullptr);
    EXPECT_EQ(LoadImageA(instance(), MAKEINTRESOURCEA(IDI_QUORBEL), IMAGE_ICON, -5, 16, 0),
              nullptr);
    SetLastError(0);
    EXPECT_FALSE(DestroyIcon(nullptr));
    EXPECT_FALSE(DestroyIcon(reinterpret_cast<HICON>(uintptr_t{0x1234})));
    EXPECT_NE(GetLastError(), 0u);
    EXPECT_TRUE(w32::iconImage(reinterpret_cast<HICON>(uintptr_t{0x1234}), 16).isNull());
    EXPECT_TRUE(w32::iconSize(nullptr).isEmpty());
}

TEST(IconHandles, StockIconsAndCursorsAreSharedAndPermanent) {
    const int before = w32::liveCounts().icons;
    HICON app = LoadIconA(nullptr, IDI_APPLICATION);
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(LoadIconA(nullptr, IDI_APPLICATION), app);
    // Without an instance only the system's icons are searched, so the program's own id finds
    // nothing.
    EXPECT_EQ(LoadIconA(nullptr, MAKEINTRESOURCEA(IDI_QUORBEL)), nullptr) << "no stock icon 107";
    HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(LoadCursorA(nullptr, IDC_ARROW), arrow);
    EXPECT_EQ(w32::cursorShapeOf(arrow), Qt::ArrowCursor);
    EXPECT_EQ(w32::cursorShapeOf(LoadCursorA(nullptr, IDC_IBEAM)), Qt::IBeamCursor);
    EXPECT_EQ(w32::liveCounts().icons, before) << "the system's objects are not the program's";
    // Succeeds but frees nothing, so a caller can treat stock icons and its own alike.
    EXPECT_TRUE(DestroyIcon(app));
    EXPECT_FALSE(w32::iconImage(app, 32).isNull()) << "a stock icon survives DestroyIcon";
    SetLastError(0);
    EXPECT_EQ(LoadCursorA(instance(), MAKEINTRESOURCEA(1)), nullptr);
    // The error differs from the one for a missing icon: here the lookup fails on the resource
    // type, not on the name.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_TYPE_NOT_FOUND));
}

// ---- Image lists -----------------------------------------------------------------------------------

TEST(ImageLists, ReplaceIconCopiesAndScalesTheIcon) {
    const w32::LiveCounts before = w32::liveCounts();
    HIMAGELIST list = ImageList_Create(16, 16, ILC_MASK | ILC_COLOR32, 1, 0);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(w32::liveCounts().imageLists, before.imageLists + 1);
    HICON arrow = LoadIconA(instance(), MAKEINTRESOURCEA(IDI_DROPDOWN));
    // Taken while the icon lives; the comparison after DestroyIcon needs something that does not
    // depend on the handle.
    const QImage arrowPixels = w32::iconImage(arrow, 16);
    // Index -1 appends, and the result is the new image's index: 0 for the first, 1 for the next.
    EXPECT_EQ(ImageList_ReplaceIcon(list, -1, arrow), 0);
    EXPECT_EQ(ImageList_GetImageCount(list), 1);
    EXPECT_TRUE(DestroyIcon(arrow));
    EXPECT_EQ(w32::imageListImage(list, 0), arrowPixels) << "the list keeps its own copy";

    HICON program = LoadIconA(instance(), MAKEINTRESOURCEA(IDI_QUORBEL));
    EXPECT_EQ(ImageList_ReplaceIcon(list, -1, program), 1);
    EXPECT_EQ(w32::imageListImage(list, 1).size(), QSize(16, 16));
    EXPECT_EQ(ImageList_ReplaceIcon(list, 0, program), 0) << "replaces in place";
    EXPECT_EQ(ImageList_GetImageCount(list), 2);
    // Index 2 is one past the end of a list of two. Only -1 appends, so this fails.
    EXPECT_EQ(ImageList_ReplaceIcon(list, 2, program), -1);
    EXPECT_EQ(ImageList_ReplaceIcon(list, -2, program), -1);
    EXPECT_EQ(ImageList_ReplaceIcon(list, -1, arrow), -1) << "destroyed icon";
    EXPECT_TRUE(w32::imageListImage(list, 2).isNull());
    EXPECT_TRUE(DestroyIcon(program));

    // A size that is not square shows that the image takes the list's width and height, not the
    // icon's proportions.
    HIMAGELIST big = ImageList_Create(32, 24, ILC_MASK | ILC_COLOR32, 1, 0);
    HICON arrowAgain = LoadIconA(instance(), MAKEINTRESOURCEA(IDI_DROPDOWN));
    EXPECT_EQ(ImageList_ReplaceIcon(big, -1, arrowAgain), 0);
    EXPECT_EQ(w32::imageListImage(big, 0).size(), QSize(32, 24));
    EXPECT_TRUE(DestroyIcon(arrowAgain));

    EXPECT_TRUE(ImageList_Destroy(list));
    EXPECT_TRUE(ImageList_Destroy(big));
    EXPECT_FALSE(ImageList_Destroy(list)) << "stale";
    EXPECT_EQ(ImageList_GetImageCount(list), 0);
    // A stock icon is valid, so the failure can only come from the destroyed list; it also needs
    // no release.
    EXPECT_EQ(ImageList_ReplaceIcon(list, -1, LoadIconA(nullptr, IDI_APPLICATION)), -1);
    EXPECT_TRUE(w32::imageListImage(list, 0).isNull());
    EXPECT_EQ(ImageList_Create(0, 16, ILC_COLOR32, 1, 0), nullptr);
    EXPECT_FALSE(ImageList_Destroy(nullptr));
    const w32::LiveCounts after = w32::liveCounts();
    EXPECT_EQ(after.imageLists, before.imageLists);
    EXPECT_EQ(after.icons, before.icons);
}

// ---- ANSI text ---------------------------------------------------------------------------------------

struct AnsiCase {
    unsigned char byte;
    char16_t unicode;
};

class Windows1252 : public ::testing::TestWithParam<AnsiCase> {};

TEST_P(Windows1252, MapsBothWays) {
    const AnsiCase c = GetParam();
    const char text[] = {static_cast<char>(c.byte)};
    // The explicit length is required: the array holds one byte and no terminator.
    const QString wide = w32::fromAnsi(text, 1);
    ASSERT_EQ(wide.size(), 1);
    EXPECT_EQ(wide[0].unicode(), c.unicode);
    EXPECT_EQ(w32::toAnsi(QString(QChar(c.unicode))), std::string(1, static_cast<char>(c.byte)));
}

// Covers the block where Windows-1252 departs from Latin-1: 0x80 is the euro sign, U+20AC, not
// U+0080. 0x81 has no character assigned and maps to the control code of the same value, which
// keeps the mapping reversible. From 0xA0 on, byte and code point are equal.
INSTANTIATE_TEST_SUITE_P(Bytes, Windows1252,
                         ::testing::Values(AnsiCase{'A', u'A'}, AnsiCase{0x80, u'\u20AC'},
                                           AnsiCase{0x96, u'\u2013'}, AnsiCase{0x97, u'\u2014'},
                                           AnsiCase{0x9F, u'\u0178'}, AnsiCase{0x81, u'\u0081'},
                                           AnsiCase{0xA0, u'\u00A0'}, AnsiCase{0xE9, u'\u00E9'},
                                           AnsiCase{0xFF, u'\u00FF'}));

TEST(Ansi, EveryByteSurvivesARoundTrip) {
    std::string all;
    // Starts at 1 because fromAnsi, called without a length, stops at the first NUL.
    for (int b = 1; b < 256; ++b) all.push_back(static_cast<char>(b));
    EXPECT_EQ(w32::toAnsi(w32::fromAnsi(all.c_str())), all);
}

TEST(Ansi, UnmappableCharactersBecomeOneQuestionMarkEach) {
    // U+0100 and U+4E2D have no place in the code page; the letters around them keep their
    // positions.
    EXPECT_EQ(w32::toAnsi(QString::fromUtf8("a\u0100b\u4E2D")), "a?b?");
    EXPECT_EQ(w32::toAnsi(QString::fromUtf8("x\U0001F600y")), "x?y")
        << "one character, two code units";
    EXPECT_EQ(w32::toAnsi(QString(QChar(0xD800))), "?") << "a lone surrogate";
    EXPECT_TRUE(w32::fromAnsi(nullptr).isEmpty());
    // The array has 5 characters before its own terminator; stopping at the inner NUL would give
    // 2.
    EXPECT_EQ(w32::fromAnsi("ab\0cd", 5).size(), 5) << "an explicit length keeps NULs";
}

}  // namespace
