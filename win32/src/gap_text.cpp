// The gap buffer and its line-break index: one allocation grown with realloc (large blocks move by
// remapping, not copying), searches through memchr, which glibc vectorises.
#include "gap_text.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace w32 {
namespace {

// The spare room grows with the text, so that repeated insertions seldom reallocate: a text of
// 80000 bytes gets 10000 spare, while anything up to 32768 bytes gets the minimum of 4096.
std::ptrdiff_t slackFor(std::ptrdiff_t size) { return std::max<std::ptrdiff_t>(4096, size / 8); }

// `base` is the text position of the first byte scanned, so the offsets found become positions in
// the whole text. They are appended in ascending order, which the binary searches over the index
// depend on.
void appendBreaks(const char *text, std::ptrdiff_t length, std::ptrdiff_t base,
                  std::vector<std::ptrdiff_t> &out) {
    const char *end = text + length;
    for (const char *p = text; p < end;) {
        const void *hit = std::memchr(p, '\n', size_t(end - p));
        if (!hit) break;
        const char *lf = static_cast<const char *>(hit);
        out.push_back(base + (lf - text));
        p = lf + 1;
    }
}

// First space or tab in [p, p + n), or null.
const char *firstBlank(const char *p, std::ptrdiff_t n) {
    if (n <= 0) return nullptr;
    auto *space = static_cast<const char *>(std::memchr(p, ' ', size_t(n)));
    // The tab is looked for only in front of the space already found, so a tab that turns up is
    // the earlier of the two.
    auto *tab = static_cast<const char *>(std::memchr(p, '\t', size_t(space ? space - p : n)));
    return tab ? tab : space;
}

// Mirror of firstBlank: only the bytes after the last space are searched for a tab, so a tab found
// there is the later one.
const char *lastBlank(const char *p, std::ptrdiff_t n) {
    if (n <= 0) return nullptr;
    auto *space = static_cast<const char *>(memrchr(p, ' ', size_t(n)));
    const char *from = space ? space + 1 : p;
    auto *tab = static_cast<const char *>(memrchr(from, '\t', size_t(p + n - from)));
    return tab ? tab : space;
}

// Makes one pass for each of the two characters. The break on a miss skips the loop's increments,
// so only hits are counted.
std::ptrdiff_t countBlanks(const char *p, std::ptrdiff_t n) {
    std::ptrdiff_t count = 0;
    for (char blank : {' ', '\t'}) {
        const char *end = p + n;
        for (const char *at = p; at < end; ++count, ++at) {
            at = static_cast<const char *>(std::memchr(at, blank, size_t(end - at)));
            if (!at) break;
        }
    }
    return count;
}

// Edits larger than this leave the blanks to be counted when next asked.
constexpr std::ptrdiff_t kCountedEdit = 4096;

}  // namespace

GapText::~GapText() { std::free(buffer_); }

void GapText::assign(std::string_view text) {
    auto n = std::ptrdiff_t(text.size());
    std::ptrdiff_t wanted = n + slackFor(n);
    // A much larger block than needed is given back; one that is too small grows.
    if (capacity_ < n + 1 || capacity_ > 4 * wanted) {
        // The old contents are not needed, so free and malloc avoid the copying a realloc might
        // do. For 100 bytes `wanted` is 4196, and a block above 16784 is exchanged for one of that
        // size.
        std::free(buffer_);
        buffer_ = static_cast<char *>(std::malloc(size_t(wanted)));
        if (!buffer_) throw std::bad_alloc();
        capacity_ = wanted;
    }
    if (n) std::memcpy(buffer_, text.data(), size_t(n));
    gapStart_ = n;
    gapEnd_ = capacity_;
    breaks_.clear();
    appendBreaks(text.data(), n, 0, breaks_);
    blanks_ = -1;
}

// Slides the bytes between the gap and `pos` across to the gap's other side. With the gap at 3..8,
// moving to 10 shifts seven bytes from offset 8 to 3 and leaves the gap at 10..15. memmove is
// needed because the two ranges overlap when the distance exceeds the gap.
void GapText::moveGap(std::ptrdiff_t pos) {
    if (pos == gapStart_) return;
    std::ptrdiff_t gap = gapEnd_ - gapStart_;
    if (pos < gapStart_) {
        std::memmove(buffer_ + pos + gap, buffer_ + pos, size_t(gapStart_ - pos));
    } else {
        std::memmove(buffer_ + gapStart_, buffer_ + gapEnd_, size_t(pos - gapStart_));
    }
    gapStart_ = pos;
    gapEnd_ = pos + gap;
}

void GapText::reserveGap(std::ptrdiff_t needed) {
    std::ptrdiff_t gap = gapEnd_ - gapStart_;
    if (gap >= needed) return;
    std::ptrdiff_t length = size();
    std::ptrdiff_t grown = length + needed + slackFor(length + needed);
    // The bytes after the gap move to the new end; realloc keeps those before it in place.
    std::ptrdiff_t tail = capacity_ - gapEnd_;
    auto *bigger = static_cast<char *>(std::realloc(buffer_, size_t(grown)));
    if (!bigger) throw std::bad_alloc();
    buffer_ = bigger;
    // After the realloc the tail still lies at the old gapEnd_, so that member may change only
    // after this move.
    std::memmove(buffer_ + grown - tail, buffer_ + gapEnd_, size_t(tail));
    gapEnd_ = grown - tail;
    capacity_ = grown;
}

void GapText::shrinkIfSparse() {
    std::ptrdiff_t length = size();
    if (capacity_ <= 65536 || length >= capacity_ / 4) return;
    std::ptrdiff_t smaller = length + slackFor(length);
    std::ptrdiff_t tail = capacity_ - gapEnd_;
    // The tail must move down before the realloc, which cuts off everything past `smaller`.
    std::memmove(buffer_ + smaller - tail, buffer_ + gapEnd_, size_t(tail));
    // If realloc fails, the old block stays valid and is merely larger than the capacity recorded
    // below.
    if (auto *p = static_cast<char *>(std::realloc(buffer_, size_t(smaller)))) buffer_ = p;
    gapEnd_ = smaller - tail;
    capacity_ = smaller;
}

void GapText::replace(std::ptrdiff_t pos, std::ptrdiff_t count, std::string_view with) {
    // Out-of-range arguments are clamped, so a position past the end appends and an excessive
    // count stops at the end of the text.
    pos = std::clamp<std::ptrdiff_t>(pos, 0, size());
    count = std::clamp<std::ptrdiff_t>(count, 0, size() - pos);
    auto added = std::ptrdiff_t(with.size());
    if (!buffer_) {
        capacity_ = added + slackFor(added);
        buffer_ = static_cast<char *>(std::malloc(size_t(capacity_)));
        if (!buffer_) throw std::bad_alloc();
        gapEnd_ = capacity_;
    }
    moveGap(pos);
    // With the gap at `pos`, the bytes to be replaced start at gapEnd_; they must be counted
    // before the gap takes them in.
    if (blanks_ > 0 && count <= kCountedEdit)
        blanks_ -= countBlanks(buffer_ + gapEnd_, count);
    else if (blanks_ != 0)
        blanks_ = -1;  // none to take away when there were none
    if (blanks_ >= 0)
        blanks_ = added <= kCountedEdit ? blanks_ + countBlanks(with.data(), added) : -1;
    gapEnd_ += count;  // the replaced bytes join the gap
    // Runs after the gap has absorbed the replaced bytes, so their room is reused before the block
    // has to grow.
    reserveGap(added);
    if (added) std::memcpy(buffer_ + gapStart_, with.data(), size_t(added));
    gapStart_ += added;

    // The index still holds the old positions here. With breaks 5, 12, 20, replacing 5 bytes at 10
    // by "a\nb" drops 12, shifts 20 by -2 to 18 and inserts 11, giving 5, 11, 18.
    auto first = std::lower_bound(breaks_.begin(), breaks_.end(), pos);
    auto last = std::lower_bound(first, breaks_.end(), pos + count);
    std::ptrdiff_t delta = added - count;
    for (auto it = last; it != breaks_.end(); ++it) *it += delta;
    std::vector<std::ptrdiff_t> inserted;
    appendBreaks(with.data(), added, pos, inserted);
    first = breaks_.erase(first, last);
    breaks_.insert(first, inserted.begin(), inserted.end());
    if (count > added) shrinkIfSparse();
}

// Does no clamping: the range must lie within the text, as slice makes sure before calling.
void GapText::copyOut(std::ptrdiff_t pos, std::ptrdiff_t count, char *out) const {
    if (count <= 0) return;
    if (pos < gapStart_) {
        std::ptrdiff_t before = std::min(count, gapStart_ - pos);
        std::memcpy(out, buffer_ + pos, size_t(before));
        out += before;
        pos += before;
        count -= before;
    }
    if (count > 0) std::memcpy(out, buffer_ + pos + (gapEnd_ - gapStart_), size_t(count));
}

std::string GapText::slice(std::ptrdiff_t pos, std::ptrdiff_t count) const {
    pos = std::clamp<std::ptrdiff_t>(pos, 0, size());
    count = std::clamp<std::ptrdiff_t>(count, 0, size() - pos);
    std::string out(size_t(count), '\0');
    copyOut(pos, count, out.data());
    return out;
}

bool GapText::hasBlanks() const {
    if (blanks_ < 0)
        blanks_ =
            countBlanks(buffer_, gapStart_) + countBlanks(buffer_ + gapEnd_, capacity_ - gapEnd_);
    return blanks_ > 0;
}

std::ptrdiff_t GapText::lineEnd(std::ptrdiff_t line) const {
    if (line >= std::ptrdiff_t(breaks_.size())) return size();
    std::ptrdiff_t lf = breaks_[size_t(line)];
    if (lf > lineStart(line) && at(lf - 1) == '\r') return lf - 1;
    return lf;
}

std::ptrdiff_t GapText::lineOf(std::ptrdiff_t pos) const {
    // Breaks strictly before pos end the lines before pos's line.
    return std::lower_bound(breaks_.begin(), breaks_.end(), pos) - breaks_.begin();
}

// The search is split at the gap because the bytes inside it are stale. Hits behind the gap have
// its width subtracted to become text positions again.
std::ptrdiff_t GapText::findBlankForward(std::ptrdiff_t from, std::ptrdiff_t limit) const {
    if (from < gapStart_) {
        std::ptrdiff_t stop = std::min(limit, gapStart_);
        if (const char *hit = firstBlank(buffer_ + from, stop - from)) return hit - buffer_;
        from = stop;
    }
    if (from >= limit) return limit;
    std::ptrdiff_t gap = gapEnd_ - gapStart_;
    if (const char *hit = firstBlank(buffer_ + from + gap, limit - from))
        return hit - buffer_ - gap;
    return limit;
}

// Searches the part behind the gap first, then the part before it. In "ab cd", going back from 5
// with limit 0 finds the space at 2 and returns 3, the start of "cd".
std::ptrdiff_t GapText::findBlankBackward(std::ptrdiff_t from, std::ptrdiff_t limit) const {
    std::ptrdiff_t gap = gapEnd_ - gapStart_;
    if (from > gapStart_) {
        std::ptrdiff_t stop = std::max(limit, gapStart_);
        if (const char *hit = lastBlank(buffer_ + stop + gap, from - stop))
            return hit - buffer_ - gap + 1;
        from = stop;
    }
    if (from <= limit) return limit;
    if (const char *hit = lastBlank(buffer_ + limit, from - limit)) return hit - buffer_ + 1;
    return limit;
}

}  // namespace w32
