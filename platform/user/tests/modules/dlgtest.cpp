// A library holding the dialog templates of the dialog tests.
#include "platform/kernel/module_definition.h"

ORV_LIBRARY(DLGTEST, nullptr, nullptr);
