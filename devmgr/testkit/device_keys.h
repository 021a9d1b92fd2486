// The device keys the device manager builds its devices from: \software\orv\KEY with the items
// name, filename and unit. Without gtest, so that the benchmarks configure devices the same way.
#pragma once

#include <optional>
#include <string>

#include "devmgr/testkit/fake_driver.h"

namespace orv::testkit {

// Writes the three items of \software\orv\KEY; an empty optional leaves that item out (an
// incomplete key). Answers CONFIG_OK, or the store's answer to the first write that failed.
WORD WriteDeviceKey(const std::string& key, std::optional<std::string> name,
                    std::optional<std::string> fileName = std::string(kFakeDriverFile),
                    std::optional<WORD> unit = WORD{0});

}  // namespace orv::testkit
