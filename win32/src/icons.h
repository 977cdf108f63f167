// Icons, cursors and image lists behind their handles (icons.cpp).
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <QIcon>
#include <QImage>
#include <QSize>

namespace w32 {

struct IconRecord;  // behind HICON
QIcon iconOf(HICON icon);
QImage iconImage(HICON icon, int size);
struct ImageListRecord;  // behind HIMAGELIST
QImage imageListImage(HIMAGELIST list, int index);
// The size an icon handle stands for (32 x 32 from LoadIconA, the asked size from LoadImageA); empty
// for a bad handle.
QSize iconSize(HICON icon);
// The shape of a cursor from LoadCursorA; the arrow for anything else.
Qt::CursorShape cursorShapeOf(HCURSOR cursor);
// Live resource icons (stock icons and cursors belong to the system) and image lists.
int liveIconCount();
int liveImageListCount();

}  // namespace w32
