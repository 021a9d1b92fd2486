// Arbitrary bytes as an AVI file: AVIFile's open, information and streams, every frame through
// the frame reader, and the AVIVideo device opened on it, stepped and played a little. Nothing
// may read outside the file or its chunks, whatever their sizes claim.
#include <cstddef>
#include <cstdint>
#include <fstream>

#include "platform/kernel/session.h"
#include "platform/present/presenter.h"
#include "platform/testing/session_fixture.h"
#include "platform/user/display.h"
#include "platform/vfw/vfw.h"

namespace {

// Builds one headless session with a virtual clock and a small window, and reuses them for each
// input. An input becomes FUZZ.AVI on the session's C drive, is read through the AVIFile calls,
// and is then opened again through MCI. LLVMFuzzerInitialize sets both globals, and libFuzzer runs
// it before the first input.
orv::testing::TempHome* g_home = nullptr;
HWND g_window;

void ReadFrames(PAVIFILE file) {
  AVIFILEINFO info{};
  AVIFileInfo(file, &info, sizeof info);
  PAVISTREAM stream = nullptr;
  if (AVIFileGetStream(file, &stream, streamtypeVIDEO, 0) != AVIERR_OK) return;
  const LONG length = AVIStreamLength(stream);
  // A stream that gets no frame reader is still released below.
  if (PGETFRAME reader = AVIStreamGetFrameOpen(stream, nullptr); reader != nullptr) {
    // The length comes from the input, so the cap of 64 keeps a huge claimed count from stalling a
    // run; a negative length reads nothing.
    for (LONG frame = 0; frame < length && frame < 64; ++frame) {
      if (const auto* packed = static_cast<const BITMAPINFOHEADER*>(AVIStreamGetFrame(reader, frame))) {
        // Reading the whole image finds any overrun.
        volatile std::uint8_t sum = 0;
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(packed);
        // The volatile sum keeps the compiler from dropping these reads.
        for (DWORD i = 0; i < packed->biSizeImage; ++i) sum = static_cast<std::uint8_t>(sum + bytes[packed->biSize + i]);
      }
    }
    AVIStreamGetFrameClose(reader);
  }
  AVIStreamRelease(stream);
}

void PlayALittle() {
  MCI_OPEN_PARMS open{};
  open.lpstrDeviceType = "AVIVideo";
  open.lpstrElementName = "C:\\FUZZ.AVI";
  if (mciSendCommand(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_ELEMENT, reinterpret_cast<DWORD_PTR>(&open)) != 0) return;
  const MCIDEVICEID id = open.wDeviceID;
  MCI_DGV_WINDOW_PARMS window{};
  window.hWnd = g_window;
  mciSendCommand(id, MCI_WINDOW, MCI_DGV_WINDOW_HWND, reinterpret_cast<DWORD_PTR>(&window));
  MCI_DGV_STEP_PARMS step{0, 1};
  mciSendCommand(id, MCI_STEP, MCI_DGV_STEP_FRAMES, reinterpret_cast<DWORD_PTR>(&step));
  // Without a notify or wait flag the play is only started here; the clock and the message loop
  // below carry it on.
  MCI_PLAY_PARMS play{};
  mciSendCommand(id, MCI_PLAY, 0, reinterpret_cast<DWORD_PTR>(&play));
  // The clock is virtual, so the play gets its time without a real wait.
  orv::Session::Get().clock().Advance(200);
  MSG message;
  while (PeekMessage(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&message);
  mciSendCommand(id, MCI_CLOSE, 0, 0);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  g_home = new orv::testing::TempHome();  // outlives the run
  orv::SessionOptions options;
  options.home = g_home->path();
  options.clock = orv::SessionClock::Mode::Virtual;
  orv::Session::Start(options);
  orv::Session::Get().scheduler().Join("FUZZ");
  orv::user::StartDisplay(64, 48, orv::present::CreateHeadlessPresenter());
  WNDCLASS window_class{};
  window_class.lpfnWndProc = &DefWindowProc;
  window_class.lpszClassName = "AviFuzzScreen";
  RegisterClass(&window_class);
  g_window = CreateWindow("AviFuzzScreen", "", WS_POPUP | WS_VISIBLE, 0, 0, 64, 48, nullptr, nullptr, nullptr, nullptr);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  {
    // The inner scope closes the stream, so the bytes are on disk before the open below.
    // Truncating removes the tail of a longer earlier input.
    std::ofstream file(g_home->OnC("FUZZ.AVI"), std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  PAVIFILE file = nullptr;
  if (AVIFileOpen(&file, "C:\\FUZZ.AVI", OF_READ, nullptr) == AVIERR_OK) {
    ReadFrames(file);
    AVIFileRelease(file);
  }
  // Runs even when AVIFileOpen refused the file, so the MCI open meets malformed input too.
  PlayALittle();
  return 0;
}
