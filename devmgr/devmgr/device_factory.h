// Which device class serves which device key.
#pragma once

class CDevice;
class CDevMgr;

// A new device object of the key's class for the driver file, or null for a key no class serves.
CDevice* CreateDeviceForKey(const char* lpszKey, const char* lpszDriverFile, CDevMgr* pDevMgr);
