// A library holding only resources, for LoadBitmap, LoadIcon and LoadCursor.
#include "platform/kernel/module_definition.h"

ORV_LIBRARY(TESTICONS, nullptr, nullptr);
