// Message boxes: what the one open now shows (msgbox.cpp).
#pragma once

#include <windows.h>

#include <QPointer>

#include <string>

class QMessageBox;

namespace w32 {

// The message box open now, if any (the innermost).
struct MessageBoxState {
    std::string text;
    std::string caption;
    UINT type = 0;
    QPointer<QMessageBox> box;
};
const MessageBoxState *currentMessageBox();

}  // namespace w32
