// The remote control's test fixture: the device manager's remote device over the real QXREMOTE,
// the serial handler library and the virtual device as HARDWARE.INI sets them up.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "config/orvcfg.h"
#include "devmgr/device/remote_device.h"
#include "devmgr/testkit/devmgr_fixture.h"
#include "outside/remote/remote_standin.h"
#include "platform/ports/remote_port.h"

namespace orv::remotetest {

class RemoteTest : public orv::testkit::DevMgrTest {
protected:
  void SetUp() override {
    DevMgrTest::SetUp();
    home_.InstallModule("QXREMOTE.DRV");
    home_.InstallModule("REMOTE.DLL");
    WriteWord("\\hardware\\devices\\common\\talk", 1);
  }

  // The Windows version WIN.INI gives ("3.10", "3.95"), and the virtual device with its version
  // (none when 0).
  void SetSystem(const char* version, WORD vxd_version) {
    home_.WriteFile("WINDOWS\\WIN.INI", std::string("[orvanta]\r\nVersion=") + version + "\r\n");
    std::string hardware = "[Remote]\r\n";
    if (vxd_version != 0) hardware += "Vxd=1\r\nVxdVersion=" + std::to_string(vxd_version) + "\r\n";
    home_.WriteFile("ORV\\DEMO\\HARDWARE.INI", hardware);
    orv::outside::InstallRemoteDevice();
  }

  void WriteRemoteSettings(DWORD id, WORD com, WORD delay) {
    CONFIGWRITEITEM("\\hardware\\devices\\remotemouse\\id", CONFIG_DWORD, &id, sizeof id);
    WriteWord("\\hardware\\devices\\remotemouse\\com", com);
    WriteWord("\\hardware\\devices\\remotemouse\\delay", delay);
  }

  CDevRemMouse& Build() {
    WriteDeviceKey("remotemouse", "remotemouse", "QXREMOTE.DRV");
    CreateManager();
    return Filed<CDevRemMouse>("remotemouse");
  }

  // A byte from the receiver, and the session run until it has been handled.
  void Byte(BYTE byte) {
    RemoteByte(byte);
    PumpUntilIdle();
  }
  // One tick of the system timer.
  void Tick() { Advance(55); }

  std::vector<std::string> Log() { return orv::ports::RemotePortLog(); }
  void ClearRemoteLog() { orv::ports::ClearRemotePortLog(); }
};

}  // namespace orv::remotetest
