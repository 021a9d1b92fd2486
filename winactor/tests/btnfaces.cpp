// A library that carries the bitmap buttons' faces, as the TV, CD and teletext libraries do,
// for the popup window's tests.
#include "platform/kernel/module_definition.h"

ORV_LIBRARY(BTNFACES, nullptr, nullptr);
