// What the fake module libraries were asked to do, in order, and how they are to answer; shared
// by the fake libraries and the tests.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/kernel/wintypes.h"

class CMediaMdl;

namespace orv::shelltest {

struct Script {
  WORD on_result = 0;          // what On answers (0: the module is on)
  bool actor_show_in_on = false;  // On sends OV_ACTORSHOW before it returns
  bool faces = true;          // LoadBitmap finds its faces
};

struct Journal {
  std::vector<std::string> lines;  // "TV On", "init ORVTV", ...
  std::map<std::string, Script> scripts;  // by kind ("TV")
  std::vector<CMediaMdl*> modules;  // alive, in creation order
  std::function<void(CMediaMdl*, const std::string&)> on_call;

  void Add(const std::string& line) { lines.push_back(line); }
  void Clear() { lines.clear(); }
};

ORV_API Journal& TheJournal();

}  // namespace orv::shelltest
