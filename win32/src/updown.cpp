// The "msctls_updown32" class: two arrow buttons that step a position within a range and, with
// UDS_SETBUDDYINT, show it in a buddy window's text and read it back from there.
#include <commctrl.h>
#include "controls.h"
#include "timer.h"
#include "window.h"
#include "win32_values.h"

#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QWidget>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <optional>
#include <string>

namespace w32 {
namespace {

constexpr WORD kThumbPosition = 4;  // SB_THUMBPOSITION
constexpr WORD kEndScroll = 8;      // SB_ENDSCROLL
// The separator written between groups of three digits. Windows takes the user locale's; this
// layer is deterministic and always writes the en-US one.
constexpr char kThousands = ',';

// Holding an arrow repeats its step: first after kRepeatDelayMs, then every kRepeatIntervalMs, by
// the increment of the documented default acceleration (1, then 5 after two seconds, then 20 after
// five). While the pointer is off the held arrow, the steps pause.
constexpr UINT_PTR kRepeatTimer = 1;
constexpr int kRepeatDelayMs = 400;
constexpr int kRepeatIntervalMs = 100;

int incrementAfter(qint64 heldMs) { return heldMs < 2000 ? 1 : heldMs < 5000 ? 5 : 20; }

void onPress(QWidget *widget, int direction);
void onRelease(QWidget *widget);

// The arrows. Which half was pressed decides the direction: +1 toward the maximum (the upper or
// right arrow), -1 toward the minimum.
class UpDownWidget : public QWidget {
public:
    UpDownWidget(bool horizontal, QWidget *parent) : QWidget(parent), horizontal_(horizontal) {
        setFocusPolicy(Qt::NoFocus);
    }
    // The arrow held down with the pointer on it, 0 when none.
    int heldArrow() const { return over_ ? pressed_ : 0; }

protected:
    void mousePressEvent(QMouseEvent *event) override {
        if (event->button() != Qt::LeftButton) return;
        pressed_ = arrowAt(event->position().toPoint());
        over_ = true;
        update();
        onPress(this, pressed_);
    }
    void mouseMoveEvent(QMouseEvent *event) override {
        if (pressed_ == 0) return;
        bool over = arrowAt(event->position().toPoint()) == pressed_;
        if (over != over_) update();
        over_ = over;
    }
    void mouseReleaseEvent(QMouseEvent *event) override {
        if (event->button() == Qt::LeftButton) letGo();
    }
    // A press whose release will not come here (the window was hidden or lost the activation)
    // ends as a release would.
    void hideEvent(QHideEvent *) override { letGo(); }
    void changeEvent(QEvent *event) override {
        if (event->type() == QEvent::ActivationChange && !isActiveWindow()) letGo();
        QWidget::changeEvent(event);
    }
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        QRect first, second;  // the minimum's arrow, the maximum's arrow
        if (horizontal_) {
            first = QRect(0, 0, width() / 2, height());
            second = QRect(width() / 2, 0, width() - width() / 2, height());
        } else {
            second = QRect(0, 0, width(), height() / 2);
            first = QRect(0, height() / 2, width(), height() - height() / 2);
        }
        paintArrow(painter, first, -1);
        paintArrow(painter, second, 1);
    }

private:
    void letGo() {
        if (pressed_ == 0) return;
        pressed_ = 0;
        update();
        onRelease(this);
    }
    int arrowAt(QPoint at) const {
        if (!rect().contains(at)) return 0;
        return horizontal_ ? (at.x() < width() / 2 ? -1 : 1) : (at.y() < height() / 2 ? 1 : -1);
    }
    void paintArrow(QPainter &painter, const QRect &area, int direction) {
        QStyleOptionButton button;
        button.initFrom(this);
        button.rect = area;
        button.state |= heldArrow() == direction ? QStyle::State_Sunken : QStyle::State_Raised;
        style()->drawPrimitive(QStyle::PE_PanelButtonCommand, &button, &painter, this);
        QStyleOption arrow = button;
        arrow.rect = area.adjusted(2, 1, -2, -1);
        QStyle::PrimitiveElement element =
            horizontal_
                ? (direction > 0 ? QStyle::PE_IndicatorArrowRight : QStyle::PE_IndicatorArrowLeft)
                : (direction > 0 ? QStyle::PE_IndicatorArrowUp : QStyle::PE_IndicatorArrowDown);
        style()->drawPrimitive(element, &arrow, &painter, this);
    }

    bool horizontal_;
    int pressed_ = 0;
    bool over_ = false;
};

struct UpDownState : ControlState {
    QPointer<UpDownWidget> widget;
    HWND buddy = nullptr;
    int lower = 100;  // the documented default range runs from 100 down to 0
    int upper = 0;
    int position = 0;    // the last valid position
    QElapsedTimer held;  // since the arrow was pressed
};

UpDownState *stateOf(Window *w) { return dynamic_cast<UpDownState *>(w->control.get()); }

int clampToRange(const UpDownState *s, int64_t value) {
    int64_t lo = std::min(s->lower, s->upper), hi = std::max(s->lower, s->upper);
    return static_cast<int>(std::clamp(value, lo, hi));
}

std::string formatPosition(int value, bool thousands) {
    std::string digits = std::to_string(value < 0 ? -static_cast<int64_t>(value) : value);
    std::string out = value < 0 ? "-" : "";
    for (size_t i = 0; i < digits.size(); ++i) {
        if (thousands && i > 0 && (digits.size() - i) % 3 == 0) out += kThousands;
        out += digits[i];
    }
    return out;
}

// A decimal number as this control writes it, with surrounding spaces and thousands separators
// allowed; nothing else.
std::optional<int64_t> parsePosition(const std::string &text) {
    size_t begin = 0, end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
    bool negative = false;
    if (begin < end && (text[begin] == '-' || text[begin] == '+')) negative = text[begin++] == '-';
    int64_t value = 0;
    int digits = 0;
    for (size_t i = begin; i < end; ++i) {
        char c = text[i];
        if (c == kThousands && digits > 0) continue;
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
        if (value > (int64_t(1) << 32)) return std::nullopt;  // far outside any 32-bit range
        ++digits;
    }
    if (digits == 0) return std::nullopt;
    return negative ? -value : value;
}

Window *buddyOf(const UpDownState *s) { return s->buddy ? lookup(s->buddy) : nullptr; }

bool isEdit(const Window *w) { return w && w->cls && w->cls == findClass("edit"); }

void writeBuddy(Window *w, UpDownState *s) {
    if (!(w->style & UDS_SETBUDDYINT)) return;
    Window *buddy = buddyOf(s);
    if (!buddy) return;
    std::string text = formatPosition(s->position, !(w->style & UDS_NOTHOUSANDS));
    send(buddy, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

// UDM_GETPOS32: the buddy's text, when it holds a number within the range, becomes the position.
bool readBuddy(Window *w, UpDownState *s) {
    Window *buddy = buddyOf(s);
    if (!buddy) return false;
    if (!(w->style & UDS_SETBUDDYINT)) return true;
    auto length = send(buddy, WM_GETTEXTLENGTH, 0, 0);
    if (length < 0) return false;
    std::string text(static_cast<size_t>(length) + 1, '\0');
    auto got = send(buddy, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(std::clamp<LRESULT>(got, 0, length)));
    std::optional<int64_t> value = parsePosition(text);
    if (!value || *value != clampToRange(s, *value)) return false;
    s->position = static_cast<int>(*value);
    return true;
}

void notifyScroll(Window *w, WORD code, int position) {
    if (!w->parent) return;
    UINT msg = (w->style & UDS_HORZ) ? WM_HSCROLL : WM_VSCROLL;
    send(w->parent, msg, MAKEWPARAM(code, static_cast<WORD>(position)),
         reinterpret_cast<LPARAM>(w->handle));
}

// One step of `increment` toward the maximum (+1) or the minimum (-1), stopping at the ends
// unless UDS_WRAP.
void step(Window *w, UpDownState *s, int direction, int increment = 1) {
    HWND self = w->handle;
    readBuddy(w, s);
    int64_t lo = std::min(s->lower, s->upper), hi = std::max(s->lower, s->upper);
    int64_t next =
        int64_t(s->position) + int64_t(increment) * (s->upper >= s->lower ? direction : -direction);
    if (next > hi) next = (w->style & UDS_WRAP) ? lo : hi;
    if (next < lo) next = (w->style & UDS_WRAP) ? hi : lo;
    s->position = static_cast<int>(next);
    writeBuddy(w, s);
    if (Window *still = lookup(self)) notifyScroll(still, kThumbPosition, s->position);
}

bool arrowKey(HWND self, WPARAM key) {
    Window *w = lookup(self);
    UpDownState *s = w ? stateOf(w) : nullptr;
    if (!s || (key != VK_UP && key != VK_DOWN)) return false;
    step(w, s, key == VK_UP ? 1 : -1);
    return true;
}

// Places the up-down against the buddy's edge, taking the buddy's top and height; the buddy gives
// up the up-down's width. Done once, when the buddy is attached.
void alignToBuddy(Window *w, Window *buddy) {
    if (!(w->style & (UDS_ALIGNRIGHT | UDS_ALIGNLEFT)) || !buddy->parent || !w->parent) return;
    QRect b = windowRect(buddy).translated(-clientOrigin(buddy->parent));
    QPoint offset = clientOrigin(buddy->parent) - clientOrigin(w->parent);
    int width = std::min(windowRect(w).width(), b.width());
    int x = b.left();
    if (w->style & UDS_ALIGNRIGHT) {
        x = b.left() + b.width() - width;
        SetWindowPos(buddy->handle, nullptr, b.left(), b.top(), b.width() - width, b.height(),
                     SWP_NOZORDER | SWP_NOACTIVATE);
    } else {
        SetWindowPos(buddy->handle, nullptr, b.left() + width, b.top(), b.width() - width,
                     b.height(), SWP_NOZORDER | SWP_NOACTIVATE);
    }
    SetWindowPos(w->handle, nullptr, x + offset.x(), b.top() + offset.y(), width, b.height(),
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

HWND attachBuddy(Window *w, UpDownState *s, HWND buddyHandle) {
    HWND old = s->buddy;
    Window *oldBuddy = buddyOf(s);
    if (oldBuddy && (w->style & UDS_ARROWKEYS)) setEditKeyHook(oldBuddy, {});
    Window *buddy = buddyHandle ? lookup(buddyHandle) : nullptr;
    s->buddy = buddy ? buddy->handle : nullptr;
    if (!buddy) return old;
    // Attaching the same buddy again must not shrink it a second time.
    if (buddyHandle != old) alignToBuddy(w, buddy);
    if ((w->style & UDS_ARROWKEYS) && isEdit(buddy)) {
        HWND self = w->handle;
        setEditKeyHook(buddy, [self](WPARAM key) { return arrowKey(self, key); });
    }
    return old;
}

void onPress(QWidget *widget, int direction) {
    Window *w = fromWidget(widget);
    UpDownState *s = w ? stateOf(w) : nullptr;
    if (!s) return;
    HWND self = w->handle;
    if (Window *buddy = buddyOf(s); buddy && isEdit(buddy)) setFocusTo(buddy);
    w = lookup(self);
    if (!w || !(s = stateOf(w))) return;
    s->held.start();
    setTimer(self, kRepeatTimer, kRepeatDelayMs);
    step(w, s, direction);
}

void repeatStep(Window *w, UpDownState *s) {
    HWND self = w->handle;
    int arrow = s->widget ? s->widget->heldArrow() : 0;
    setTimer(self, kRepeatTimer, kRepeatIntervalMs);
    if (arrow != 0) step(w, s, arrow, incrementAfter(s->held.elapsed()));
}

void onRelease(QWidget *widget) {
    Window *w = fromWidget(widget);
    UpDownState *s = w ? stateOf(w) : nullptr;
    if (!s) return;
    HWND self = w->handle;
    killTimer(self, kRepeatTimer);
    notifyScroll(w, kEndScroll, s->position);
    if (!(w = lookup(self)) || !(s = stateOf(w))) return;
    if (Window *buddy = buddyOf(s); buddy && isEdit(buddy)) send(buddy, EM_SETSEL, 0, -1);
}

QWidget *makeUpDownWidget(Window &w, QWidget *parentWidget) {
    auto *widget = new UpDownWidget(w.style & UDS_HORZ, parentWidget);
    auto state = std::make_unique<UpDownState>();
    state->widget = widget;
    w.control = std::move(state);
    return widget;
}

LRESULT CALLBACK upDownProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Window *w = lookup(hwnd);
    UpDownState *s = w ? stateOf(w) : nullptr;
    if (!s) return DefWindowProcA(hwnd, msg, wParam, lParam);
    switch (msg) {
    case WM_CREATE: {
        LRESULT result = DefWindowProcA(hwnd, msg, wParam, lParam);
        // UDS_AUTOBUDDY: the sibling created just before, the previous window in the z-order.
        if ((w = lookup(hwnd)) && (w->style & UDS_AUTOBUDDY) && w->parent) {
            const std::vector<Window *> &siblings = w->parent->children;
            auto self = std::find(siblings.begin(), siblings.end(), w);
            Window *previous = nullptr;
            if (self != siblings.end() && self != siblings.begin())
                previous = *(self - 1);
            else if (self == siblings.end() && !siblings.empty())
                previous = siblings.back();
            if (previous) attachBuddy(w, s, previous->handle);
        }
        return result;
    }
    case WM_DESTROY:
        if (Window *buddy = buddyOf(s); buddy && (w->style & UDS_ARROWKEYS))
            setEditKeyHook(buddy, {});
        s->buddy = nullptr;
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    case UDM_SETBUDDY:
        return reinterpret_cast<LRESULT>(attachBuddy(w, s, reinterpret_cast<HWND>(wParam)));
    case UDM_GETBUDDY: return reinterpret_cast<LRESULT>(buddyOf(s) ? s->buddy : nullptr);
    case UDM_SETRANGE32:
        // The position keeps its value until the next set or step.
        s->lower = static_cast<int>(static_cast<LONG>(wParam));
        s->upper = static_cast<int>(static_cast<LONG>(lParam));
        return 0;
    case UDM_GETRANGE32:
        if (wParam) *reinterpret_cast<int *>(wParam) = s->lower;
        if (lParam) *reinterpret_cast<int *>(lParam) = s->upper;
        return 0;
    case UDM_SETRANGE:  // LOWORD the maximum, HIWORD the minimum, both 16-bit signed
        s->upper = static_cast<short>(LOWORD(lParam));
        s->lower = static_cast<short>(HIWORD(lParam));
        return 0;
    case UDM_GETRANGE: return MAKELONG(static_cast<WORD>(s->upper), static_cast<WORD>(s->lower));
    case UDM_SETPOS32:
    case UDM_SETPOS: {
        int old = s->position;
        int64_t wanted = msg == UDM_SETPOS32 ? static_cast<int64_t>(static_cast<LONG>(lParam))
                                             : static_cast<short>(LOWORD(lParam));
        s->position = clampToRange(s, wanted);
        writeBuddy(w, s);
        return old;
    }
    case UDM_GETPOS32: {
        bool ok = readBuddy(w, s);
        if (lParam) *reinterpret_cast<BOOL *>(lParam) = ok ? FALSE : TRUE;
        return s->position;
    }
    case UDM_GETPOS: {
        bool ok = readBuddy(w, s);
        return MAKELONG(static_cast<WORD>(s->position), ok ? 0 : 1);
    }
    case WM_TIMER:
        if (wParam == kRepeatTimer) repeatStep(w, s);
        return 0;
    case WM_GETDLGCODE: return 0;
    default: return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

}  // namespace

void registerUpDownClass() {
    WindowClass cls;
    cls.name = UPDOWN_CLASSA;
    cls.style = CS_HREDRAW | CS_VREDRAW;
    cls.proc = upDownProc;
    cls.makeWidget = makeUpDownWidget;
    registerBuiltinClass(std::move(cls));
}

}  // namespace w32
