// Arbitrary packets into the teletext chip, fields of up to 16, after page requests the input
// chooses; then every read command of the chip, TTI_READPAGE and TTI_GETPAGEINFO for every page
// listed or requested, and the rolling information: nothing may read outside page memory or
// write past the callers' buffers (each is a heap block of exactly its size).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "drivers/vtext/vexatti/vexatti.h"
#include "outside/teletext/decoder_chip.h"
#include "outside/vxk/vxk_control.h"
#include "platform/kernel/module.h"
#include "platform/kernel/session.h"
#include "platform/testing/session_fixture.h"

namespace {

namespace fs = std::filesystem;
using orv::teletext::Packet;
using orv::teletext::TheTeletextChip;

struct Entries {
  TTIREADPAGEPROC readPage = nullptr;
  TTIGETPAGEINFOPROC getPageInfo = nullptr;
  TTIREQUESTPAGEPROC requestPage = nullptr;
  TTIREADROLLINGINFOPROC readRolling = nullptr;
  TTIGETVPSPROC getVps = nullptr;
};
Entries g_tti;

// A field that any quality check takes for teletext.
std::vector<Packet> GoodField() {
  std::vector<Packet> field;
  BYTE text[32] = {};
  BYTE row[40] = {};
  for (int i = 0; i < 8; ++i) field.push_back(orv::teletext::EncodeHeader({1, static_cast<BYTE>(i), 0, 0}, text));
  field.push_back(orv::teletext::EncodeRow(1, 1, row));
  return field;
}

template <std::size_t N>
std::unique_ptr<BYTE[]> Block() {
  return std::make_unique<BYTE[]>(N);
}

void ReadEverything(WORD page) {
  auto data = std::make_unique<BYTE[]>(TTI_PAGE_BYTES);
  g_tti.readPage(page, 0, data.get());
  auto info = std::make_unique<TTI_PAGEINFO>();
  g_tti.getPageInfo(page, info.get());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static auto* home = new orv::testing::TempHome();
  orv::SessionOptions options;
  options.home = home->path();
  options.clock = orv::SessionClock::Mode::Virtual;
  orv::Session::Start(options);
  orv::Session::Get().scheduler().Join("FUZZ");
  home->WriteFile("ORV\\DEMO\\HARDWARE.INI", "[TV]\r\nPresent=1\r\nTeletextDecoder=1\r\n");
  for (const char* module : {"VEXATTI.DLL", "VXK.DLL"})
    fs::create_symlink(orv::testing::BuiltProgramDirectory() / module, home->OnC("ORV") / module);
  TheTeletextChip().Install();
  TheTeletextChip().Feed(GoodField());
  const HINSTANCE library = LoadLibrary("VEXATTI.DLL");
  if (library.value() < 32) return 1;
  g_tti.readPage = reinterpret_cast<TTIREADPAGEPROC>(GetProcAddress(library, "TTI_ReadPage"));
  g_tti.getPageInfo = reinterpret_cast<TTIGETPAGEINFOPROC>(GetProcAddress(library, "TTI_GetPageInfo"));
  g_tti.requestPage = reinterpret_cast<TTIREQUESTPAGEPROC>(GetProcAddress(library, "TTI_RequestPage"));
  g_tti.readRolling = reinterpret_cast<TTIREADROLLINGINFOPROC>(GetProcAddress(library, "TTI_ReadRollingInfo"));
  g_tti.getVps = reinterpret_cast<TTIGETVPSPROC>(GetProcAddress(library, "TTI_GetVPS"));
  const auto init = reinterpret_cast<TTINOARGPROC>(GetProcAddress(library, "TTI_Init"));
  const WORD opened = init();
  return opened == TTI_OK || opened == TTI_ERR_BADSIGNAL ? 0 : 1;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  orv::teletext::TeletextChip& chip = TheTeletextChip();
  orv::outside::TheVxk().ClearStreams();
  // The first bytes: up to four pages to request, two bytes each, and a quantity.
  std::vector<WORD> requested;
  std::size_t at = 0;
  const std::size_t requests = size > 0 ? data[at++] % 5 : 0;
  for (std::size_t i = 0; i < requests && at + 3 <= size; ++i, at += 3) {
    const WORD page = static_cast<WORD>(0x100 + (data[at] << 8 | data[at + 1]) % 0x800);
    auto answer = Block<3>();
    g_tti.requestPage(page, 0, static_cast<short>(static_cast<signed char>(data[at + 2])), 0x200, answer.get());
    requested.push_back(page);
  }
  // The rest: packets, 16 to a field.
  std::vector<Packet> field;
  for (; at + orv::teletext::kPacketSize <= size; at += orv::teletext::kPacketSize) {
    Packet packet;
    std::memcpy(packet.data(), data + at, packet.size());
    field.push_back(packet);
    if (field.size() == 16) {
      chip.Feed(field);
      field.clear();
    }
  }
  chip.Feed(field);
  // Every read command straight at the chip, asking for more than any answer holds.
  const BYTE commands[][8] = {{0x7B, 0x10}, {0x7B, 0x1D}, {0x7B, 0x13}, {0x7B, 0x1F}, {0x7B, 0x28},
                              {0x7B, 0x0F}, {0x7B, 0x14, 0x01, 0x00}, {0x7B, 0x15, 0x01, 0x00, 0xFF, 0xFF, 0x00, 0x00},
                              {0x7A, 0x03, 0x3F, 0xFF}};
  for (const auto& command : commands) {
    if (chip.Write(command, sizeof command) != 0) continue;
    auto status = Block<1>();
    chip.Read(0x7D, status.get(), 1);
    for (UINT count : {1u, 24u, 961u, 20000u}) {
      auto answer = std::make_unique<BYTE[]>(count);
      chip.Read(0x7C, answer.get(), count);
    }
  }
  for (WORD page : chip.PageTable()) ReadEverything(page);
  for (WORD page : requested) ReadEverything(page);
  auto time = Block<8>();
  g_tti.readRolling(time.get(), TTI_ROLL_TIME);
  auto header = Block<32>();
  g_tti.readRolling(header.get(), TTI_ROLL_HEADER);
  auto shortHeader = Block<4>();
  g_tti.readRolling(shortHeader.get(), TTI_ROLL_SHORTHEADER);
  auto vps = Block<15>();
  g_tti.getVps(vps.get());
  return 0;
}
