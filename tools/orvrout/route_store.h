// The signal routes in the configuration store: one per source device and signal class, under
// "\hardware\routing\<source id in hexadecimal>\<class>" with the items id (the target device,
// double word), tp and sp (the target's and the source's port names) and ch (the target port's
// mixer channel, a word, only where the target port has one).
#pragma once

#include <optional>
#include <string>

#include "platform/kernel/wintypes.h"

namespace orv::rout {

struct Route {
  DWORD target = 0;
  std::string target_port;
  std::string source_port;
};

// The classes the tool knows, in the order it looks for a route to preselect a source port.
inline constexpr const char* kKnownClasses[] = {"audio", "svideo", "cvideo", "speak", "mic", "vga", "fcon"};

std::string RoutePath(DWORD source, const std::string& signal_class, const char* item);
// Nothing when the route's id cannot be read.
std::optional<Route> ReadRoute(DWORD source, const std::string& signal_class);
// Writes id, tp, sp, and ch when `channel` is not empty (read as a decimal number).
void WriteRoute(DWORD source, const std::string& signal_class, const Route& route, const std::string& channel);
void DeleteRoute(DWORD source, const std::string& signal_class);

}  // namespace orv::rout
