// A library whose resources are embedded in it, for the resource tests.
#include "platform/kernel/module_definition.h"

ORV_LIBRARY(TESTRES, nullptr, nullptr);
