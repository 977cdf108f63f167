// The "button" class: push buttons, check boxes, radio buttons and group boxes, with the Win32
// notification rules (one BN_CLICKED per click, state changed before it, auto radio groups).
#include "accessible.h"
#include "ansi.h"
#include "gdi.h"
#include "icons.h"
#include "window.h"
#include "button_widgets.h"
#include "controls.h"

#include <QWidget>

#include <algorithm>

namespace w32 {
namespace {

UINT typeOf(DWORD style) { return style & BS_TYPEMASK; }

bool isPushType(UINT type) { return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON; }

constexpr UINT kUserButton = 8;   // BS_USERBUTTON, obsolete but still a double-click reporter
constexpr UINT kOwnerDraw = 0xB;  // BS_OWNERDRAW
constexpr LRESULT kStatePushed = 0x0004;  // BST_PUSHED
constexpr LRESULT kStateFocus = 0x0008;   // BST_FOCUS

struct ButtonState : ControlState {
    QPointer<QWidget> widget;
    BUTTON_IMAGELIST imageList{};  // as the program gave it, for BCM_GETIMAGELIST
    bool hasImageList = false;
};

ButtonState *stateOf(Window *w) { return dynamic_cast<ButtonState *>(w->control.get()); }

// Types that send BN_DOUBLECLICKED without BS_NOTIFY, as the BN_DBLCLK page lists them.
bool reportsDoubleClicks(DWORD style) {
    UINT type = typeOf(style);
    return (style & BS_NOTIFY) || type == BS_RADIOBUTTON || type == kUserButton ||
           type == kOwnerDraw;
}

// The group of an auto radio button: from the nearest preceding WS_GROUP sibling (or the button
// itself) up to, not including, the next WS_GROUP sibling.
void uncheckGroupSiblings(Window *button) {
    Window *parent = button->parent;
    if (!parent) return;
    const std::vector<Window *> &siblings = parent->children;
    auto self = std::find(siblings.begin(), siblings.end(), button);
    if (self == siblings.end()) return;
    auto first = self;
    while (first != siblings.begin() && !((*first)->style & WS_GROUP)) --first;
    auto last = self + 1;
    while (last != siblings.end() && !((*last)->style & WS_GROUP)) ++last;
    // Copy the handles first: a handler of BM_SETCHECK could destroy a sibling.
    std::vector<HWND> handles;
    for (auto it = first; it != last; ++it)
        if (*it != button) handles.push_back((*it)->handle);
    for (HWND h : handles) {
        Window *sibling = lookup(h);
        if (!sibling || sibling->destroying) continue;
        if (send(sibling, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON)
            send(sibling, BM_SETCHECK, BST_UNCHECKED, 0);
    }
}

// Runs after Qt has recognised a click (mouse, Space key, BM_CLICK or an accessibility action):
// the automatic state change first, so the parent's BN_CLICKED handler reads the new state.
void onClicked(QWidget *widget) {
    Window *w = fromWidget(widget);
    if (!w || w->destroying) return;
    HWND handle = w->handle;
    UINT type = typeOf(w->style);
    if (auto *check = dynamic_cast<ButtonCheckWidget *>(widget)) {
        if (type == BS_AUTOCHECKBOX) {
            check->setCheckState(check->checkState() == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
        } else if (type == BS_AUTO3STATE) {
            check->setCheckState((check->checkState() + 1) % 3);
        } else if (type == BS_AUTORADIOBUTTON) {
            check->setCheckState(BST_CHECKED);
            uncheckGroupSiblings(w);
        }
    }
    if (Window *still = lookup(handle)) notifyParent(still, BN_CLICKED);
}

QWidget *makeButtonWidget(Window &w, QWidget *parentWidget) {
    auto state = std::make_unique<ButtonState>();
    UINT type = typeOf(w.style);
    QString text = fromAnsi(w.text.c_str());
    QWidget *widget = nullptr;
    if (type == BS_GROUPBOX) {
        auto *group = new ButtonGroupWidget(parentWidget);
        group->setText(text);
        widget = group;
    } else if (isCheckType(type) || isRadioType(type)) {
        auto *check = new ButtonCheckWidget(isRadioType(type), parentWidget);
        check->setText(text);
        check->setTristate(type == BS_3STATE || type == BS_AUTO3STATE);
        Qt::Alignment align = Qt::AlignLeft;
        if ((w.style & BS_CENTER) == BS_CENTER)
            align = Qt::AlignHCenter;
        else if (w.style & BS_RIGHT)
            align = Qt::AlignRight;
        check->setTextAlignment(align);
        QObject::connect(check, &QAbstractButton::clicked, check, [check] { onClicked(check); });
        widget = check;
    } else {
        // Push buttons, and every type this layer does not draw on its own, behave as push buttons.
        auto *push = new ButtonPushWidget(parentWidget);
        push->setText(text);
        push->setDefault(type == BS_DEFPUSHBUTTON);
        QObject::connect(push, &QAbstractButton::clicked, push, [push] { onClicked(push); });
        widget = push;
    }
    widget->setFont(fontOf(w.font));
    state->widget = widget;
    w.control = std::move(state);
    return widget;
}

void setText(Window *w, ButtonState *state) {
    QString text = fromAnsi(w->text.c_str());
    if (auto *button = qobject_cast<QAbstractButton *>(state->widget.data()))
        button->setText(text);
    else if (auto *group = dynamic_cast<ButtonGroupWidget *>(state->widget.data()))
        group->setText(text);
}

LRESULT CALLBACK buttonProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Window *w = lookup(hwnd);
    ButtonState *state = w ? stateOf(w) : nullptr;
    if (!state || !state->widget) return DefWindowProcA(hwnd, msg, wParam, lParam);
    QWidget *widget = state->widget;
    auto *button = qobject_cast<QAbstractButton *>(widget);
    auto *check = dynamic_cast<ButtonCheckWidget *>(widget);
    auto *push = dynamic_cast<ButtonPushWidget *>(widget);
    UINT type = typeOf(w->style);

    switch (msg) {
    case WM_CREATE:
        // A group box stays below the controls drawn over it, whatever the creation order.
        if (type == BS_GROUPBOX) widget->lower();
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    case WM_SETTEXT: {
        std::string before = w->text;
        LRESULT result = DefWindowProcA(hwnd, msg, wParam, lParam);
        if (Window *still = lookup(hwnd)) {
            setText(still, state);
            accessibleTextChanged(still, before);
        }
        return result;
    }
    case WM_GETDLGCODE:
        if (type == BS_GROUPBOX) return DLGC_STATIC;
        if (isRadioType(type)) return DLGC_BUTTON | DLGC_RADIOBUTTON;
        if (isCheckType(type)) return DLGC_BUTTON;
        return DLGC_BUTTON | (type == BS_DEFPUSHBUTTON ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
    case WM_LBUTTONDBLCLK:
        if (type == BS_GROUPBOX) return 0;
        if (reportsDoubleClicks(w->style)) {
            notifyParent(w, BN_DOUBLECLICKED);
            // Only a push button also takes the second press as a press (and clicks on release).
            if (!isPushType(type) || !lookup(hwnd)) return 0;
        }
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    case BM_CLICK:
        if (button) button->click();
        return 0;
    case BM_GETCHECK: return check ? check->checkState() : BST_UNCHECKED;
    case BM_SETCHECK:
        if (check) {
            int value = static_cast<int>(wParam);
            if (value == BST_INDETERMINATE && !check->isTristate()) value = BST_CHECKED;
            check->setCheckState(value == BST_UNCHECKED ? BST_UNCHECKED : value);
        }
        return 0;
    case BM_GETSTATE: {
        LRESULT result = check ? check->checkState() : 0;
        if (button && button->isDown()) result |= kStatePushed;
        if (widget->hasFocus()) result |= kStateFocus;
        return result;
    }
    case BM_SETSTATE:
        if (button) button->setDown(wParam != 0);
        return 0;
    case BM_SETSTYLE: {
        // The dialog manager moves the default look between push buttons with this message.
        UINT newType = static_cast<UINT>(wParam) & BS_TYPEMASK;
        if (push && isPushType(newType)) {
            w->style = (w->style & ~BS_TYPEMASK) | newType;
            push->setDefault(newType == BS_DEFPUSHBUTTON);
            if (LOWORD(lParam)) push->update();
        }
        return 0;
    }
    case BCM_SETIMAGELIST: {
        auto *info = reinterpret_cast<const BUTTON_IMAGELIST *>(lParam);
        if (!info || !push) return FALSE;
        state->imageList = *info;
        state->hasImageList = true;
        // The image is taken now: the program may destroy its list before the button goes.
        QImage image = info->himl ? imageListImage(info->himl, 0) : QImage();
        push->setImage(
            image,
            QMargins(info->margin.left, info->margin.top, info->margin.right, info->margin.bottom),
            info->uAlign);
        return TRUE;
    }
    case BCM_GETIMAGELIST: {
        auto *out = reinterpret_cast<BUTTON_IMAGELIST *>(lParam);
        if (!out || !state->hasImageList) return FALSE;
        *out = state->imageList;
        return TRUE;
    }
    default: return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

}  // namespace

void registerButtonClass() {
    WindowClass cls;
    cls.name = "button";
    cls.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    cls.proc = buttonProc;
    cls.makeWidget = makeButtonWidget;
    registerBuiltinClass(std::move(cls));
}

}  // namespace w32
