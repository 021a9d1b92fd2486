/*
 * Writes a device's configuration items under one key, in the order name, filename, unit, stopping
 * at the first failure.
 */
#include "devmgr/testkit/device_keys.h"

#include "config/orvcfg.h"
#include "devmgr/devcfg/stored_items.h"

namespace orv::testkit {

WORD WriteDeviceKey(const std::string& key, std::optional<std::string> name,
                    std::optional<std::string> fileName, std::optional<WORD> unit) {
  const std::string node = "\\software\\orv\\" + key;
  if (name) {
    // On failure the later items are not attempted, and items already written stay, so the key can
    // be left partly filled.
    const WORD result = devcfg::WriteText(devcfg::ItemPath(node.c_str(), "name"), name->c_str());
    if (result != CONFIG_OK) return result;
  }
  if (fileName) {
    const WORD result =
        devcfg::WriteText(devcfg::ItemPath(node.c_str(), "filename"), fileName->c_str());
    if (result != CONFIG_OK) return result;
  }
  if (unit) return devcfg::WriteWord(devcfg::ItemPath(node.c_str(), "unit"), *unit);
  return CONFIG_OK;
}

}  // namespace orv::testkit
