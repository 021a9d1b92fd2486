// The drawing helpers in one include.
#pragma once

#include "orvactor/gdix/bitmap_ops.h"
#include "orvactor/gdix/dither_brush.h"
#include "orvactor/gdix/icon_cursor.h"
#include "orvactor/gdix/memory_dc.h"
