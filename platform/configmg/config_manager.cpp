/*
 * Answers two Configuration Manager services from the registry: one turns an instance id into a
 * handle, the other turns that handle back into the id and reads its I/O ports. Both share g_nodes
 * under g_mutex, so a node must be located before its allocation can be asked for. Entry picks the
 * service by AX; InstallConfigurationManager empties the table, then loads or unloads the device
 * by the reported version.
 */
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "platform/configmg/configmg.h"
#include "platform/dos/dos.h"
#include "platform/kernel/version.h"
#include "platform/registry/winreg.h"

namespace orv::dos {

namespace {

constexpr std::size_t kMaxDeviceId = 200;

// Located nodes by handle (index + 1); the session's Configuration Manager forgets none of them,
// as handles stay valid while the machine runs.
std::mutex g_mutex;
std::vector<std::string> g_nodes;

std::string EnumPath(const std::string& deviceId) { return "Enum\\" + deviceId; }

CONFIGRET LocateDevNode(const CM_LOCATE_DEVNODE_ARGS* args) {
  if (args == nullptr || args->devnode == nullptr || args->deviceId == nullptr) return CR_INVALID_POINTER;
  if (args->flags != 0) return CR_INVALID_FLAG;
  // The scan stops one past the limit, so any longer id measures 201 and is refused.
  const std::size_t length = strnlen(args->deviceId, kMaxDeviceId + 1);
  if (length == 0 || length > kMaxDeviceId) return CR_NO_SUCH_DEVNODE;
  const std::string id(args->deviceId, length);
  // A node is an instance: the device key and its instance below the enumerator.
  int parts = 1;
  for (char c : id) parts += c == '\\';
  if (parts != 3) return CR_NO_SUCH_DEVNODE;
  HKEY key = 0;
  if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, EnumPath(id).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
    return CR_NO_SUCH_DEVNODE;
  RegCloseKey(key);
  std::lock_guard lock(g_mutex);
  for (std::size_t i = 0; i < g_nodes.size(); ++i) {
    // Registry key names ignore case, so another spelling of a known id must get the same handle.
    if (strcasecmp(g_nodes[i].c_str(), id.c_str()) == 0) {
      *args->devnode = static_cast<DEVNODE>(i + 1);
      return CR_SUCCESS;
    }
  }
  // Appending before taking the size makes the first handle 1, which keeps 0 invalid.
  g_nodes.push_back(id);
  *args->devnode = static_cast<DEVNODE>(g_nodes.size());
  return CR_SUCCESS;
}

CONFIGRET GetAllocConfig(const CM_GET_ALLOC_CONFIG_ARGS* args) {
  if (args == nullptr || args->config == nullptr) return CR_INVALID_POINTER;
  if (args->flags != 0) return CR_INVALID_FLAG;
  std::string id;
  {
    // The id is copied out so that the registry is read without holding the lock.
    std::lock_guard lock(g_mutex);
    if (args->devnode == 0 || args->devnode > g_nodes.size()) return CR_INVALID_DEVNODE;
    id = g_nodes[args->devnode - 1];
  }
  HKEY key = 0;
  if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, EnumPath(id).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
    return CR_INVALID_DEVNODE;  // removed since it was located
  CMCONFIG config{};
  for (int i = 0; i < kMaxIoPorts; ++i) {
    const std::string name = i == 0 ? "IOBase" : "IOBase" + std::to_string(i);
    DWORD type = 0;
    DWORD base = 0;
    DWORD size = sizeof base;
    // The first missing or unusable value ends the list: with IOBase and IOBase2 but no IOBase1,
    // one port range is reported.
    if (RegQueryValueEx(key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&base), &size) != ERROR_SUCCESS ||
        type != REG_DWORD || base > 0xFFFF) {
      break;
    }
    config.wIOPortBase[i] = static_cast<WORD>(base);
    config.wIOPortLength[i] = 8;
    ++config.wNumIOPorts;
  }
  RegCloseKey(key);
  if (config.wNumIOPorts == 0) return CR_NO_MORE_LOG_CONF;  // nothing allocated to it
  // The caller's block is written only on success.
  std::memcpy(args->config, &config, sizeof config);
  return CR_SUCCESS;
}

void Entry(REGS* regs) {
  CONFIGRET answer = CR_INVALID_API;
  switch (regs->x.ax) {
    case CM_LOCATE_DEVNODE: answer = LocateDevNode(reinterpret_cast<const CM_LOCATE_DEVNODE_ARGS*>(regs->x.ptr)); break;
    case CM_GET_ALLOC_CONFIG: answer = GetAllocConfig(reinterpret_cast<const CM_GET_ALLOC_CONFIG_ARGS*>(regs->x.ptr)); break;
    default: break;
  }
  regs->x.ax = answer;
  // Carry is cleared even for a failed service; the result is in AX alone.
  regs->x.cflag = 0;
}

}  // namespace

void InstallConfigurationManager() {
  {
    std::lock_guard lock(g_mutex);
    g_nodes.clear();
  }
  const DWORD version = GetVersion();
  // The major version is the low byte, the minor the next: 0x5F03 gives 3 and 95.
  const bool windows95 = (version & 0xFF) == 3 && ((version >> 8) & 0xFF) == 95;
  if (windows95) {
    LoadVirtualDevice(kConfigManagerDevice, Entry);
  } else {
    UnloadVirtualDevice(kConfigManagerDevice);
  }
}

}  // namespace orv::dos
