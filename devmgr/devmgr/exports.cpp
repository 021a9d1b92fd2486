// The device manager library's own entries. Its classes are exported by symbol; what callers
// reach through the loader is the initialisation entry.
#include "platform/kernel/module_definition.h"

namespace {

enum : WORD { ORD_INITDEVMGRDLL = 2 };

}  // namespace

extern "C" int INITDEVMGRDLL() { return 1; }

ORV_LIBRARY(ORVDMGR, nullptr, nullptr,
            ORV_EXPORT(ORD_INITDEVMGRDLL, "INITDEVMGRDLL", INITDEVMGRDLL));
