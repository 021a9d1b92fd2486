/*
 * Turns the command line and a few environment variables into one Options value. ParseOptions
 * walks the arguments with a single index that its value helper also advances, stops at the first
 * word that is no option, and takes the rest as the program and its arguments. An empty result
 * means that nothing should run, and the error text tells a mistake from a request for help.
 */
#include "platform/host/options.h"

#include <cstdlib>
#include <cstring>

namespace orv::host {

std::filesystem::path DefaultHome() {
  // A variable that is set but empty counts as unset, here and for XDG_DATA_HOME.
  if (const char* home = std::getenv("ORVANTA_HOME"); home != nullptr && *home != '\0') return home;
  if (const char* data = std::getenv("XDG_DATA_HOME"); data != nullptr && *data != '\0') {
    return std::filesystem::path(data) / "orvanta";
  }
  const char* user_home = std::getenv("HOME");
  return std::filesystem::path(user_home != nullptr ? user_home : ".") / ".local" / "share" / "orvanta";
}

std::optional<Options> ParseOptions(int argc, char** argv, std::string& error) {
  Options options;
  const char* display = std::getenv("DISPLAY");
  options.display = display != nullptr && *display != '\0' ? "x11" : "headless";
  int i = 1;
  // Steps onto the option's value, so the loop's own increment then passes it. The value is taken
  // even if it starts with a dash.
  auto value = [&](const char* name) -> const char* {
    if (i + 1 >= argc) {
      error = std::string(name) + " needs a value";
      return nullptr;
    }
    return argv[++i];
  };
  for (; i < argc; ++i) {
    std::string arg = argv[i];
    // Options after the program name are left for the program. A "--" is skipped and ends the
    // options too.
    if (arg.empty() || arg[0] != '-' || arg == "--") {
      if (arg == "--") ++i;
      break;
    }
    if (arg == "--home") {
      const char* v = value("--home");
      if (v == nullptr) return std::nullopt;
      options.home = v;
    } else if (arg == "--display") {
      const char* v = value("--display");
      if (v == nullptr) return std::nullopt;
      options.display = v;
      if (options.display != "x11" && options.display != "headless") {
        error = "--display takes x11 or headless";
        return std::nullopt;
      }
    } else if (arg == "--size") {
      const char* v = value("--size");
      if (v == nullptr) return std::nullopt;
      int width = 0, height = 0;
      char extra = 0;
      // The trailing %c catches leftovers: "800x600" converts two items, "800x600x" three, and is
      // refused.
      if (std::sscanf(v, "%dx%d%c", &width, &height, &extra) != 2 || width < 64 || height < 64 || width > 4096 ||
          height > 4096) {
        error = "--size takes WxH, from 64x64 to 4096x4096";
        return std::nullopt;
      }
      options.width = width;
      options.height = height;
    } else if (arg == "--screenshot") {
      const char* v = value("--screenshot");
      if (v == nullptr) return std::nullopt;
      options.screenshot = v;
    } else if (arg == "--exit-after") {
      const char* v = value("--exit-after");
      if (v == nullptr) return std::nullopt;
      char* end = nullptr;
      long ms = std::strtol(v, &end, 10);
      // The upper limit is one day, which also fits the int below.
      if (end == v || *end != '\0' || ms < 0 || ms > 86400000) {
        error = "--exit-after takes milliseconds";
        return std::nullopt;
      }
      options.exit_after_ms = static_cast<int>(ms);
    } else if (arg == "--audio") {
      const char* v = value("--audio");
      if (v == nullptr) return std::nullopt;
      options.audio = v;
      if (options.audio != "pulse" && options.audio != "file" && options.audio != "off") {
        error = "--audio takes pulse, file or off";
        return std::nullopt;
      }
    } else if (arg == "--help" || arg == "-h") {
      // The empty error marks help, for which main prints the usage to stdout and exits with 0.
      error = "";
      return std::nullopt;
    } else {
      error = "unknown option " + arg;
      return std::nullopt;
    }
  }
  if (i < argc) {
    options.program = argv[i++];
    for (; i < argc; ++i) {
      if (!options.arguments.empty()) options.arguments += ' ';
      options.arguments += argv[i];
    }
  }
  if (options.home.empty()) options.home = DefaultHome();
  return options;
}

}  // namespace orv::host
