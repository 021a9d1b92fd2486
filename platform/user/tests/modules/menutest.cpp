// A library holding the menus of the menu tests.
#include "platform/kernel/module_definition.h"

ORV_LIBRARY(MENUTEST, nullptr, nullptr);
