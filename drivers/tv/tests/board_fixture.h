// QXTV on the simulated TV board: the fixture writes the board into HARDWARE.INI, the world's
// channels into WORLD.INI (the installation's template), installs the "Overlay" device and
// reads its command log.
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "drivers/tv/tests/tv_fixture.h"
#include "outside/overlay/overlay_board.h"
#include "platform/gdi/dc.h"

namespace orv::testkit {

// A command as the log shows it: message and flags.
using SentCommand = std::pair<UINT, DWORD>;

class TvBoardTest : public TvDriverTest {
protected:
  void TearDown() override {
    orv::gdi::SetScreenBitsPerPixel(8);
    TvDriverTest::TearDown();
  }

  static std::string WorldTemplate() {
    std::ifstream in(std::string(ORV_SOURCE_DIR) + "/outside/world/WORLD.INI", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // The board with the id QXTV reads, and the simulated board it drives.
  void InstallBoard(DWORD id, bool tuner = true, int standard = 1, int maxWidth = 768, int maxHeight = 576) {
    SetBoard(id);
    home_.WriteFile("ORV\\DEMO\\HARDWARE.INI",
                    "[TV]\r\nPresent=1\r\nTuner=" + std::to_string(tuner ? 1 : 0) +
                        "\r\nStandard=" + std::to_string(standard) +
                        "\r\nKeyIndexColor=192,220,192\r\nMaxWidth=" + std::to_string(maxWidth) +
                        "\r\nMaxHeight=" + std::to_string(maxHeight) + "\r\n");
    home_.WriteFile("ORV\\DEMO\\WORLD.INI", WorldTemplate());
    Board().Install();
  }

  static orv::outside::OverlayBoard& Board() { return orv::outside::TheOverlayBoard(); }

  // The commands sent since the log was last cleared.
  static std::vector<SentCommand> Sent() {
    std::vector<SentCommand> sent;
    for (const orv::outside::OverlayCommand& command : Board().log()) sent.emplace_back(command.message, command.flags);
    return sent;
  }
  static int CountSent(SentCommand wanted) {
    int count = 0;
    for (const SentCommand& command : Sent()) count += command == wanted ? 1 : 0;
    return count;
  }
};

}  // namespace orv::testkit
