// All of the layer's own headers, for the tests and the automation, which use most of them; the
// program sees windows.h and commctrl.h alone. Each concern has its header beside its source:
//   window.h (window.cpp)       windows, classes, geometry, state, focus
//   queue.h (message.cpp)       posting, modal loops, waking the loop
//   input.h (input.cpp)         user input queued as messages, replays, modal blocking
//   timer.h (timer.cpp)         window timers
//   dialog.h (dialog.cpp, dlgnav.cpp)  dialogs and the dialog manager's keyboard interface
//   dlgtemplate.h               the dialog template reader and dialog units
//   msgbox.h (msgbox.cpp)       message boxes
//   controls.h                  the built-in classes: button, edit, static, up-down, dialog
//   resources.h, icons.h, menu.h, gdi.h   the .res reader, icons and image lists, menus, fonts
//   ansi.h (ansi.cpp)           Windows-1252 text and access keys
//   wm_frame.h                  the window manager's frame, asked for before mapping
//   accessible.h                what assistive technology reads of the windows
//   edit_view.h                 the editor behind an edit window; long_edit_widget.h, gap_text.h and
//                               text_layout.h the one for long multi-line texts
//   button_widgets.h            the Qt widgets of button windows
//   byte_reader.h, handletable.h  reading resource data; handle tables for GDI objects
//   win32_values.h              Windows values the layer needs and the program does not use
//   test_hooks.h                what only tests and the automation may call
//   entry.h (entry.cpp)         the process entry point's call
#pragma once

#include <windows.h>
#include <commctrl.h>

#include "ansi.h"
#include "controls.h"
#include "dialog.h"
#include "entry.h"
#include "gdi.h"
#include "icons.h"
#include "input.h"
#include "menu.h"
#include "msgbox.h"
#include "queue.h"
#include "resources.h"
#include "test_hooks.h"
#include "timer.h"
#include "win32_values.h"
#include "window.h"
#include "wm_frame.h"
