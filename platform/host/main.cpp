// orvanta: starts the session of an installation and runs a program in it (the shell unless
// told otherwise), shown in an X11 window or headless.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "outside/aci/aci_chip.h"
#include "outside/cddrive/cd_standin.h"
#include "outside/graphics/board.h"
#include "outside/mpegboard/mpeg_board.h"
#include "outside/remote/remote_standin.h"
#include "outside/phoneline/phone_line.h"
#include "outside/overlay/overlay_board.h"
#include "outside/teletext/decoder_chip.h"
#include "outside/tunerboard/tuner_board.h"
#include "platform/configmg/configmg.h"
#include "platform/host/instance_lock.h"
#include "platform/host/options.h"
#include "platform/mmsystem/sound_engine.h"
#include "platform/kernel/session.h"
#include "platform/kernel/task.h"
#include "platform/present/presenter.h"
#include "platform/user/display.h"

namespace {

int Run(const orv::host::Options& options) {
  std::error_code error;
  std::filesystem::create_directories(options.home / "drive_c", error);
  if (error) {
    std::fprintf(stderr, "orvanta: cannot use the home %s: %s\n", options.home.c_str(), error.message().c_str());
    return 1;
  }
  orv::host::InstanceLock lock(options.home);
  if (!lock.held()) {
    std::fprintf(stderr, "orvanta: a session for %s is already running\n", options.home.c_str());
    return 1;
  }

  std::unique_ptr<orv::present::Presenter> presenter;
  if (options.display == "x11") {
    presenter = orv::present::CreateX11Presenter();
    if (!presenter) return 1;  // it said why
  } else {
    presenter = orv::present::CreateHeadlessPresenter();
  }

  orv::mm::AudioSettings audio = orv::mm::GetAudioSettings();
  orv::mm::ParseAudioOutput(options.audio, &audio.output);  // "auto" keeps the automatic choice
  orv::mm::SetAudioSettings(audio);
  orv::SessionOptions session_options;
  session_options.home = options.home;
  session_options.clock = orv::SessionClock::Mode::Real;
  orv::Session& session = orv::Session::Start(session_options);
  orv::Scheduler& scheduler = session.scheduler();

  // The host starts the program as a task of its own, then waits outside the session.
  scheduler.Join("ORVANTA");
  orv::user::StartDisplay(options.width, options.height, std::move(presenter));
  // The simulated hardware the installation describes.
  orv::outside::InstallSoundCard();
  orv::outside::InstallTunerBoard();
  orv::outside::InstallRemoteDevice();
  orv::outside::InstallPhoneLine();
  orv::outside::InstallTvBoard();
  orv::teletext::InstallTeletextDecoder();
  orv::outside::InstallCdDrive();
  orv::outside::InstallSessionMpegBoard();
  orv::outside::InstallGraphicsBoard();
  orv::dos::InstallConfigurationManager();
  std::string command = options.program + (options.arguments.empty() ? "" : " " + options.arguments);
  HINSTANCE started = WinExec(command.c_str(), SW_SHOWNORMAL);
  scheduler.Leave();
  int result = 0;
  if (started.value() < 32) {
    std::fprintf(stderr, "orvanta: cannot start %s (error %u)\n", options.program.c_str(), started.value());
    result = 1;
  } else {
    auto start = std::chrono::steady_clock::now();
    while (scheduler.LiveTaskCount() > 0) {
      if (options.exit_after_ms &&
          std::chrono::steady_clock::now() - start >= std::chrono::milliseconds(*options.exit_after_ms)) {
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  if (!options.screenshot.empty() && !orv::present::WritePng(orv::user::ComposedScreen(), options.screenshot)) {
    std::fprintf(stderr, "orvanta: cannot write the screenshot %s\n", options.screenshot.c_str());
    result = 1;
  }
  // The session ends from a task of its own, so that every window hears of it and may answer.
  scheduler.Join("ORVANTA");
  orv::outside::SetMpegBoardDecoding(false);
  orv::Session::End();
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  auto options = orv::host::ParseOptions(argc, argv, error);
  if (!options) {
    if (!error.empty()) std::fprintf(stderr, "orvanta: %s\n", error.c_str());
    std::fputs(orv::host::kUsage, error.empty() ? stdout : stderr);
    return error.empty() ? 0 : 2;
  }
  return Run(*options);
}
