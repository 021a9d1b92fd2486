// The host program's command line.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace orv::host {

struct Options {
  std::filesystem::path home;
  std::string display;  // "x11" or "headless"
  int width = 640;
  int height = 480;
  std::string screenshot;
  std::optional<int> exit_after_ms;
  std::string audio = "auto";  // "pulse", "file", "off", or chosen by the session
  std::string program = "ORVSHELL";
  std::string arguments;
};

// Reads the command line; on a mistake, `error` says what is wrong and nothing is returned.
std::optional<Options> ParseOptions(int argc, char** argv, std::string& error);

// --home, else $ORVANTA_HOME, else $XDG_DATA_HOME/orvanta, else ~/.local/share/orvanta.
std::filesystem::path DefaultHome();

inline constexpr const char* kUsage =
    "usage: orvanta [--home DIR] [--display x11|headless] [--size WxH] [--screenshot FILE]\n"
    "               [--exit-after MS] [--audio pulse|file|off] [PROGRAM [ARGS...]]\n";

}  // namespace orv::host
