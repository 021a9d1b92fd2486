// VEXACONF.EXE: the program object and the module's entry.
#include "platform/kernel/module_definition.h"
#include "ucfg/vexaconf.h"

namespace {

CVexaconfApp theApp;

}  // namespace

ORV_PROGRAM(VEXACONF, AfxWinMain);
