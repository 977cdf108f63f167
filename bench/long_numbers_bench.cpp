// Long numbers end to end: paste an n-digit decimal number into the first field, switch it to hex
// and back, multiply it by itself, each timed from the simulated user's action until the program
// waits for input again; beside each, raw GMP doing the same conversion or product.
#include "automation.h"
#include "layer.h"

#include <gmp.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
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

std::string randomDigits(size_t n, unsigned seed) {
    std::mt19937 gen(seed);
    std::string s(n, '0');
    for (char &c : s) c = char('0' + gen() % 10);
    s[0] = '9';
    return s;
}

// Raw GMP for the same work as one step of the program.
double rawSeconds(const std::function<void()> &work, int rounds) {
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        auto start = Clock::now();
        work();
        times.push_back(seconds(Clock::now() - start));
    }
    return median(times);
}

void freeText(char *text) {
    void (*freeFunction)(void *, size_t);
    mp_get_memory_functions(nullptr, nullptr, &freeFunction);
    freeFunction(text, std::strlen(text) + 1);
}

// What the program does for a radix switch: read the text in one radix, write it in another.
void convert(const std::string &text, int from, int to) {
    mpz_t t;
    mpz_init(t);
    mpz_set_str(t, text.c_str(), from);
    freeText(mpz_get_str(nullptr, to, t));
    mpz_clear(t);
}

struct Step {
    const char *name;              // null for the untimed set-up of a round
    std::function<void()> act;     // run in the idle hook: the simulated user's action
    std::function<void()> raw;     // the same work with GMP alone
};

struct Bench {
    std::vector<Step> steps;
    std::vector<std::vector<double>> times;
    size_t next = 0;
    int round = 0;
    int rounds = 5;
    Clock::time_point started;
    bool waiting = false;
};

}  // namespace

int main(int argc, char **argv) {
    const std::vector<size_t> sizes = {10000, 100000, 1000000};
    std::printf("%-38s %12s %12s %8s\n", "step (median of 5)", "program s", "raw GMP s", "ratio");
    for (size_t digits : sizes) {
        std::string number = randomDigits(digits, 1234 + unsigned(digits));
        mpz_t n, product;
        mpz_init_set_str(n, number.c_str(), 10);
        mpz_init(product);
        char *hexText = mpz_get_str(nullptr, 16, n);
        std::string hexNumber = hexText;
        freeText(hexText);
        Bench bench;
        bench.steps = {
            {nullptr, [&] {
                 for (int id : {1001, 1002, 1003}) automation::clearControl(id);
                 for (int id : {1110, 1210, 1310}) automation::click(id, false);
             }, nullptr},
            {"paste decimal", [&] { automation::pasteInto(1001, number); },
             [&] { mpz_t t; mpz_init(t); mpz_set_str(t, number.c_str(), 10); mpz_clear(t); }},
            {"switch to hex", [&] { automation::click(1116, false); }, [&] { convert(number, 10, 16); }},
            {"switch back to dec", [&] { automation::click(1110, false); }, [&] { convert(hexNumber, 16, 10); }},
            {"paste second number", [&] { automation::pasteInto(1002, number); },
             [&] { mpz_t t; mpz_init(t); mpz_set_str(t, number.c_str(), 10); mpz_clear(t); }},
            {"multiply", [&] { automation::click(2012, false); },
             [&] {
                 mpz_t a, b;
                 mpz_init_set_str(a, number.c_str(), 10);
                 mpz_init_set_str(b, number.c_str(), 10);
                 mpz_mul(product, a, b);
                 freeText(mpz_get_str(nullptr, 10, product));
                 mpz_clear(b);
                 mpz_clear(a);
             }},
        };
        bench.times.resize(bench.steps.size());
        w32::setIdleHook([&bench] {
            if (bench.waiting) {
                bench.times[bench.next].push_back(seconds(Clock::now() - bench.started));
                bench.waiting = false;
                if (++bench.next == bench.steps.size()) {
                    bench.next = 0;
                    if (++bench.round == bench.rounds) {
                        automation::closeMainWindow();
                        return;
                    }
                }
            }
            bench.started = Clock::now();
            bench.waiting = true;
            bench.steps[bench.next].act();
        });
        w32::runProgram(argc, argv);
        for (size_t i = 0; i < bench.steps.size(); ++i) {
            if (!bench.steps[i].name) continue;
            double program = median(bench.times[i]);
            double raw = rawSeconds(bench.steps[i].raw, 5);
            char label[64];
            std::snprintf(label, sizeof label, "%zu digits: %s", digits, bench.steps[i].name);
            std::printf("%-38s %12.4f %12.4f %8.1f\n", label, program, raw, raw > 0 ? program / raw : 0.0);
        }
        mpz_clear(product);
        mpz_clear(n);
    }
    return 0;
}
