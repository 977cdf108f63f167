// What the dialog manager's parts share: dialog creation (dialog.cpp) and keyboard navigation
// (dlgnav.cpp). The program sees none of it.
#pragma once

#include "window.h"

#include <vector>

namespace w32 {

// What the dialog class does with a message its dialog procedure leaves (returns FALSE for).
LRESULT defaultDialogProc(Window *dlg, UINT msg, WPARAM wParam, LPARAM lParam);

// The controls of a dialog in creation order, the children of WS_EX_CONTROLPARENT windows in
// place of the window itself, as the tab, arrow and mnemonic searches walk them.
std::vector<Window *> dialogControls(Window *dlg);

// Visible and enabled by the styles of the control and its parents up to the dialog, so that the
// answers hold while the dialog itself is still hidden (WM_INITDIALOG).
bool visibleWithin(const Window *dlg, const Window *control);
bool enabledWithin(const Window *dlg, const Window *control);

// GetNextDlgTabItem and GetNextDlgGroupItem on records; null when there is no such control.
Window *nextTabItem(Window *dlg, Window *from, bool previous);
Window *nextGroupItem(Window *dlg, Window *from, bool previous);

// Moves the focus as the dialog manager does: the control gets the focus and, if it answers
// DLGC_HASSETSEL (an edit), all its text is selected.
void focusControl(Window *dlg, Window *control);

// The direct child of `dlg` with this identifier, or null.
Window *dialogItem(Window *dlg, int id);

}  // namespace w32
