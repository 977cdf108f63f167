// The window manager's frame around a top-level window, asked for before the window is mapped.
#pragma once

#include <QMargins>
#include <QWidget>

namespace w32 {

// The frame the window manager will put around a top-level widget that it has not mapped yet, as
// it answers when asked (wm_frame.cpp); no margins where there is no such manager.
QMargins requestFrameMargins(QWidget *top);

}  // namespace w32
