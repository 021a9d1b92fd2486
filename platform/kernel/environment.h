// The session's DOS environment: what GetDOSEnvironment answers. Its PATH names DOS folders of
// the session; the host's environment never shows through.
#pragma once

#include <string>
#include <vector>

#include "platform/kernel/wintypes.h"

// The environment block: "NAME=value" strings, each with its NUL, then one more NUL.
ORV_API LPSTR WINAPI GetDOSEnvironment();

namespace orv::dos {

// The session's default search path.
inline constexpr const char* kDefaultPath = "C:\\WINDOWS;C:\\WINDOWS\\SYSTEM;C:\\ORV";

// The value of one variable of the block (case-insensitive name), empty when it is not set.
ORV_API std::string EnvironmentValue(const char* name);
// The folders of PATH in order, empty entries left out.
ORV_API std::vector<std::string> SearchPath();

}  // namespace orv::dos
