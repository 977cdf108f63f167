// The window manager's frame around a top-level window. Windows counts the caption and borders in
// a window's rectangle from its creation on; an X window manager adds its frame only when it maps
// the window, so before that the layer asks it what the frame will be (_NET_REQUEST_FRAME_EXTENTS).
#include "window.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace w32 {
namespace {

xcb_atom_t atom(xcb_connection_t *c, const char *name) {
    xcb_intern_atom_reply_t *reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr);
    xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return result;
}

// The 32-bit values of a window property, as many as it has up to `count`.
std::vector<uint32_t> cardinals(xcb_connection_t *c, xcb_window_t window, xcb_atom_t property,
                                xcb_atom_t type, uint32_t count) {
    std::vector<uint32_t> values;
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, property, type, 0, count), nullptr);
    if (reply && reply->format == 32) {
        auto *data = static_cast<const uint32_t *>(xcb_get_property_value(reply));
        values.assign(data, data + xcb_get_property_value_length(reply) / 4);
    }
    free(reply);
    return values;
}

bool managerAnswersRequests(xcb_connection_t *c, xcb_window_t root, xcb_atom_t request) {
    for (uint32_t supported : cardinals(c, root, atom(c, "_NET_SUPPORTED"), XCB_ATOM_ATOM, 4096))
        if (supported == request) return true;
    return false;
}

}  // namespace

QMargins requestFrameMargins(QWidget *top) {
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t *c = x11 ? x11->connection() : nullptr;
    if (!c || !top || !top->isWindow()) return {};
    xcb_window_t window = xcb_window_t(top->winId());  // the native window with its hints set
    xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    xcb_atom_t request = atom(c, "_NET_REQUEST_FRAME_EXTENTS");
    xcb_atom_t extents = atom(c, "_NET_FRAME_EXTENTS");
    if (!screen || request == XCB_ATOM_NONE || !managerAnswersRequests(c, screen->root, request))
        return {};

    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = request;
    xcb_send_event(c, 0, screen->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&message));
    xcb_flush(c);
    // The manager answers at once; a manager that never does costs at most a fifth of a second.
    for (int attempt = 0; attempt < 40; ++attempt) {
        std::vector<uint32_t> v = cardinals(c, window, extents, XCB_ATOM_CARDINAL, 4);
        if (v.size() == 4)
            return QMargins(int(v[0]), int(v[2]), int(v[1]), int(v[3]));  // left right top bottom
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return {};
}

}  // namespace w32
