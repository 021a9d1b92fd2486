// A library holding the dialog templates and menus of the class library's dialog, control and
// menu tests.
#include "platform/kernel/module_definition.h"

ORV_LIBRARY(CLASSDLG, nullptr, nullptr);
