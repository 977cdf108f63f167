// Long numbers end to end: the real program driven as a user with n-digit numbers (paste, typing,
// caret keys, radix switches, operations, shifts), each step timed from the simulated action until
// the program waits for input again, beside raw GMP doing the same number work, run alternately in
// the same process; and the memory a field holds at rest and at the peak of each step.
//
//   long_numbers_bench                  10^4 .. 10^7 digits, 7 rounds (the first not counted)
//   long_numbers_bench --sizes 1e4,1e6  other sizes; --rounds N another round count (>= 2)
//   long_numbers_bench --huge 1e8       one paste of that many digits: caption, radix switch, memory
//
// Under callgrind (bench/count_instructions) each timed step and its raw GMP twin are also dumped as
// instruction counts, which the machine's load does not change.
#include "automation.h"
#include "layer.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QClipboard>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <gmp.h>
#include <malloc.h>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define RUNNING_ON_VALGRIND 0
#define CALLGRIND_ZERO_STATS ((void)0)
#define CALLGRIND_DUMP_STATS_AT(label) ((void)(label))
#endif

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The median of each round's program / raw ratio: both sides of a round ran next to each other, so
// a slow spell of the machine's shows in both and cancels.
double pairedRatio(const std::vector<double> &program, const std::vector<double> &raw) {
    std::vector<double> ratios;
    for (size_t i = 0; i < program.size() && i < raw.size(); ++i)
        if (raw[i] > 0) ratios.push_back(program[i] / raw[i]);
    return median(ratios);
}

// A step with raw GMP work meets its goal (1.10 x raw + one 16 ms frame) when it does so in the
// median round, each round's time held against the raw time of the same round; one without, when
// its median is within the frame.
bool meetsGoal(const std::vector<double> &program, const std::vector<double> &raw) {
    if (raw.empty()) return median(program) <= 0.016;
    std::vector<double> excess;
    for (size_t i = 0; i < program.size() && i < raw.size(); ++i)
        excess.push_back(program[i] - (1.10 * raw[i] + 0.016));
    return median(excess) <= 0;
}

// ---- memory, from the kernel's view of the process ------------------------------------------------

long statusKb(const char *field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    size_t n = std::strlen(field);
    while (std::getline(in, line))
        if (line.compare(0, n, field) == 0) return std::atol(line.c_str() + n + 1);
    return 0;
}
long rssBytes() { return statusKb("VmRSS") * 1024; }
long peakBytes() { return statusKb("VmHWM") * 1024; }
// Makes the peak start again from the present size (Linux: clear_refs 5).
void resetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

// ---- numbers and raw GMP -----------------------------------------------------------------------

std::string randomDigits(size_t n, unsigned seed) {
    std::mt19937 gen(seed);
    std::string s(n, '0');
    for (char &c : s) c = char('0' + gen() % 10);
    s[0] = '9';
    return s;
}

void freeText(char *text) {
    void (*freeFunction)(void *, size_t);
    mp_get_memory_functions(nullptr, nullptr, &freeFunction);
    freeFunction(text, std::strlen(text) + 1);
}

std::string textOf(const mpz_t n, int radix) {
    char *t = mpz_get_str(nullptr, radix, n);
    std::string s = t;
    freeText(t);
    return s;
}

void parse(const std::string &text, int radix) {
    mpz_t t;
    mpz_init(t);
    mpz_set_str(t, text.c_str(), radix);
    mpz_clear(t);
}

// What the program does for a radix switch: read the text in one radix, write it in another.
void convert(const std::string &text, int from, int to) {
    mpz_t t;
    mpz_init(t);
    mpz_set_str(t, text.c_str(), from);
    freeText(mpz_get_str(nullptr, to, t));
    mpz_clear(t);
}

// An operation as the program does it: both fields read, the result written as text.
void operate(const std::string &a, const std::string &b,
             void (*op)(mpz_ptr, mpz_srcptr, mpz_srcptr)) {
    mpz_t x, y, r;
    mpz_init_set_str(x, a.c_str(), 10);
    mpz_init_set_str(y, b.c_str(), 10);
    mpz_init(r);
    op(r, x, y);
    freeText(mpz_get_str(nullptr, 10, r));
    mpz_clears(x, y, r, nullptr);
}

void shiftLeft(const std::string &a, mp_bitcnt_t bits) {
    mpz_t x;
    mpz_init_set_str(x, a.c_str(), 10);
    mpz_mul_2exp(x, x, bits);
    freeText(mpz_get_str(nullptr, 10, x));
    mpz_clear(x);
}

// ---- reading the program -----------------------------------------------------------------------

HWND panelItem(int id) {
    w32::Window *panel = automation::panelWindow();
    return panel ? GetDlgItem(panel->handle, id) : nullptr;
}

long textLength(int id) { return GetWindowTextLengthA(panelItem(id)); }

std::string windowText(int id) {
    HWND h = panelItem(id);
    std::string s(size_t(GetWindowTextLengthA(h)) + 1, '\0');
    s.resize(size_t(GetWindowTextA(h, s.data(), int(s.size()))));
    return s;
}

bool checked(int id) { return SendMessageA(panelItem(id), BM_GETCHECK, 0, 0) == BST_CHECKED; }

void setClipboard(const std::string &ansi) {
    QGuiApplication::clipboard()->setText(QString::fromLatin1(ansi.data(), qsizetype(ansi.size())));
}

void press(const char *name, bool ctrl = false) {
    scenario::KeyChord chord;
    chord.name = name;
    chord.ctrl = ctrl;
    automation::pressKey(chord);
}

[[noreturn]] void fail(const std::string &why) {
    std::fprintf(stderr, "long_numbers_bench: %s\n", why.c_str());
    std::exit(1);
}

// The scroll area that shows a field's text; its viewport takes the mouse.
QAbstractScrollArea *fieldView(int id) {
    w32::Window *w = w32::lookup(panelItem(id));
    QWidget *widget = w ? w->widget.data() : nullptr;
    auto *area = qobject_cast<QAbstractScrollArea *>(widget);
    if (!area && widget) area = widget->findChild<QAbstractScrollArea *>();
    if (!area) fail("field " + std::to_string(id) + " has no scroll area");
    return area;
}

// One notch of a mouse wheel, down, over the middle of the field.
void wheelDown(int id) {
    QWidget *view = fieldView(id)->viewport();
    QPointF at(view->width() / 2.0, view->height() / 2.0);
    QWheelEvent wheel(at, view->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view, &wheel);
}

void mouse(QWidget *view, QEvent::Type type, QPointF at, Qt::MouseButton button,
           Qt::MouseButtons held) {
    QMouseEvent event(type, at, view->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(view, &event);
}

// The left button pressed near the field's top left corner, moved to its bottom right, released.
void dragAcross(int id) {
    QWidget *view = fieldView(id)->viewport();
    QPointF from(3, 3), to(view->width() - 3, view->height() - 3);
    mouse(view, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    mouse(view, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    mouse(view, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}

int scrollPosition(int id) { return fieldView(id)->verticalScrollBar()->value(); }

std::pair<long, long> selection(int id) {
    DWORD from = 0, to = 0;
    SendMessageA(panelItem(id), EM_GETSEL, WPARAM(&from), LPARAM(&to));
    return {long(from), long(to)};
}

// ---- the bench ---------------------------------------------------------------------------------

struct Step {
    const char *name;           // null for an untimed step of the set-up
    std::function<void()> act;  // run in the idle hook: the simulated user's action
    std::function<void()> raw;  // the same number work with GMP alone; null where there is none
};

struct Row {
    std::vector<double> program, raw;
    long peak = 0;  // the largest rise of the peak over the size before the step, bytes
};

struct Bench {
    size_t digits = 0;
    std::vector<Step> steps;
    std::vector<Row> rows;
    size_t next = 0;
    int round = 0;
    int rounds = 7;
    Clock::time_point started;
    long before = 0;
    bool waiting = false;
    // Instruction counts are the same in every round, so under callgrind one round is enough.
    bool counting = false;
    int firstCounted() const { return counting && rounds == 1 ? 0 : 1; }
};

// Ends a callgrind dump named "program|digits|step" or "raw|digits|step"; the counts start again.
void dumpCount(const Bench &bench, const char *side, const char *step) {
    if (!bench.counting) return;
    std::string label = std::string(side) + "|" + std::to_string(bench.digits) + "|" + step;
    CALLGRIND_DUMP_STATS_AT(label.c_str());
}

bool counted(const Bench &bench, const Step &step) {
    return step.name && bench.round >= bench.firstCounted();
}

// Raw GMP runs beside the program's step: after it in even rounds and before it in odd ones, so
// that neither side always inherits the other's caches and clock speed.
bool rawFirst(const Bench &bench) { return bench.round % 2 == 1; }

void runRaw(Bench &bench, const Step &step, Row &row) {
    if (bench.counting) CALLGRIND_ZERO_STATS;
    auto start = Clock::now();
    step.raw();
    row.raw.push_back(seconds(Clock::now() - start));
    dumpCount(bench, "raw", step.name);
}

void runBench(Bench &bench, int argc, char **argv) {
    bench.rows.assign(bench.steps.size(), {});
    bench.counting = RUNNING_ON_VALGRIND;
    w32::setIdleHook([&bench] {
        if (bench.waiting) {
            double elapsed = seconds(Clock::now() - bench.started);
            bench.waiting = false;
            Step &step = bench.steps[bench.next];
            Row &row = bench.rows[bench.next];
            if (counted(bench, step)) {
                dumpCount(bench, "program", step.name);
                row.program.push_back(elapsed);
                row.peak = std::max(row.peak, peakBytes() - bench.before);
                if (step.raw && !rawFirst(bench)) runRaw(bench, step, row);
            }
            if (++bench.next == bench.steps.size()) {
                bench.next = 0;
                if (++bench.round == bench.rounds) {
                    automation::closeMainWindow();
                    return;
                }
            }
        }
        Step &step = bench.steps[bench.next];
        if (counted(bench, step) && step.raw && rawFirst(bench))
            runRaw(bench, step, bench.rows[bench.next]);
        bench.before = rssBytes();
        resetPeak();
        bench.started = Clock::now();
        bench.waiting = true;
        if (bench.counting) CALLGRIND_ZERO_STATS;
        step.act();
    });
    w32::runProgram(argc, argv);
    w32::setIdleHook(nullptr);
}

void runSize(size_t digits, int rounds, int argc, char **argv) {
    const std::string number = randomDigits(digits, 1234 + unsigned(digits));
    const std::string second = randomDigits(std::max<size_t>(1, digits / 2), 99 + unsigned(digits));
    std::string hexNumber, twice, expectedCaption;
    {
        mpz_t n;
        mpz_init_set_str(n, number.c_str(), 10);
        hexNumber = textOf(n, 16);
        expectedCaption = "first number (" + std::to_string(mpz_sizeinbase(n, 2)) + " bits)";
        mpz_mul_2exp(n, n, 1);
        twice = textOf(n, 10);
        mpz_clear(n);
    }
    long baseline = 0, rest = 0;
    int scrolledFrom = 0;
    Bench bench;
    bench.digits = digits;
    bench.rounds = rounds;
    auto clearField = [](int id) {
        return Step{nullptr, [id] { automation::clearControl(id); }, nullptr};
    };
    auto clickOn = [](int id) {
        return Step{nullptr, [id] { automation::click(id, false); }, nullptr};
    };
    bench.steps = {
        // Each round starts from three empty decimal fields, one action per idle turn.
        clearField(1001),
        clearField(1002),
        clearField(1003),
        clickOn(1110),
        clickOn(1210),
        clickOn(1310),
        {nullptr,
         [&] {
             for (int id : {1001, 1002, 1003})
                 if (textLength(id) != 0)
                     fail("field " + std::to_string(id) + " is not empty at the start of a round");
             for (int id : {1110, 1210, 1310})
                 if (!checked(id))
                     fail("radio " + std::to_string(id) +
                          " is not checked at the start of a round");
             QGuiApplication::clipboard()->clear();
             malloc_trim(0);
             baseline = rssBytes();
         },
         nullptr},
        {nullptr, [&] { setClipboard(number); }, nullptr},
        clickOn(1001),
        {"paste into an empty field", [] { press("V", true); }, [&] { parse(number, 10); }},
        {nullptr,
         [&] {
             if (textLength(1001) != long(digits))
                 fail("the paste left " + std::to_string(textLength(1001)) + " characters");
             if (windowText(1501) != expectedCaption)
                 fail("caption \"" + windowText(1501) + "\" after the paste");
             QGuiApplication::clipboard()->clear();
         },
         nullptr},
        // Blocks glibc keeps after a free (the clipboard's copy) go back first: what counts is held.
        {nullptr,
         [&] {
             malloc_trim(0);
             rest = std::max(rest, rssBytes() - baseline);
         },
         nullptr},
        {"typed digit at the end", [] { press("7"); }, [&] { parse(number + "7", 10); }},
        {"Backspace at the end", [] { press("Backspace"); }, [&] { parse(number, 10); }},
        {"caret move (Left)", [] { press("Left"); }, nullptr},
        {nullptr, [] { press("Home", true); }, nullptr},
        {"Page Down", [] { press("PageDown"); }, nullptr},
        {"Ctrl+A", [] { press("A", true); }, nullptr},
        {nullptr, [] { press("Home", true); }, nullptr},
        {nullptr, [&] { scrolledFrom = scrollPosition(1001); }, nullptr},
        {"wheel scroll (one notch)", [] { wheelDown(1001); }, nullptr},
        {nullptr,
         [&] {
             if (scrollPosition(1001) <= scrolledFrom) fail("the wheel did not scroll the field");
         },
         nullptr},
        {"mouse drag selection", [] { dragAcross(1001); }, nullptr},
        {nullptr,
         [&] {
             auto [from, to] = selection(1001);
             if (to <= from) fail("the drag selected nothing");
         },
         nullptr},
        {"radix switch dec to hex", [] { automation::click(1116, false); },
         [&] { convert(number, 10, 16); }},
        {"radix switch hex to dec", [] { automation::click(1110, false); },
         [&] { convert(hexNumber, 16, 10); }},
        {nullptr,
         [&] {
             if (windowText(1001) != number)
                 fail("the radix switches did not give the number back");
             setClipboard(second);
         },
         nullptr},
        clickOn(1002),
        {nullptr, [] { press("V", true); }, nullptr},
        {nullptr, [] { QGuiApplication::clipboard()->clear(); }, nullptr},
        {"multiply", [] { automation::click(2012, false); },
         [&] { operate(number, second, mpz_mul); }},
        {"divide", [] { automation::click(2013, false); },
         [&] { operate(number, second, mpz_tdiv_q); }},
        {"lshift1", [] { automation::click(1029, false); }, [&] { shiftLeft(number, 1); }},
        clickOn(1038),  // "shift to n bits": the dialog opens
        {nullptr, [] { automation::pasteInto(1003, "65535"); }, nullptr},
        {"shift by 65535", [] { automation::click(IDOK, false); },
         [&] { shiftLeft(twice, 65535); }},
        {nullptr,
         [] {
             if (automation::activeWindow().kind != automation::ActiveWindow::Kind::Panel)
                 fail("the shift dialog stayed open");
             QGuiApplication::clipboard()->clear();
         },
         nullptr},
    };
    runBench(bench, argc, argv);
    for (size_t i = 0; i < bench.steps.size(); ++i) {
        const Step &step = bench.steps[i];
        if (!step.name) continue;
        const Row &row = bench.rows[i];
        double program = median(row.program);
        double raw = median(row.raw);
        double goal = step.raw ? 1.10 * raw + 0.016 : 0.016;
        char label[80];
        std::snprintf(label, sizeof label, "%zu digits: %s", digits, step.name);
        if (step.raw)
            std::printf("%-44s %10.4f %10.4f %7.2f %7.2f %9.4f %-6s %7.2f\n", label, program, raw,
                        raw > 0 ? program / raw : 0.0, pairedRatio(row.program, row.raw), goal,
                        meetsGoal(row.program, row.raw) ? "ok" : "MISSED",
                        double(row.peak) / double(digits));
        else
            std::printf("%-44s %10.4f %10s %7s %7s %9.4f %-6s %7.2f\n", label, program, "-", "-",
                        "-", goal, meetsGoal(row.program, row.raw) ? "ok" : "MISSED",
                        double(row.peak) / double(digits));
    }
    std::printf("%zu digits: field at rest after the paste: %.2f bytes per digit\n", digits,
                double(rest) / double(digits));
    std::fflush(stdout);
}

// One paste of a very long number: the caption, a radix switch there and back, the memory.
void runHuge(size_t digits, int argc, char **argv) {
    const std::string number = randomDigits(digits, 4321);
    std::string expectedCaption;
    {
        mpz_t n;
        mpz_init_set_str(n, number.c_str(), 10);
        expectedCaption = "first number (" + std::to_string(mpz_sizeinbase(n, 2)) + " bits)";
        mpz_clear(n);
    }
    long baseline = 0;
    std::vector<std::string> report;
    auto note = [&report](const char *what, double s, long peak, size_t digits) {
        char line[160];
        std::snprintf(line, sizeof line, "%zu digits: %-28s %9.3f s, peak %+.2f bytes per digit",
                      digits, what, s, double(peak) / double(digits));
        report.push_back(line);
    };
    Bench bench;
    bench.rounds = 2;  // the second round only closes the window
    bool done = false;
    bench.steps = {
        {nullptr,
         [&] {
             if (done) return;
             automation::click(1110, false);
         },
         nullptr},
        {nullptr,
         [&] {
             if (done) return;
             baseline = rssBytes();
             setClipboard(number);
         },
         nullptr},
        {nullptr,
         [&] {
             if (done) return;
             automation::click(1001, false);
         },
         nullptr},
    };
    Clock::time_point start;
    auto timed = [&](const char *what, std::function<void()> act, std::function<void()> check) {
        bench.steps.push_back({nullptr,
                               [&, act] {
                                   if (done) return;
                                   resetPeak();
                                   start = Clock::now();
                                   act();
                               },
                               nullptr});
        bench.steps.push_back({nullptr,
                               [&, what, check] {
                                   if (done) return;
                                   note(what, seconds(Clock::now() - start), peakBytes() - baseline,
                                        digits);
                                   check();
                               },
                               nullptr});
    };
    timed(
        "paste", [] { press("V", true); },
        [&] {
            if (textLength(1001) != long(digits))
                fail("the paste left " + std::to_string(textLength(1001)) + " characters");
            if (windowText(1501) != expectedCaption)
                fail("caption \"" + windowText(1501) + "\", not \"" + expectedCaption + "\"");
            report.push_back("caption right: " + expectedCaption);
            QGuiApplication::clipboard()->clear();
        });
    timed(
        "radix switch dec to hex", [] { automation::click(1116, false); },
        [&] {
            if (windowText(1501) != expectedCaption) fail("caption changed by the switch to hex");
        });
    timed(
        "radix switch hex to dec", [] { automation::click(1110, false); },
        [&] {
            if (windowText(1001) != number) fail("the radix switches did not give the number back");
            report.push_back("radix switch there and back gives the same digits");
            char line[120];
            std::snprintf(line, sizeof line, "at rest: %.2f bytes per digit above the start",
                          double(rssBytes() - baseline) / double(digits));
            report.push_back(line);
            done = true;
        });
    runBench(bench, argc, argv);
    for (const std::string &line : report) std::printf("%s\n", line.c_str());
}

size_t parseCount(const char *text) { return size_t(std::llround(std::strtod(text, nullptr))); }

}  // namespace

int main(int argc, char **argv) {
    std::vector<size_t> sizes = {10000, 100000, 1000000, 10000000};
    int rounds = 7;
    size_t huge = 0;
    for (int i = 1; i + 1 < argc; ++i) {
        std::string option = argv[i];
        if (option == "--rounds")
            rounds = std::max(RUNNING_ON_VALGRIND ? 1 : 2, std::atoi(argv[++i]));
        else if (option == "--huge")
            huge = parseCount(argv[++i]);
        else if (option == "--sizes") {
            sizes.clear();
            std::string list = argv[++i];
            for (size_t at = 0; at <= list.size();) {
                size_t comma = list.find(',', at);
                if (comma == std::string::npos) comma = list.size();
                sizes.push_back(parseCount(list.substr(at, comma - at).c_str()));
                at = comma + 1;
            }
        }
    }
    int programArgc = 1;
    if (huge) {
        runHuge(huge, programArgc, argv);
        return 0;
    }
    std::printf("%-44s %10s %10s %7s %7s %9s %-6s %7s\n",
                "step (median of the rounds after the first)", "program s", "raw GMP s", "ratio",
                "paired", "goal s", "", "peak B/d");
    for (size_t digits : sizes) runSize(digits, rounds, programArgc, argv);
    return 0;
}
