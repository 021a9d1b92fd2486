// QXENUM's shared state: the file enumeration driver (device key enumfile). Scan first walks a
// directory tree breadth-first and collects the files whose extensions are in a list; scan next
// hands them out one record at a time, each typed by its extension from the configuration.
#pragma once

#include <string>
#include <vector>

#include "devmgr/qxdrv.h"
#include "platform/kernel/wintypes.h"

namespace qxenum {

struct State {
  bool enabled = false;
  WORD talk = 0;
  std::vector<std::string> files;  // the files of the last scan first, in the order found
  std::size_t next = 0;            // the read position in `files`
  bool scanned = false;            // scan first has run
};

State& TheState();

// "\tEnumerator: <function>: <text>\n", while the talk switch is on.
void Trace(const char* function, const std::string& text);

WORD WINAPI DEVSCANFIRST(QXDEVICE* device, const char* argument, QXENUM* record);
WORD WINAPI DEVSCANNEXT(QXDEVICE* device, QXENUM* record);

}  // namespace qxenum
