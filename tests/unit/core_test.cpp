// The calculator core on a real panel, for what a user cannot see through the windows: the exact
// text format by radix, the caption rule's corner cases, long-number arithmetic checked by residues,
// and random draws checked against the generator the program is meant to use.
#include "program_env.h"

#include "fields.h"
#include "operations.h"
#include "random.h"

#include <gmp.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

using testenv::panel;
using testenv::setText;
using testenv::text;

// The test executable links with malloc wrapped (see tests/CMakeLists.txt), so that a test can make
// the program's next allocations from the C heap fail.
static int g_failingMallocs = 0;
// Under the linker's wrap option, calls to malloc in the linked objects resolve to __wrap_malloc,
// and __real_malloc resolves to the C library's function. Both need C linkage, since the linker
// matches them by plain name.
extern "C" void *__real_malloc(size_t size);
extern "C" void *__wrap_malloc(size_t size) {
    // The count runs down by one per call: with 1 set, the next malloc returns null and the one
    // after it succeeds. At zero, calls pass straight through.
    if (g_failingMallocs > 0) {
        --g_failingMallocs;
        return nullptr;
    }
    return __real_malloc(size);
}

// Failures asked for and not yet used up end with the test that asked for them.
struct FailingMallocs {
    ~FailingMallocs() { g_failingMallocs = 0; }
    // Replaces the count rather than adding to it, so next(0) cancels a failure that was armed but
    // not used up.
    void next(int count) { g_failingMallocs = count; }
};

namespace {

std::string lower(std::string s) {
    // The cast matters because std::tolower is undefined for negative values other than EOF, which
    // a plain char above 0x7F can be.
    for (char &c : s) c = char(std::tolower((unsigned char)c));
    return s;
}

// ---- The text format that a field accepts ----------------------------------------------------------

struct FormatCase {
    int radix;
    const char *text;
    bool accepted;
    long long value;  // when accepted
};

// GoogleTest finds this overload by argument-dependent lookup and uses it to show the parameter of
// a failing case. Unprintable characters come out as hex escapes, a tab as \x9, and std::dec then
// puts the stream back to decimal.
void PrintTo(const FormatCase &c, std::ostream *os) {
    *os << "radix " << c.radix << " \"";
    for (const char *p = c.text; *p; ++p) {
        if (std::isprint((unsigned char)*p))
            *os << *p;
        else
            *os << "\\x" << std::hex << int((unsigned char)*p) << std::dec;
    }
    *os << "\"";
}

class TextFormat : public ::testing::TestWithParam<FormatCase> {};

TEST_P(TextFormat, ReadFieldNumberAcceptsExactlyTheLibraryFormat) {
    const FormatCase &c = GetParam();
    setText(1001, c.text);
    mpz_t n;
    // 77 is the expected value of no row, so a reader that reports success without storing a
    // number fails the comparison below.
    mpz_init_set_si(n, 77);
    int result = ReadFieldNumber(panel(), 1001, c.radix, n);
    EXPECT_EQ(result, c.accepted ? 1 : 0);
    if (c.accepted) {
        // mpz_cmp_si takes a long, so the rows near the 64-bit limits need a platform where long
        // is 64 bits wide.
        EXPECT_EQ(mpz_cmp_si(n, c.value), 0) << "read as " << mpz_get_si(n);
    }
    mpz_clear(n);
}

// In rejected rows the last column is a filler that is not compared. "0b101" shows how the radix
// decides: b is a hexadecimal digit, so radix 16 reads 0xb101, while radix 10 and radix 2 stop at
// the letter and reject the whole text.
const FormatCase kFormatCases[] = {
    // Leading white space of all six kinds, then a sign, then a digit of the radix.
    {16, " \t\n\v\f\r-5", true, -5},
    {10, "\v12", true, 12},
    {2, "\f101", true, 5},
    {16, "", false, 0},
    {16, "   ", false, 0},
    {10, "\r\n", false, 0},
    {16, "+5", false, 0},
    {10, "- 5", false, 0},
    {10, "--5", false, 0},
    {10, "-", false, 0},
    {16, "-0", true, 0},
    {2, "-0000", true, 0},
    {10, "007", true, 7},
    // White space is skipped anywhere after the first digit.
    {10, "1 2\r\n3\t4 ", true, 1234},
    {16, "f f", true, 255},
    {2, "1 0\n1", true, 5},
    // Digits of the radix only, letters in either case, no prefixes.
    {16, "AbCdEf", true, 0xabcdef},
    {16, "abcdefg", false, 0},
    {16, "0x1f", false, 0},
    {10, "0x1f", false, 0},
    {16, "0b101", true, 0xb101},
    {10, "0b101", false, 0},
    {2, "0b101", false, 0},
    {10, "ff", false, 0},
    {10, "1a", false, 0},
    {2, "102", false, 0},
    {2, "2", false, 0},
    {10, "1.5", false, 0},
    {10, "1,000", false, 0},
    {10, "12-3", false, 0},
    {10, "division by zero", false, 0},
    {10, "-9223372036854775807", true, -9223372036854775807LL},
    {16, "7fffffffffffffff", true, 0x7fffffffffffffffLL},
};
// Each row becomes a test of its own, named by its index in the table. Inserting a row therefore
// renumbers those after it.
INSTANTIATE_TEST_SUITE_P(ByRadix, TextFormat, ::testing::ValuesIn(kFormatCases));

TEST(Fields, AnEmptyFieldLeavesTheNumberUntouched) {
    setText(1002, "");
    mpz_t n;
    mpz_init_set_ui(n, 42);
    EXPECT_EQ(ReadFieldNumber(panel(), 1002, 10, n), 0);
    EXPECT_EQ(mpz_cmp_ui(n, 42), 0);
    mpz_clear(n);
}

TEST(Fields, AFieldWhoseTextCannotBeBufferedCountsAsEmpty) {
    setText(1002, "ff");
    mpz_t n;
    mpz_init_set_ui(n, 42);
    FailingMallocs failing;
    // Armed only after the field and the number are set up, so that the failure is left for the
    // call under test and not spent on the preparation.
    failing.next(1);
    EXPECT_EQ(ReadFieldNumber(panel(), 1002, 16, n), 0);
    EXPECT_EQ(mpz_cmp_ui(n, 42), 0) << "nothing is read into a missing buffer";
    failing.next(1);
    // The caption is still rewritten when the text can't be buffered: it shows 0 bits, although
    // "ff" would count 8.
    EXPECT_EQ(UpdateFieldCaption(panel(), 1002, 16, 1502), 0);
    EXPECT_EQ(text(panel(), 1502), "second number (0 bits)");
    // Clears whatever is left of the count. The read that follows then shows that the field still
    // held "ff" all along and that only the allocation stood in the way.
    failing.next(0);
    EXPECT_EQ(ReadFieldNumber(panel(), 1002, 16, n), 1);
    EXPECT_EQ(mpz_cmp_ui(n, 255), 0);
    mpz_clear(n);
}

TEST(Fields, WriteFieldNumberWritesTheLibraryFormatAndNoCaption) {
    setText(1501, "untouched");
    mpz_t n;
    mpz_init_set_si(n, -0xabcdef);
    WriteFieldNumber(panel(), n, 1001, 16);
    // Lowered before comparing, so the test doesn't depend on the case of the hexadecimal letters.
    // The binary text below is the same number byte by byte: ab is 10101011, cd is 11001101, ef is
    // 11101111.
    EXPECT_EQ(lower(text(panel(), 1001)), "-abcdef");
    WriteFieldNumber(panel(), n, 1001, 2);
    EXPECT_EQ(text(panel(), 1001), "-101010111100110111101111");
    mpz_set_ui(n, 0);
    WriteFieldNumber(panel(), n, 1001, 10);
    EXPECT_EQ(text(panel(), 1001), "0");
    EXPECT_EQ(text(panel(), 1501), "untouched");
    mpz_clear(n);
}

TEST(Fields, CaptionBitCounts) {
    struct {
        const char *text;
        int radix;
        int bits;
    } cases[] = {
        {"0", 10, 0},
        {"-0", 10, 0},
        {"", 10, 0},
        {"junk", 10, 0},
        {"1", 10, 1},
        {"-1", 10, 1},
        {"255", 10, 8},
        {"-256", 10, 9},
        {"18446744073709551616", 10, 65},
        {"1"
         "0000000000000000"
         "0000000000000000",
         16, 129},
    };
    for (auto &c : cases) {
        setText(1002, c.text);
        // The count is that of the magnitude, with the sign left out: 255 takes 8 bits, -256 takes
        // 9, and 18446744073709551616 is 2^64 and takes 65. The last row is a 1 with 32
        // hexadecimal zeros, 2^128, hence 129. Zero and unreadable text both give 0.
        EXPECT_EQ(UpdateFieldCaption(panel(), 1002, c.radix, 1502), c.bits) << c.text;
        EXPECT_EQ(text(panel(), 1502), "second number (" + std::to_string(c.bits) + " bits)");
    }
    // The longest caption there can be still fits its 32-byte buffer.
    WriteFieldCaption(panel(), 1502, 2147483647);
    // "second number (" is 15 characters, the largest int has 10 digits and " bits)" adds 6. That
    // makes 31, and the terminating NUL fills the 32nd byte.
    EXPECT_EQ(text(panel(), 1502), "second number (2147483647 bits)");
}

TEST(Fields, TextTheProgramSetsNeverReachesTheCaption) {
    testenv::setAllBases(16);
    // The sentinel has to be in place before the field is written. Both writes below, the plain
    // text and the number, would replace it if a change of text led to a new caption.
    setText(1501, "sentinel");
    setText(1001, "ff");
    mpz_t n;
    mpz_init_set_ui(n, 12345);
    WriteFieldNumber(panel(), n, 1001, 16);
    mpz_clear(n);
    EXPECT_EQ(text(panel(), 1501), "sentinel");
}

TEST(Fields, ConvertFieldBaseKeepsTheCaptionOfAConvertedNumber) {
    setText(1001, "ff");
    setText(1501, "sentinel");
    // The return value is the radix now in force. The caption can stay because the bit count
    // doesn't depend on the radix: ff and 255 are both 8 bits.
    EXPECT_EQ(ConvertFieldBase(panel(), 1001, 16, 10), 10);
    EXPECT_EQ(text(panel(), 1001), "255");
    EXPECT_EQ(text(panel(), 1501), "sentinel");
}

TEST(Fields, ConvertFieldBaseCaptionsAnUnconvertedTextInTheNewRadix) {
    struct {
        const char *text;
        int from, to;
        int bits;
    } cases[] = {
        {"19", 2, 16, 5},     // no binary number, but hexadecimal 25
        {"12g4", 16, 10, 0},  // nothing in either
        {"", 10, 2, 0},       // empty stays empty
        {"ff", 10, 16, 8},   {"0b101", 10, 16, 16},
    };
    for (auto &c : cases) {
        setText(1003, c.text);
        setText(1503, "sentinel");
        // The new radix is returned even though the text could not be converted. The caption is
        // then counted by reading the old text in that radix: "19" as hexadecimal is 25, binary
        // 11001, so 5 bits; "0b101" as hexadecimal is 0xb101, so 16 bits.
        EXPECT_EQ(ConvertFieldBase(panel(), 1003, c.from, c.to), c.to);
        EXPECT_EQ(text(panel(), 1003), c.text) << "the text stays as it was";
        EXPECT_EQ(text(panel(), 1503), "result (" + std::to_string(c.bits) + " bits)") << c.text;
    }
}

// ---- The field table's identifiers, from a control back to its field ----------------------------

struct FieldIds {
    int field, edit, frame, hex, dec, bin;
};
// Written out by hand, so the expected values don't come from the table being tested.
const FieldIds kFieldIds[] = {
    {FIELD_FIRST, IDC_EDIT_FIRST, IDC_FRAME_FIRST, IDC_FIRST_HEX, IDC_FIRST_DEC, IDC_FIRST_BIN},
    {FIELD_SECOND, IDC_EDIT_SECOND, IDC_FRAME_SECOND, IDC_SECOND_HEX, IDC_SECOND_DEC,
     IDC_SECOND_BIN},
    {FIELD_RESULT, IDC_EDIT_RESULT, IDC_FRAME_RESULT, IDC_RESULT_HEX, IDC_RESULT_DEC,
     IDC_RESULT_BIN},
};

// Every identifier around the table, each kind asked of every other: only the template's own
// controls lead back to a field, and each to its own.
TEST(Fields, EachControlLeadsBackToItsFieldAndNothingElseDoes) {
    for (int id = 900; id <= 1600; ++id) {
        // Zero is the expected answer for an identifier that belongs to no field. The loop below
        // overwrites it only where the identifier matches a control of that kind.
        int edit = 0, frame = 0, radio = 0, radix = 0, frameOfEdit = 0;
        for (const FieldIds &f : kFieldIds) {
            // The comma operator keeps both assignments under the one condition; splitting them
            // into two statements would need braces.
            if (id == f.edit) edit = f.field, frameOfEdit = f.frame;
            if (id == f.frame) frame = f.field;
            if (id == f.hex) radio = f.field, radix = 16;
            if (id == f.dec) radio = f.field, radix = 10;
            if (id == f.bin) radio = f.field, radix = 2;
        }
        SCOPED_TRACE(id);
        EXPECT_EQ(FieldOfEdit(id), edit);
        EXPECT_EQ(FrameOfEdit(id), frameOfEdit);
        EXPECT_EQ(FieldOfFrame(id), frame);
        EXPECT_EQ(FieldOfRadio(id), radio);
        EXPECT_EQ(RadixOfRadio(id), radix);
    }
    // The opposite direction: from a field, and for the radio buttons a radix too, to the
    // control's identifier.
    for (const FieldIds &f : kFieldIds) {
        EXPECT_EQ(FieldEditId(f.field), f.edit);
        EXPECT_EQ(FieldFrameId(f.field), f.frame);
        EXPECT_EQ(FieldRadioId(f.field, 16), f.hex);
        EXPECT_EQ(FieldRadioId(f.field, 10), f.dec);
        EXPECT_EQ(FieldRadioId(f.field, 2), f.bin);
    }
}

// ---- Long numbers: outcomes checked by residues computed straight from the digit strings ----------

const uint64_t kPrimes[] = {1000000007ULL, 998244353ULL, 2305843009213693951ULL /* 2^61 - 1 */};

// Takes the decimal digits from the left, reducing at each step, so no long-number library is
// involved in the check. "12" gives 1 and then 1 * 10 + 2 = 12; "-12" gives p - 12.
uint64_t residue(const std::string &decimal, uint64_t p) {
    bool negative = !decimal.empty() && decimal[0] == '-';
    // 128 bits are needed because a remainder just below 2^61 times ten no longer fits in 64.
    unsigned __int128 r = 0;
    for (size_t i = negative ? 1 : 0; i < decimal.size(); ++i)
        r = (r * 10 + unsigned(decimal[i] - '0')) % p;
    uint64_t value = uint64_t(r);
    // A zero remainder stays 0 rather than becoming p. Results thus lie in 0 to p - 1, and equal
    // residues compare equal.
    return negative && value != 0 ? p - value : value;
}

uint64_t mulmod(uint64_t a, uint64_t b, uint64_t p) {
    // One operand is widened before the multiplication; widening the finished product would come
    // after the high bits were lost.
    return uint64_t((unsigned __int128)a * b % p);
}

// Compares two non-negative decimal strings without leading zeros.
bool less(const std::string &a, const std::string &b) {
    // Length decides first, since text order alone would put "100" before "99". For equal lengths
    // text order is numeric order.
    return a.size() != b.size() ? a.size() < b.size() : a < b;
}

std::string randomDigits(std::mt19937_64 &rng, size_t count) {
    std::string s(count, '0');
    for (char &c : s) c = char('0' + rng() % 10);
    // A leading zero is replaced so that the number has exactly the requested count of digits,
    // which the length checks below rely on. The count must be at least 1.
    if (s[0] == '0') s[0] = '7';
    return s;
}

class LongNumbers : public ::testing::Test {
protected:
    void SetUp() override {
        seed_ = testenv::testSeed("LongNumbers");
        rng_.seed(seed_);
        testenv::setAllBases(10);
    }
    void TearDown() override { testenv::setAllBases(16); }  // as the panel opens
    // Fills the first two fields, runs the operation and returns the text of the third. Operands
    // and result are decimal only because SetUp has switched the panel to radix 10.
    std::string run(int code, const std::string &a, const std::string &b) {
        setText(1001, a);
        setText(1002, b);
        DoBinaryOperation(panel(), code);
        return text(panel(), 1003);
    }
    unsigned seed_ = 0;
    std::mt19937_64 rng_;
};

TEST_F(LongNumbers, ProductOfHundredThousandDigitNumbers) {
    std::string a = randomDigits(rng_, 100000), b = "-";
    b += randomDigits(rng_, 100000);  // appended: "-" + ... trips GCC 12's -Wrestrict at -O3
    std::string product = run(OP_MUL, a, b);
    ASSERT_EQ(product[0], '-');
    // Two 100000-digit factors give 199999 or 200000 digits, and the minus sign adds one
    // character.
    EXPECT_TRUE(product.size() == 200000 || product.size() == 200001) << product.size();
    // Agreement modulo all three primes means that a wrong product could pass only if its error
    // were a multiple of all three, a number of about 2 * 10^36.
    for (uint64_t p : kPrimes)
        EXPECT_EQ(residue(product, p), mulmod(residue(a, p), residue(b, p), p)) << "mod " << p;
}

TEST_F(LongNumbers, QuotientAndRemainderOfHundredThousandDigitNumbers) {
    std::string a = randomDigits(rng_, 100000), b = randomDigits(rng_, 40000);
    std::string q = run(OP_DIV, a, b);
    std::string r = run(OP_MOD, a, b);
    ASSERT_NE(r[0], '-');
    EXPECT_TRUE(less(r, b)) << "the remainder is below the divisor";
    // Dividing 100000 digits by 40000 leaves 60000 or 60001. In small, 1000 / 99 is 10 with two
    // digits, and 9999 / 10 is 999 with three.
    EXPECT_TRUE(q.size() == 60000 || q.size() == 60001) << q.size();
    for (uint64_t p : kPrimes) {
        // Both terms are below p, at most 2^61, so their sum fits in 64 bits before the last
        // reduction. With the bound on r checked above, this identity leaves no other quotient and
        // remainder.
        uint64_t recomposed = (mulmod(residue(q, p), residue(b, p), p) + residue(r, p)) % p;
        EXPECT_EQ(recomposed, residue(a, p)) << "a = q * b + r, mod " << p;
    }
}

TEST_F(LongNumbers, SumAndDifferenceOfHundredThousandDigitNumbers) {
    // With one digit fewer, b is sure to be the smaller, so b - a below must be negative.
    std::string a = randomDigits(rng_, 100000), b = randomDigits(rng_, 99999);
    std::string sum = run(OP_ADD, a, b), difference = run(OP_SUB, b, a);
    ASSERT_EQ(difference[0], '-');
    for (uint64_t p : kPrimes) {
        EXPECT_EQ(residue(sum, p), (residue(a, p) + residue(b, p)) % p);
        // p is added before subtracting so that the unsigned value can't wrap: residues 3 and 5
        // give 3 + p - 5 = p - 2, which is also what residue() returns for -2.
        EXPECT_EQ(residue(difference, p), (residue(b, p) + p - residue(a, p)) % p);
    }
}

// ---- Random numbers: the draw of a generator seeded with the clock's low 32 bits -------------------

std::string expectedDraw(uint32_t seed, unsigned long bits, int radix) {
    gmp_randstate_t state;
    gmp_randinit_default(state);
    // The state is new on each call, so the draw depends on nothing but the seed and the bit
    // count. The comparison holds only while the program uses the same default generator and takes
    // its first draw.
    gmp_randseed_ui(state, seed);
    mpz_t r;
    mpz_init(r);
    mpz_urandomb(r, state, bits);
    // mpz_sizeinbase counts digits only; the two extra bytes are for a sign and the terminating
    // NUL that mpz_get_str may write.
    std::vector<char> buffer(mpz_sizeinbase(r, radix) + 2);
    mpz_get_str(buffer.data(), radix, r);
    mpz_clear(r);
    gmp_randclear(state);
    return buffer.data();
}

int captionBits(const std::string &caption) {
    size_t open = caption.find('(');
    // atoi stops at the space after the digits, so "second number (17 bits)" gives 17. A caption
    // without a parenthesis gives -1, which can't be mistaken for a count.
    return open == std::string::npos ? -1 : std::atoi(caption.c_str() + open + 1);
}

TEST(Random, TheDrawIsTheGeneratorsSeededWithTheClocksLowHalf) {
    struct {
        uint64_t clock;
        unsigned long bits;
        // The field number also builds the identifiers: 2 stands for the edit 1002 and the caption
        // 1502.
        int field;
        int radix;
    } cases[] = {
        {0x0000000012345678ULL, 64, 1, 16},
        {0x01D9F00D12345678ULL, 64, 2, 10},  // the high half takes no part
        {0xFFFFFFFFFFFFFFFFULL, 256, 3, 2},
        {0, 16, 1, 10},
        {132000000000000000ULL, 65535, 2, 16},
    };
    testenv::FixedClock clock(0);
    for (auto &c : cases) {
        clock.set(c.clock);
        setText(1000 + c.field, "untouched?");
        GenerateRandomNumber(panel(), c.bits, 0, 1000 + c.field, 1500 + c.field, c.radix);
        // The cast keeps the low 32 bits. The first two rows share 0x12345678 there, so they
        // expect the same number, once in hexadecimal and once in decimal.
        std::string expected = expectedDraw(uint32_t(c.clock), c.bits, c.radix);
        EXPECT_EQ(lower(text(panel(), 1000 + c.field)), expected) << std::hex << c.clock;
        mpz_t n;
        mpz_init_set_str(n, expected.c_str(), c.radix);
        // mpz_sizeinbase reports 1 for zero, while the caption counts 0 bits, so zero is handled
        // apart.
        int bits = mpz_sgn(n) == 0 ? 0 : int(mpz_sizeinbase(n, 2));
        mpz_clear(n);
        EXPECT_EQ(captionBits(text(panel(), 1500 + c.field)), bits);
    }
}

TEST(Random, OnlyTheTargetFieldChanges) {
    setText(1001, "first");
    setText(1501, "c1");
    setText(1002, "second");
    setText(1502, "c2");
    {
        testenv::FixedClock clock(99);
        GenerateRandomNumber(panel(), 128, 0, 1003, 1503, 16);
    }
    EXPECT_EQ(lower(text(panel(), 1001)), "first");
    EXPECT_EQ(lower(text(panel(), 1002)), "second");
    EXPECT_EQ(text(panel(), 1501), "c1");
    EXPECT_EQ(text(panel(), 1502), "c2");
    EXPECT_EQ(lower(text(panel(), 1003)), expectedDraw(99, 128, 16));
}

// With a fixed set of clock values this is deterministic; the bounds are generous all the same.
TEST(Random, A256BitDrawHasAllItsBitsAboutHalfTheTime) {
    const int runs = 400;
    int full = 0, oneShort = 0;
    testenv::FixedClock clock(0);
    for (int i = 0; i < runs; ++i) {
        // The 400 clock values run from 16777216 to 19936897, all different and all within 32
        // bits, so every run has a seed of its own.
        clock.set(0x1000000ULL + uint64_t(i) * 7919);
        GenerateRandomNumber(panel(), 256, 0, 1001, 1501, 16);
        int bits = captionBits(text(panel(), 1501));
        ASSERT_LE(bits, 256);
        full += bits == 256;
        oneShort += bits == 255;
    }
    // The top bit is set in half of uniform draws, so about 200 of 400 are expected, and 160 and
    // 240 are the limits. Exactly 255 bits needs a clear top bit and then a set one, a quarter or
    // about 100, with limits of 60 and 140.
    EXPECT_GT(full, runs * 40 / 100);
    EXPECT_LT(full, runs * 60 / 100);
    EXPECT_GT(oneShort, runs * 15 / 100);
    EXPECT_LT(oneShort, runs * 35 / 100);
}

bool isPrimeByTrialDivision(uint64_t n) {
    if (n < 2) return false;
    // Divisors up to the square root suffice, which is cheap here: the largest candidate met below
    // is 65537, where d stops at 256.
    for (uint64_t d = 2; d * d <= n; ++d)
        if (n % d == 0) return false;
    return true;
}

TEST(Random, ThePrimeOptionGivesTheNextPrimeStrictlyAboveTheDraw) {
    testenv::FixedClock clock(0);
    for (uint32_t seed = 0; seed < 300; ++seed) {
        clock.set(seed);
        GenerateRandomNumber(panel(), 16, 1, 1002, 1502, 10);
        uint64_t draw = std::stoull(expectedDraw(seed, 16, 10));
        // Starting one above the draw is what makes the rule strict: a draw that is itself prime,
        // such as 65521, must move on to 65537.
        uint64_t next = draw + 1;
        while (!isPrimeByTrialDivision(next)) ++next;
        ASSERT_EQ(text(panel(), 1002), std::to_string(next)) << "seed " << seed;
    }
    // Seeds found beforehand for every draw above the largest 16-bit prime, which is 65521 itself,
    // and for the draws 0 and 1.
    struct {
        uint32_t seed;
        unsigned draw;
        const char *outcome;
        const char *caption;
    } cases[] = {
        {66, 65521, "65537", "second number (17 bits)"},
        {14037, 65522, "65537", "second number (17 bits)"},
        {46355, 65523, "65537", "second number (17 bits)"},
        {40807, 65524, "65537", "second number (17 bits)"},
        {186315, 65525, "65537", "second number (17 bits)"},
        {210668, 65526, "65537", "second number (17 bits)"},
        {93114, 65527, "65537", "second number (17 bits)"},
        {23996, 65528, "65537", "second number (17 bits)"},
        {46300, 65529, "65537", "second number (17 bits)"},
        {27006, 65530, "65537", "second number (17 bits)"},
        {28130, 65531, "65537", "second number (17 bits)"},
        {16101, 65532, "65537", "second number (17 bits)"},
        {7900, 65533, "65537", "second number (17 bits)"},
        {5007, 65534, "65537", "second number (17 bits)"},
        {155239, 65535, "65537", "second number (17 bits)"},
        {6745, 0, "2", "second number (2 bits)"},
        {13512, 1, "2", "second number (2 bits)"},
    };
    for (auto &c : cases) {
        // Checks the table before the program: if the GMP in use drew something else for this
        // seed, the test stops here instead of blaming the prime search.
        ASSERT_EQ(expectedDraw(c.seed, 16, 10), std::to_string(c.draw)) << "seed " << c.seed;
        clock.set(c.seed);
        GenerateRandomNumber(panel(), 16, 1, 1002, 1502, 10);
        EXPECT_EQ(text(panel(), 1002), c.outcome) << "seed " << c.seed;
        // The prime may need more bits than were asked for: 65537 is 2^16 + 1 and takes 17, though
        // the draw was limited to 16. The caption has to count the prime and not the draw.
        EXPECT_EQ(text(panel(), 1502), c.caption);
    }
}

}  // namespace
