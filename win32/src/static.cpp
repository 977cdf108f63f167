// The "static" class: text labels, icons and frames. Statics never take the focus and, without
// SS_NOTIFY, let the mouse through to what lies below, as Windows' HTTRANSPARENT does.
#include "accessible.h"
#include "ansi.h"
#include "gdi.h"
#include "icons.h"
#include "window.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QWidget>

#include <cstdlib>

namespace w32 {
namespace {

// Implements a built-in window class that shows text, an icon, a filled rectangle or a frame,
// chosen by the type bits of the window style. Registration hands over a widget factory and a
// window procedure. The factory builds the Qt widget and hangs a state record on the window, and
// the procedure finds that record again for each message. Text and icon changes come in as
// messages, pass through the procedure to the widget, and are drawn at its next paint. The
// window's stored text stays the source for labels, while an icon control uses it only to name the
// resource to load.
constexpr UINT kGrayRect = 0x5, kWhiteRect = 0x6, kGrayFrame = 0x8, kWhiteFrame = 0x9;
constexpr UINT kSimple = 0xB, kLeftNoWordWrap = 0xC, kEtchedFrame = 0x12;
constexpr WORD kClicked = 0, kDoubleClicked = 1;  // STN_CLICKED, STN_DBLCLK

// Drops the flag bits above the type: SS_CENTERIMAGE (0x200) combined with SS_CENTER (1) yields 1,
// so flags must be tested on the full style.
UINT typeOf(DWORD style) { return style & SS_TYPEMASK; }

class StaticWidget : public QWidget {
public:
    // The style is copied here and has no setter, so painting and mouse transparency keep
    // following the style the control was created with.
    StaticWidget(DWORD style, QWidget *parent) : QWidget(parent), style_(style) {
        setFocusPolicy(Qt::NoFocus);
        if (!(style & SS_NOTIFY)) setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    void setText(const QString &text) {
        text_ = text;
        update();
    }
    void setImage(const QImage &image) {
        image_ = image;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        // drawRect with a one-pixel pen reaches one pixel past the rectangle's width and height.
        // For a 100x20 widget the box is 99x19, which puts the right and bottom edges on the last
        // visible pixels.
        QRect box = rect().adjusted(0, 0, -1, -1);
        switch (typeOf(style_)) {
        case SS_ICON:
            if (!image_.isNull()) painter.drawImage(QPoint(0, 0), image_);
            return;
        case SS_BLACKRECT: painter.fillRect(rect(), Qt::black); return;
        case kGrayRect: painter.fillRect(rect(), palette().color(QPalette::Mid)); return;
        case kWhiteRect: painter.fillRect(rect(), Qt::white); return;
        case SS_BLACKFRAME:
            painter.setPen(Qt::black);
            painter.drawRect(box);
            return;
        case kGrayFrame:
            painter.setPen(palette().color(QPalette::Mid));
            painter.drawRect(box);
            return;
        case kWhiteFrame:
            painter.setPen(Qt::white);
            painter.drawRect(box);
            return;
        // Two outlines one pixel apart give the groove: on 100x20 the Mid one spans x 0 to 98 and
        // the Light one, painted over it, x 1 to 99.
        case kEtchedFrame:
            painter.setPen(palette().color(QPalette::Mid));
            painter.drawRect(box.adjusted(0, 0, -1, -1));
            painter.setPen(palette().color(QPalette::Light));
            painter.drawRect(box.adjusted(1, 1, 0, 0));
            return;
        default: break;
        }
        int flags = Qt::AlignTop;
        switch (typeOf(style_)) {
        case SS_CENTER: flags |= Qt::AlignHCenter | Qt::TextWordWrap; break;
        case SS_RIGHT: flags |= Qt::AlignRight | Qt::TextWordWrap; break;
        case kSimple:
        case kLeftNoWordWrap: flags |= Qt::AlignLeft; break;
        default: flags |= Qt::AlignLeft | Qt::TextWordWrap; break;
        }
        // A label only one line high keeps its text on that line: with a substitute font a few
        // pixels wider than the original, wrapping would hide everything after the first word.
        if (height() < 2 * fontMetrics().height()) flags &= ~Qt::TextWordWrap;
        // The top flag has to go before the centring one is added, since the two vertical
        // alignments exclude each other.
        if (style_ & SS_CENTERIMAGE) flags = (flags & ~Qt::AlignTop) | Qt::AlignVCenter;
        QStyleOption opt;
        opt.initFrom(this);
        // Without SS_NOPREFIX an ampersand marks the access key, so "&Name" is drawn as "Name",
        // underlined only if the style asks for it. With SS_NOPREFIX the ampersand is drawn as
        // text.
        if (!(style_ & SS_NOPREFIX)) {
            flags |= Qt::TextShowMnemonic;
            if (!style()->styleHint(QStyle::SH_UnderlineShortcut, &opt, this))
                flags |= Qt::TextHideMnemonic;
        }
        style()->drawItemText(&painter, rect(), flags, opt.palette, isEnabled(), text_,
                              QPalette::WindowText);
    }

private:
    DWORD style_;
    QString text_;
    QImage image_;
};

// Lives in the window's control slot. The QPointer turns null when Qt deletes the widget first,
// which staticProc checks before using it.
struct StaticState : ControlState {
    QPointer<StaticWidget> widget;
    HICON icon = nullptr;  // shared (LoadIconA) or the program's: never destroyed here
};

// Gives null when the window carries no control state or that of another class; w itself must not
// be null.
StaticState *stateOf(Window *w) { return dynamic_cast<StaticState *>(w->control.get()); }

QWidget *makeStaticWidget(Window &w, QWidget *parentWidget) {
    auto *widget = new StaticWidget(w.style, parentWidget);
    widget->setFont(fontOf(w.font));
    // An icon control's text is a resource name, so it is kept off the widget; the image follows
    // in WM_CREATE.
    if (typeOf(w.style) != SS_ICON) widget->setText(fromAnsi(w.text.c_str()));
    auto state = std::make_unique<StaticState>();
    state->widget = widget;
    w.control = std::move(state);
    return widget;
}

// Shows `icon`; an icon control takes the icon's size, keeping its position.
HICON setIcon(Window *w, StaticState *state, HICON icon) {
    HICON old = state->icon;
    state->icon = icon;
    int size = GetSystemMetrics(SM_CXICON);
    // A null icon clears the picture but leaves the control at its present size.
    state->widget->setImage(icon ? iconImage(icon, size) : QImage());
    if (icon) {
        SetWindowPos(w->handle, nullptr, 0, 0, size, GetSystemMetrics(SM_CYICON),
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    return old;
}

// The icon named by the window text: "#107" is the integer resource 107, anything else a name.
HICON loadNamedIcon(Window *w, const CREATESTRUCTA *create) {
    HINSTANCE instance = create ? create->hInstance : nullptr;
    if (!w->text.empty()) return LoadIconA(instance, w->text.c_str());
    // An integer resource passed as the window name is a number in a pointer, not readable text,
    // so it is taken from the creation data when the text is empty.
    if (create && create->lpszName && IS_INTRESOURCE(create->lpszName))
        return LoadIconA(instance, create->lpszName);
    return nullptr;
}

LRESULT CALLBACK staticProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Window *w = lookup(hwnd);
    StaticState *state = w ? stateOf(w) : nullptr;
    if (!state || !state->widget) return DefWindowProcA(hwnd, msg, wParam, lParam);
    bool icon = typeOf(w->style) == SS_ICON;
    switch (msg) {
    case WM_CREATE: {
        // The default result is returned whether or not an icon loads, so a missing icon leaves an
        // empty control instead of failing the creation.
        LRESULT result = DefWindowProcA(hwnd, msg, wParam, lParam);
        if (icon) {
            auto *create = reinterpret_cast<const CREATESTRUCTA *>(lParam);
            if (HICON loaded = loadNamedIcon(w, create)) setIcon(w, state, loaded);
        }
        return result;
    }
    case WM_SETTEXT: {
        // Copied first because the default handling overwrites w->text, and the accessibility
        // notice needs the old value.
        std::string before = w->text;
        LRESULT result = DefWindowProcA(hwnd, msg, wParam, lParam);
        // The handle is looked up again after the default handling, so state is touched only if
        // the window still exists. An icon control stores the new text but keeps its picture.
        if (Window *still = lookup(hwnd); still && !icon) {
            state->widget->setText(fromAnsi(still->text.c_str()));
            accessibleTextChanged(still, before);
        }
        return result;
    }
    case WM_GETDLGCODE: return DLGC_STATIC;
    case STM_SETICON:
        return icon ? reinterpret_cast<LRESULT>(setIcon(w, state, reinterpret_cast<HICON>(wParam)))
                    : 0;
    case STM_GETICON: return reinterpret_cast<LRESULT>(state->icon);
    case WM_LBUTTONDOWN:
        if (w->style & SS_NOTIFY) notifyParent(w, kClicked);
        // Passes the handle rather than w, because the parent's handler may have destroyed the
        // control during the notification.
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    case WM_LBUTTONDBLCLK:
        if (w->style & SS_NOTIFY) notifyParent(w, kDoubleClicked);
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    default: return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

}  // namespace

void registerStaticClass() {
    WindowClass cls;
    cls.name = "static";
    // Windows sends WM_LBUTTONDBLCLK only to classes with this style; the double-click
    // notification depends on it.
    cls.style = CS_DBLCLKS;
    cls.proc = staticProc;
    cls.makeWidget = makeStaticWidget;
    registerBuiltinClass(std::move(cls));
}

}  // namespace w32
