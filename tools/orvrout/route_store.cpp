/*
 * Turns a route into separate items below one path and back. ReadRoute takes a readable id as the
 * sign that a route exists; the port names may then be empty. WriteRoute leaves an old ch in place
 * when it gets no channel, so a route is replaced by DeleteRoute first and WriteRoute after it.
 */
#include "tools/orvrout/route_store.h"

#include <cstdio>
#include <cstdlib>

#include "config/orvcfg.h"

namespace orv::rout {

namespace {

constexpr const char* kItems[] = {"id", "tp", "sp", "ch"};
constexpr WORD kNameSize = 32;

std::string ReadString(const std::string& path) {
  char text[kNameSize] = "";
  if (CONFIGREADITEM(path.c_str(), CONFIG_STRING, text, sizeof text) != CONFIG_OK) return "";
  // Ends the text even if the item filled the whole buffer; such a name is cut to 31 characters.
  text[sizeof text - 1] = '\0';
  return text;
}

void WriteString(const std::string& path, const std::string& text) {
  CONFIGWRITEITEM(path.c_str(), CONFIG_STRING, text.c_str(), static_cast<WORD>(text.size()));
}

}  // namespace

std::string RoutePath(DWORD source, const std::string& signal_class, const char* item) {
  char head[40];
  // Source 0x1A2B with class "audio" and item "id" gives "\hardware\routing\1A2B\audio\id".
  std::snprintf(head, sizeof head, "\\hardware\\routing\\%lX\\", static_cast<unsigned long>(source));
  return head + signal_class + "\\" + item;
}

std::optional<Route> ReadRoute(DWORD source, const std::string& signal_class) {
  DWORD target = 0;
  if (CONFIGREADITEM(RoutePath(source, signal_class, "id").c_str(), CONFIG_DWORD, &target, sizeof target) !=
      CONFIG_OK) {
    return std::nullopt;
  }
  return Route{target, ReadString(RoutePath(source, signal_class, "tp")),
               ReadString(RoutePath(source, signal_class, "sp"))};
}

void WriteRoute(DWORD source, const std::string& signal_class, const Route& route, const std::string& channel) {
  CONFIGWRITEITEM(RoutePath(source, signal_class, "id").c_str(), CONFIG_DWORD, &route.target, sizeof route.target);
  WriteString(RoutePath(source, signal_class, "tp"), route.target_port);
  WriteString(RoutePath(source, signal_class, "sp"), route.source_port);
  if (!channel.empty()) {
    // A channel text that does not start with a number is stored as 0.
    const auto number = static_cast<WORD>(std::strtoul(channel.c_str(), nullptr, 10));
    CONFIGWRITEITEM(RoutePath(source, signal_class, "ch").c_str(), CONFIG_WORD, &number, sizeof number);
  }
}

void DeleteRoute(DWORD source, const std::string& signal_class) {
  for (const char* item : kItems) CONFIGWRITEITEM(RoutePath(source, signal_class, item).c_str(), CONFIG_DELETE, nullptr, 0);
}

}  // namespace orv::rout
