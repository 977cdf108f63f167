// The random session's source of choices: splitmix64, so that one seed gives the same session on
// every platform and library version (the standard distributions are not fixed that far).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace monkey {

class Prng {
public:
    explicit Prng(uint64_t seed) : state_(seed) {}

    uint64_t next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // 0 .. n-1 for n > 0 (0 for n == 0).
    uint64_t below(uint64_t n) { return n == 0 ? 0 : next() % n; }
    // lo .. hi, both included.
    long between(long lo, long hi) { return lo + long(below(uint64_t(hi - lo) + 1)); }
    bool percent(int p) { return below(100) < uint64_t(p); }
    bool oneIn(uint64_t n) { return n != 0 && below(n) == 0; }
    double fraction() { return double(next() >> 11) / double(1ull << 53); }
    template <class T>
    const T &pick(const std::vector<T> &items) {
        return items[std::size_t(below(items.size()))];
    }
    // An index chosen with the given weights (at least one above zero).
    std::size_t weighted(const std::vector<int> &weights) {
        long total = 0;
        for (int w : weights) total += w;
        long r = long(below(uint64_t(total)));
        for (std::size_t i = 0; i < weights.size(); ++i) {
            if (r < weights[i]) return i;
            r -= weights[i];
        }
        return weights.size() - 1;
    }

private:
    uint64_t state_;
};

}  // namespace monkey
