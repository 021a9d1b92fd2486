// The Configuration Manager through the multiplex interrupt: present only under Windows 95, it
// locates device nodes of the registry's Enum tree and gives their allocated I/O ports.
#include "platform/configmg/configmg.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/dos/dos.h"
#include "platform/testing/session_fixture.h"

namespace {

class ConfigManagerTest : public orv::testing::SessionTest {
protected:
  // Sets up a Windows 95 session in the test's home directory. Both files are written before the
  // install, so the manager finds its version and registry whichever moment it reads them. A test
  // may call this after an earlier install under another version, as OnlyWindows95HasIt does.
  void Windows95(const std::string& registry) {
    home_.WriteFile("WINDOWS\\WIN.INI", "[orvanta]\r\nVersion=3.95\r\n");
    home_.WriteFile("WINDOWS\\REGISTRY.REG", "REGEDIT4\r\n\r\n" + registry);
    orv::dos::InstallConfigurationManager();
  }

  // Looks up the manager's entry through INT 2Fh. The registers start zeroed because an unserved
  // call leaves them unchanged: `ptr` then stays 0 and the result is null.
  static orv::dos::VXDENTRY Entry() {
    REGS regs{};
    regs.x.ax = orv::dos::kGetDeviceEntryPoint;
    regs.x.bx = kConfigManagerDevice;
    int86(0x2F, &regs, &regs);
    return reinterpret_cast<orv::dos::VXDENTRY>(regs.x.ptr);
  }

  // The service number goes in through AX and the result comes back in AX, while `ptr` carries the
  // argument block. The entry is called without a null check, so Windows95() has to run first.
  static CONFIGRET Call(WORD service, void* args) {
    REGS regs{};
    regs.x.ax = service;
    regs.x.ptr = reinterpret_cast<DWORD_PTR>(args);
    Entry()(&regs);
    return regs.x.ax;
  }

  static CONFIGRET Locate(const char* id, DEVNODE* node) {
    CM_LOCATE_DEVNODE_ARGS args{node, id, 0};
    return Call(CM_LOCATE_DEVNODE, &args);
  }

  static CONFIGRET Allocated(DEVNODE node, CMCONFIG* config) {
    CM_GET_ALLOC_CONFIG_ARGS args{config, node, 0};
    return Call(CM_GET_ALLOC_CONFIG, &args);
  }
};

// The first node has two port values, 0x318 and 0x388. The second has only a driver value and
// serves as the node without ports.
constexpr char kCard[] =
    "[HKEY_LOCAL_MACHINE\\Enum\\ISAPNP\\VXA0B17_DEV0002\\6401000]\r\n"
    "\"IOBase\"=dword:00000318\r\n"
    "\"IOBase1\"=dword:00000388\r\n"
    "[HKEY_LOCAL_MACHINE\\Enum\\ISAPNP\\PNPB003\\0]\r\n"
    "\"Driver\"=\"MEDIA\\\\0002\"\r\n";

TEST_F(ConfigManagerTest, OnlyWindows95HasIt) {
  home_.WriteFile("WINDOWS\\WIN.INI", "[orvanta]\r\nVersion=3.11\r\n");
  orv::dos::InstallConfigurationManager();
  EXPECT_EQ(Entry(), nullptr);
  Windows95(kCard);
  EXPECT_NE(Entry(), nullptr);
}

TEST_F(ConfigManagerTest, ANodesAllocatedPortsComeFromItsInstanceKey) {
  Windows95(kCard);
  DEVNODE node = 0;
  ASSERT_EQ(Locate("ISAPNP\\vxa0b17_dev0002\\6401000", &node), CR_SUCCESS);
  EXPECT_NE(node, 0u);
  CMCONFIG config{};
  ASSERT_EQ(Allocated(node, &config), CR_SUCCESS);
  EXPECT_EQ(config.wNumIOPorts, 2);
  const BYTE* bytes = reinterpret_cast<const BYTE*>(&config);
  // Pins the record's binary layout: the first port base must lie at byte 94, low byte first, so
  // 0x18 | 0x03 << 8 gives 0x318.
  EXPECT_EQ(bytes[94] | bytes[95] << 8, 0x318);
  EXPECT_EQ(config.wIOPortBase[1], 0x388);
  DEVNODE again = 0;
  // The same path in the registry's own case must give the same node as the lower-case spelling
  // above.
  ASSERT_EQ(Locate("ISAPNP\\VXA0B17_DEV0002\\6401000", &again), CR_SUCCESS);
  EXPECT_EQ(again, node);
}

TEST_F(ConfigManagerTest, WhatItCannotAnswer) {
  Windows95(kCard);
  // A marker value: the failing lookups below must leave the caller's node as it was.
  DEVNODE node = 77;
  EXPECT_EQ(Locate("ISAPNP\\VXA0B17_DEV0002\\1", &node), CR_NO_SUCH_DEVNODE);
  EXPECT_EQ(Locate("ISAPNP\\VXA0B17_DEV0002", &node), CR_NO_SUCH_DEVNODE);  // a device key, not a node
  EXPECT_EQ(Locate("", &node), CR_NO_SUCH_DEVNODE);
  EXPECT_EQ(Locate(nullptr, &node), CR_INVALID_POINTER);
  EXPECT_EQ(node, 77u);
  CM_LOCATE_DEVNODE_ARGS flagged{&node, "ISAPNP\\PNPB003\\0", 1};
  EXPECT_EQ(Call(CM_LOCATE_DEVNODE, &flagged), CR_INVALID_FLAG);

  ASSERT_EQ(Locate("ISAPNP\\PNPB003\\0", &node), CR_SUCCESS);
  CMCONFIG config{};
  config.wNumIOPorts = 9;
  EXPECT_EQ(Allocated(node, &config), CR_NO_MORE_LOG_CONF);  // no ports allocated to it
  EXPECT_EQ(config.wNumIOPorts, 9);
  EXPECT_EQ(Allocated(node + 40, &config), CR_INVALID_DEVNODE);
  EXPECT_EQ(Allocated(0, &config), CR_INVALID_DEVNODE);
  EXPECT_EQ(Call(200, nullptr), CR_INVALID_API);
}

}  // namespace
