// ORVadd.exe: the set-up helper's stand-in. It adds to an installation what it lacks and changes
// nothing that is there: the INI files (ORVCFG.INI with the paths, the language and the texts,
// WIN.INI, SYSTEM.INI), the TV driver's channel table, the demo hardware and world
// (C:\ORV\DEMO), the recording directory, and in the configuration store the recording path and
// the device keys of the drivers built with the system. It shows nothing and finishes before it
// first waits, so a shell that starts it goes on with the repaired home.
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include "config/orvcfg.h"
#include "platform/kernel/dos_path.h"
#include "platform/kernel/file.h"
#include "platform/kernel/lstr.h"
#include "platform/kernel/module.h"
#include "platform/kernel/module_definition.h"
#include "platform/kernel/profile.h"
#include "platform/registry/winreg.h"

extern const char kHardwareTemplate[];
extern const char kWorldTemplate[];
extern const char kVexaTvTemplate[];
extern const char kSomnolaIniTemplate[];
extern const char kTtVpsTemplate[];

// The demo tuner's station sounds.
struct DemoWave {
  const char* name;
  const unsigned char* bytes;
  std::size_t size;
};
extern const DemoWave kDemoWaves[];
extern const std::size_t kDemoWaveCount;
// The demonstration phone's sounds, each under its DOS path: the tones in the Windows directory,
// the answers and the greeting in the answering machine's greeting folder, three messages in its
// message folder.
extern const DemoWave kPhoneWaves[];
extern const std::size_t kPhoneWaveCount;

// The teletext driver's fonts and their licence, for the system directory.
namespace orv::setup {
struct EmbeddedFile {
  const char* name;
  const unsigned char* bytes;
  std::size_t size;
};
extern const EmbeddedFile kTeletextFonts[];
extern const std::size_t kTeletextFontCount;
}  // namespace orv::setup

namespace {

constexpr const char* kOrvPath = "C:\\ORV";
constexpr const char* kRecordingPath = "C:\\ORV\\RECORD";
constexpr const char* kHardwareIni = "C:\\ORV\\DEMO\\HARDWARE.INI";
constexpr const char* kMissing = "\x01";

struct IniEntry {
  const char* section;
  const char* key;
  const char* value;
};

// clang-format off
constexpr IniEntry kOrvcfgIni[] = {
  {"Misc", "CfgPath", "C:\\ORV\\ORVCFG.DAT"},
  {"Misc", "ORVPath", kOrvPath},
  {"Misc", "AppPath", kOrvPath},
  {"Misc", "RecPath", kRecordingPath},
  {"Locale", "Language", "English"},
  // The designs of the shell's background and button pad, as the user configuration offers them.
  {"design", "back", "0"},
  {"design", "icon", "0"},
  {"design", "backfile0", "ORVBCKG0.DLL"},
  {"design", "backfile1", "ORVBCKG1.DLL"},
  {"design", "backfile2", "ORVBCKG2.DLL"},
  {"design", "iconfile0", "ORVICON0.DLL"},
  {"design", "iconfile1", "ORVICON1.DLL"},
  {"design", "iconfile2", "ORVICON2.DLL"},
  {"English", "backname0", "Night blue"},
  {"English", "backname1", "Forest green"},
  {"English", "backname2", "Ruby red"},
  {"English", "iconname0", "Standard"},
  {"English", "iconname1", "Alternative 1"},
  {"English", "iconname2", "Alternative 2"},
  // The English texts; each program or panel that shows one adds its key here.
  {"English", "Always on top", "Always on top"},
  {"English", "Recording", "Recording"},
  {"English", "PhoneNotify", "Telephone"},
  // The telephony errors the phone driver reports, by code.
  {"TapiErrors", "0x80000042", "No telephone line for voice calls is installed."},
  {"TapiErrors", "0x90000016", "The telephone line is in use by another program."},
  {"TapiErrors", "0x90000018", "No telephone line is installed."},
  {"TapiErrors", "0x70000001", "The telephone line does not carry voice calls."},
  {"TapiErrors", "0x00000003", "The telephone line was closed."},
  // The MCI errors of the sound card's telephone devices, by code.
  {"MCIPhoneErrors", "0x00000114", "The telephone of the sound card is not ready."},
  {"MCIPhoneErrors", "0x00000107", "The telephone software of the sound card is not installed."},
  // The cards and devices the routing tool offers, by the hardware ids the drivers use: the
  // sound card's inputs carry its mixer channels (line 3, CD 2, microphone 1, auxiliary 4).
  {"devices", "inst0", "8005 ; the sound card"},
  {"devices", "inst1", "8513 ; the TV board"},
  {"devices", "inst2", "7001 ; the CD drive"},
  {"devices", "inst3", "f100 ; the speakers"},
  {"devices", "inst4", "f200 ; the microphone"},
  {"devices", "inst5", "f300 ; the monitor"},
  {"8005", "name", "Sound card"}, {"8005", "icon", "WSS_N"}, {"8005", "dir", "uni"},
  {"8005", "port0", "Line in"}, {"8005", "dir0", "in"}, {"8005", "class0", "audio"}, {"8005", "ch0", "3"},
  {"8005", "icon0", "WSS_0"},
  {"8005", "port1", "CD in"}, {"8005", "dir1", "in"}, {"8005", "class1", "audio"}, {"8005", "ch1", "2"},
  {"8005", "icon1", "WSS_1"},
  {"8005", "port2", "Mic in"}, {"8005", "dir2", "in"}, {"8005", "class2", "mic"}, {"8005", "ch2", "1"},
  {"8005", "icon2", "WSS_2"},
  {"8005", "port3", "Speaker out"}, {"8005", "dir3", "out"}, {"8005", "class3", "speak"}, {"8005", "icon3", "WSS_3"},
  {"8513", "name", "TV board"}, {"8513", "icon", "TLV2X_N"}, {"8513", "dir", "uni"},
  {"8513", "port0", "Audio out"}, {"8513", "dir0", "out"}, {"8513", "class0", "audio"}, {"8513", "icon0", "TLV2X_0"},
  {"8513", "port1", "Video in"}, {"8513", "dir1", "in"}, {"8513", "class1", "cvideo"}, {"8513", "icon1", "TLV2X_1"},
  {"8513", "port2", "VGA out"}, {"8513", "dir2", "out"}, {"8513", "class2", "vga"}, {"8513", "icon2", "TLV2X_2"},
  {"7001", "name", "CD drive"}, {"7001", "icon", "CDROM_N"}, {"7001", "dir", "out"},
  {"7001", "port0", "Audio out"}, {"7001", "dir0", "out"}, {"7001", "class0", "audio"}, {"7001", "icon0", "CDROM_0"},
  {"f100", "name", "Speakers"}, {"f100", "icon", "SPEAK_N"}, {"f100", "dir", "in"},
  {"f100", "port0", "Input"}, {"f100", "dir0", "in"}, {"f100", "class0", "speak"}, {"f100", "icon0", "SPEAK_0"},
  {"f200", "name", "Microphone"}, {"f200", "icon", "MIC_N"}, {"f200", "dir", "out"},
  {"f200", "port0", "Plug"}, {"f200", "dir0", "out"}, {"f200", "class0", "mic"}, {"f200", "icon0", "MIC_0"},
  {"f300", "name", "Monitor"}, {"f300", "icon", "MON_N"}, {"f300", "dir", "in"},
  {"f300", "port0", "VGA in"}, {"f300", "dir0", "in"}, {"f300", "class0", "vga"}, {"f300", "icon0", "MON_0"},
};
// clang-format on

struct DeviceKey {
  const char* key;   // under \software\orv
  const char* name;  // the driver's device name
  const char* file;  // the driver file, in the program directory
  WORD unit;
  // The [Phone] Driver= of the demo hardware this line serves (nullptr: every home).
  const char* choice = nullptr;
};

// The devices whose demo or simulated driver is built: a key is written only while its driver
// is installed. Each driver adds its line here.
constexpr DeviceKey kDeviceKeys[] = {
  {"tv", "tv", "QXTV.DRV", 0},
  {"remotemouse", "remotemouse", "QXREMOTE.DRV", 0},
  {"wave", "waveplay", "QXWAVE.DRV", 0},
  {"radio", "radio", "QXRADIO.DRV", 0},
  {"phone", "phone", "QXTAPI.DRV", 0, "tapi"},
  {"phone", "phone", "QXFON_DM.DRV", 0, "demo"},
  {"phone", "phone", "QXPHONE.DRV", 0, "dsp"},
  {"sound", "sound", "QXSOUND.DRV", 0},
  {"cd", "cd", "QXGCD.DRV", 0},
  {"vtext", "vtext", "QXVTEXT.DRV", 0},
  {"cd_audio", "cd_audio", "QXACD.DRV", 0},
  {"enumfile", "enumfile", "QXENUM.DRV", 0},
  {"cd_video", "video", "QXVCD.DRV", 0},
  {"cd_photo", "cd_photo", "QXPCD.DRV", 0},
};

// Items a driver reads, written with its device key: a DWORD, a WORD where `word` is set, or
// the string `text`. With `file` set only that driver's key writes it.
struct DeviceItem {
  const char* key;   // the device key it belongs to
  const char* path;
  DWORD value;
  bool word = false;
  const char* file = nullptr;
  const char* text = nullptr;
};
constexpr DeviceItem kDeviceItems[] = {
  {"tv", "\\hardware\\devices\\tv\\id", 0x8513},  // the TV board the video CD shares
  // TV keeps its preview while another module's video fills the screen.
  {"tv", "\\software\\orv\\tv\\prio\\sound", 1, true},
  {"tv", "\\software\\orv\\tv\\prio\\video", 3, true},
  // QXTAPI's voice modem on the TAPI line.
  {"phone", "\\hardware\\devices\\phone\\id", 0x9400, false, "QXTAPI.DRV"},
  // The DSP sound card's telephone.
  {"phone", "\\hardware\\devices\\phone\\id", 0x9000, false, "QXPHONE.DRV"},
  // The demonstration installation has an answering machine, whose messages are wave files.
  {"phone", "\\hardware\\devices\\phone\\tam_available", 1, true, "QXFON_DM.DRV"},
  {"phone", "\\hardware\\devices\\enumfile\\wav", 0, false, "QXFON_DM.DRV", "wave"},
  {"phone", "\\users\\default\\orv\\phone\\settings\\tam\\msgpath", 0, false, "QXFON_DM.DRV", "C:\\ORV\\TAM\\MSG\\"},
  {"phone", "\\users\\default\\orv\\phone\\settings\\tam\\recordpath", 0, false, "QXFON_DM.DRV",
   "C:\\ORV\\TAM\\RECORD\\"},
  {"phone", "\\users\\default\\orv\\phone\\settings\\tam\\msgannounce", 0, false, "QXFON_DM.DRV", "GREETING.WAV"},
  {"phone", "\\users\\default\\orv\\phone\\settings\\tam\\active", 1, true, "QXFON_DM.DRV"},
  // The sound card's FM tuner.
  {"radio", "\\hardware\\devices\\radio\\id", 0x8005},
  // The serial remote control on COM2, repeating at half speed-up.
  {"remotemouse", "\\hardware\\devices\\remotemouse\\id", 0xB001},
  {"remotemouse", "\\hardware\\devices\\remotemouse\\com", 2, true},
  {"remotemouse", "\\hardware\\devices\\remotemouse\\delay", 50, true},
  // The sound card with radio; the routing of the clients whose line is not fixed: the TV
  // board's sound through the graphics board's video input to the line input.
  {"sound", "\\hardware\\devices\\sound\\id", 0x8005},
  {"sound", "\\hardware\\routing\\1A\\audio\\id", 0x8005},
  {"sound", "\\hardware\\routing\\1A\\audio\\ch", 3, true},
  {"cd", "\\hardware\\devices\\cd\\id", 0x6001},
  {"vtext", "\\hardware\\devices\\vtext\\id", 0x8513},  // the TV board's teletext decoder
  {"vtext", "\\hardware\\devices\\vtext\\namesect", 0, false, nullptr, "ShortNames"},  // TT_VPS.INI's station names
  // Recording the radio, the audio CD and the phone through the sound device: the best quality
  // for 20 seconds, and a megabyte kept free on the drive.
  {"sound", "\\hardware\\devices\\radio\\recording\\quality", 3, true},
  {"sound", "\\hardware\\devices\\radio\\recording\\duration", 200, true},
  {"sound", "\\hardware\\devices\\radio\\recording\\audiolevel", 0x99999999},
  {"sound", "\\hardware\\devices\\cd_audio\\recording\\quality", 3, true},
  {"sound", "\\hardware\\devices\\cd_audio\\recording\\duration", 200, true},
  {"sound", "\\hardware\\devices\\cd_audio\\recording\\audiolevel", 0x99999999},
  {"sound", "\\hardware\\devices\\phone\\recording\\quality", 3, true},
  {"sound", "\\hardware\\devices\\phone\\recording\\duration", 200, true},
  {"sound", "\\hardware\\devices\\phone\\recording\\audiolevel", 0x99999999},
  {"sound", "\\hardware\\recording\\minfree", 0x100000},
  // The audio CD's fast search: a second's snippet every 5 seconds of the disc.
  {"cd_audio", "\\hardware\\devices\\cd_audio\\seekplay", 10, true},
  {"cd_audio", "\\hardware\\devices\\cd_audio\\seekskip", 50, true},
  // The MPEG decoder on the TV board (the switch library hands the board between the two); a
  // recording takes five seconds and leaves a megabyte free.
  {"cd_video", "\\hardware\\devices\\cd_video\\id", 1299},
  {"cd_video", "\\hardware\\devices\\common\\switch", 1, true},
  {"cd_video", "\\hardware\\devices\\cd_video\\recording\\duration", 50, true},
  {"cd_video", "\\hardware\\recording\\minfree", 0x100000},
  // The file enumerator's types of the extensions it lists.
  {"enumfile", "\\hardware\\devices\\enumfile\\wav", 0, false, nullptr, "wave"},
  {"enumfile", "\\hardware\\devices\\enumfile\\avi", 0, false, nullptr, "cd_video"},
  {"enumfile", "\\hardware\\devices\\enumfile\\mpg", 0, false, nullptr, "cd_video"},
  {"enumfile", "\\hardware\\devices\\enumfile\\bmp", 0, false, nullptr, "cd_photo"},
  {"enumfile", "\\hardware\\devices\\enumfile\\pcd", 0, false, nullptr, "cd_photo"},
};


bool Exists(const std::string& dos) {
  auto resolved = orv::dos::Current().Resolve(dos);
  return resolved && resolved->exists;
}

void AddIniEntry(const IniEntry& entry, const char* file) {
  char value[8];
  GetPrivateProfileString(entry.section, entry.key, kMissing, value, sizeof value, file);
  if (std::strcmp(value, kMissing) == 0) WritePrivateProfileString(entry.section, entry.key, entry.value, file);
}

// A file the home lacks, written whole.
void AddFile(const std::string& dos, const char* contents, std::size_t size) {
  if (Exists(dos)) return;
  auto resolved = orv::dos::Current().Resolve(dos);
  if (!resolved) return;
  std::error_code error;
  std::filesystem::create_directories(resolved->host.parent_path(), error);
  std::ofstream out(resolved->host, std::ios::binary);
  out.write(contents, static_cast<std::streamsize>(size));
}

void AddFile(const std::string& dos, const char* contents) { AddFile(dos, contents, std::strlen(contents)); }

void AddFolder(const std::string& dos) {
  if (!Exists(dos)) _mkdir(dos.c_str());
}

// The fax phone book of the office suite with the parties of the simulated line: a header of 865
// bytes, then records of 985 bytes (status, name from byte 1, number from byte 65), one of them
// deleted, so that the Phone page of the configuration has something to import.
// The demo phone book's parties, in the order of the demo phone driver's four answers.
const struct {
  char status;
  const char* name;
  const char* number;
} kDemoParties[] = {{' ', "Anna", "+49 (30) 5550123"},
                    {'*', "Old office", "+49 (30) 5550100"},
                    {' ', "Weather line", "+49 (89) 5550199"},
                    {' ', "Busy friend", "+49 (30) 5550177"}};

std::string DemoPhoneBook() {
  constexpr std::size_t kHeader = 865, kRecord = 985, kNumberAt = 65;
  std::string book(kHeader, '\0');
  for (const auto& r : kDemoParties) {
    std::string record(kRecord, '\0');
    record[0] = r.status;
    record.replace(1, std::strlen(r.name), r.name);
    record.replace(kNumberAt, std::strlen(r.number), r.number);
    book += record;
  }
  return book;
}

// The demo phone driver's phone list in its ORVCFG.INI section [40003]: the name and the number
// of each party as settings lines, where the section has none yet.
void AddDemoPhoneList() {
  char present[8];
  GetPrivateProfileString("40003", "usrnode0", kMissing, present, sizeof present, "ORVCFG.INI");
  if (std::strcmp(present, kMissing) != 0) return;
  int line = 0;
  int entry = 0;
  for (const auto& party : kDemoParties) {
    const std::string base = "\\users\\default\\orv\\phone\\list\\" + std::to_string(entry++);
    for (const auto& [field, value] : {std::pair{"name", party.name}, std::pair{"number", party.number}}) {
      const std::string key = "usrnode" + std::to_string(line++);
      const std::string text = base + "\\" + field + "," + value + ",STRING";
      WritePrivateProfileString("40003", key.c_str(), text.c_str(), "ORVCFG.INI");
    }
  }
}

using ReadProc = CONFIGREADITEMPROC;
using WriteProc = CONFIGWRITEITEMPROC;

void AddString(ReadProc read, WriteProc write, const std::string& key, const char* value) {
  DWORD info = 0;
  if (read(key.c_str(), CONFIG_QUERY, &info, sizeof info) == CONFIG_OK) return;
  write(key.c_str(), CONFIG_STRING, value, static_cast<WORD>(std::strlen(value)));
}

// A WORD or DWORD item.
template <class Number>
void AddWord(ReadProc read, WriteProc write, const std::string& key, Number value) {
  DWORD info = 0;
  if (read(key.c_str(), CONFIG_QUERY, &info, sizeof info) == CONFIG_OK) return;
  write(key.c_str(), sizeof value == 4 ? CONFIG_DWORD : CONFIG_WORD, &value, sizeof value);
}

// The demo discs the build writes beside the programs go into the CD drive's disc folder, and the
// audio disc's entry into the CD player's title list, where the home lacks them.
constexpr const char* kDemoDiscs[] = {"AUDIO.CUE", "AUDIO.BIN", "VIDEOCD.CUE", "VIDEOCD.BIN", "DATA.ISO",
                                      "PHOTO.CUE", "PHOTO.BIN"};

void CopyIfMissing(const std::string& from, const std::string& to) {
  if (!Exists(from) || Exists(to)) return;
  auto source = orv::dos::Current().Resolve(from);
  auto target = orv::dos::Current().Resolve(to);
  if (!source || !target) return;
  std::error_code error;
  std::filesystem::copy_file(source->host, target->host, error);
}

void AddDiscs() {
  AddFolder("C:\\ORV\\DEMO\\DISCS");
  for (const char* disc : kDemoDiscs) {
    CopyIfMissing(std::string(kOrvPath) + "\\" + disc, std::string("C:\\ORV\\DEMO\\DISCS\\") + disc);
  }
  CopyIfMissing(std::string(kOrvPath) + "\\CDPLAYER.TXT", "C:\\WINDOWS\\CDPLAYER.INI");
}

bool HasDspTuner() {
  char port[16];
  return GetPrivateProfileString("DspCard", "TunerPort", "", port, sizeof port, kHardwareIni) != 0 &&
         GetPrivateProfileInt("DspCard", "Tuner", 1, kHardwareIni) != 0;
}

// The DSP card's software and the Plug-and-Play node of its tuner board, for a machine whose
// HARDWARE.INI has the card: the radio driver looks for MWAVE.INI, then asks the Configuration
// Manager for the node TUNER.INI names.
void AddDspCard() {
  char port[16];
  if (GetPrivateProfileString("DspCard", "TunerPort", "", port, sizeof port, kHardwareIni) == 0) return;
  const unsigned long base = std::strtoul(port, nullptr, 0);
  if (base == 0 || base > 0xFFFF) return;
  AddFile("C:\\WINDOWS\\MWAVE.INI", "[Mwave]\r\nInstalled=1\r\n");
  AddFile("C:\\WINDOWS\\TUNER.INI", "[Config]\r\nRegPath=VXA0B17_DEV0002\\6401000\r\n");
  HKEY node = 0;
  const char* path = "Enum\\ISAPNP\\VXA0B17_DEV0002\\6401000";
  if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, path, 0, KEY_READ, &node) == ERROR_SUCCESS) {
    RegCloseKey(node);  // the user's own stays
    return;
  }
  if (RegCreateKey(HKEY_LOCAL_MACHINE, path, &node) != ERROR_SUCCESS) return;
  const DWORD value = base;
  RegSetValueEx(node, "IOBase", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
  RegCloseKey(node);
}

// The store's entries, bound once the INI file names its data file.
int AddStoreItems() {
  HINSTANCE config = LoadLibrary("ORVCFG.DLL");
  if (config.value() < 32) return 1;
  auto read = reinterpret_cast<ReadProc>(GetProcAddress(config, MAKEINTRESOURCE(ORD_CONFIGREADITEM)));
  auto write = reinterpret_cast<WriteProc>(GetProcAddress(config, MAKEINTRESOURCE(ORD_CONFIGWRITEITEM)));
  auto flush = reinterpret_cast<CONFIGFLUSHPROC>(GetProcAddress(config, MAKEINTRESOURCE(ORD_CONFIGFLUSH)));
  if (read == nullptr || write == nullptr || flush == nullptr) {
    FreeLibrary(config);
    return 1;
  }
  AddString(read, write, "\\users\\default\\orv\\recording\\path", kRecordingPath);
  // The simulated graphics board of HARDWARE.INI, as the video output settings know it.
  const char* hardware = "C:\\ORV\\DEMO\\HARDWARE.INI";
  AddWord(read, write, "\\hardware\\devices\\graphic\\id",
          static_cast<DWORD>(GetPrivateProfileInt("Graphics", "Card", 26, hardware)));
  AddWord(read, write, "\\hardware\\devices\\graphic\\tvout_available",
          static_cast<WORD>(GetPrivateProfileInt("Graphics", "TVOut", 1, hardware) != 0 ? 1 : 0));
  char phone_driver[16];
  GetPrivateProfileString("Phone", "Driver", "tapi", phone_driver, sizeof phone_driver,
                          kHardwareIni);
  for (const DeviceKey& device : kDeviceKeys) {
    if (device.choice != nullptr && lstrcmpi(device.choice, phone_driver) != 0) continue;
    if (!Exists(std::string(kOrvPath) + "\\" + device.file)) continue;
    const std::string base = std::string("\\software\\orv\\") + device.key;
    AddString(read, write, base + "\\name", device.name);
    AddString(read, write, base + "\\filename", device.file);
    AddWord(read, write, base + "\\unit", device.unit);
    // A machine with the DSP card's tuner board listens to it rather than to the sound card's.
    if (std::strcmp(device.key, "radio") == 0 && HasDspTuner()) {
      AddWord(read, write, "\\hardware\\devices\\radio\\id", DWORD{0x9010});
    }
    for (const DeviceItem& item : kDeviceItems) {
      if (std::strcmp(item.key, device.key) != 0) continue;
      if (item.file != nullptr && std::strcmp(item.file, device.file) != 0) continue;
      if (item.text != nullptr) {
        AddString(read, write, item.path, item.text);
      } else if (item.word) {
        AddWord(read, write, item.path, static_cast<WORD>(item.value));
      } else {
        AddWord(read, write, item.path, item.value);
      }
    }
  }
  flush();
  FreeLibrary(config);
  return 0;
}

int WINAPI WinMainProc(HINSTANCE, HINSTANCE, LPSTR, int) {
  for (const IniEntry& entry : kOrvcfgIni) AddIniEntry(entry, "ORVCFG.INI");
  AddFile("C:\\WINDOWS\\WIN.INI",
          "[windows]\r\nload=\r\nrun=\r\nScreenSaveActive=1\r\nScreenSaveTimeOut=300\r\n\r\n[extensions]\r\n");
  AddFile("C:\\WINDOWS\\TELEPHON.INI",
          "[Locations]\r\nCurrentLocation=1,1\r\nLocations=1,2\r\n"
          "Location1=1,\"Berlin\",\"\",\"\",\"30\",49,0,0,1,\"\",0,\"\"\r\n");
  const std::string phoneBook = DemoPhoneBook();
  AddFile("C:\\ZPF40\\FAX\\DEFAULT.DPB", phoneBook.data(), phoneBook.size());
  AddFile("C:\\WINDOWS\\SYSTEM.INI",
          "[boot]\r\nshell=ORVSHELL.EXE\r\ndisplay.drv=SCREEN.DRV\r\nSCRNSAVE.EXE=C:\\ORV\\SOMNOLA.SCR\r\n\r\n"
          "[386Enh]\r\n");
  AddFile("C:\\WINDOWS\\SOMNOLA.INI", kSomnolaIniTemplate);
  // The session's own CD audio device.
  AddIniEntry(IniEntry{"mci", "cdaudio", "mcicda.drv"}, "SYSTEM.INI");
  AddFolder("C:\\ORV\\DEMO");
  AddFile(kHardwareIni, kHardwareTemplate);
  AddFile("C:\\ORV\\DEMO\\WORLD.INI", kWorldTemplate);
  AddFile("C:\\WINDOWS\\VexaTV.DAT", kVexaTvTemplate);
  AddFile("C:\\WINDOWS\\TT_VPS.INI", kTtVpsTemplate);
  AddFolder(kRecordingPath);
  for (std::size_t i = 0; i < kPhoneWaveCount; ++i) {
    AddFile(kPhoneWaves[i].name, reinterpret_cast<const char*>(kPhoneWaves[i].bytes), kPhoneWaves[i].size);
  }
  AddDemoPhoneList();
  for (std::size_t i = 0; i < kDemoWaveCount; ++i) {
    AddFile(std::string(kOrvPath) + "\\" + kDemoWaves[i].name, reinterpret_cast<const char*>(kDemoWaves[i].bytes),
            kDemoWaves[i].size);
  }
  for (std::size_t i = 0; i < orv::setup::kTeletextFontCount; ++i) {
    const orv::setup::EmbeddedFile& font = orv::setup::kTeletextFonts[i];
    AddFile(std::string("C:\\WINDOWS\\SYSTEM\\") + font.name, reinterpret_cast<const char*>(font.bytes), font.size);
  }
  AddDiscs();
  AddDspCard();
  return AddStoreItems();
}

}  // namespace

ORV_PROGRAM(ORVADD, WinMainProc);
