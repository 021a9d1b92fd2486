// The class library with its window classes in one include: afx.h (objects, strings,
// collections, files, archives, exceptions) and the classes over the window manager and GDI.
#pragma once

#include "platform/classlib/afx.h"
#include "platform/classlib/bitmap_button.h"
#include "platform/classlib/ctrl.h"
#include "platform/classlib/dc.h"
#include "platform/classlib/dialog.h"
#include "platform/classlib/frame.h"
#include "platform/classlib/gdiobj.h"
#include "platform/classlib/menu.h"
#include "platform/classlib/propsheet.h"
#include "platform/classlib/geometry.h"
#include "platform/classlib/msgmap.h"
#include "platform/classlib/winapp.h"
#include "platform/classlib/wnd.h"
