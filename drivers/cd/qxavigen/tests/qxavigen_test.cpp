/*
 * Loads the library as a client would, binds its entries by ordinal and checks their results
 * inside a headless session. Frames with predictable bytes are written to a clip, read back and
 * compared, with ffprobe and ffmpeg as independent judges of the files. The player tests answer
 * the file dialog through a policy and move the session clock by hand, which makes frame positions
 * predictable. Message boxes are read from a log instead of being seen. The window procedure has
 * no access to the fixture, so it shares two globals with the tests, and SetUp resets them.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "drivers/cd/qxavigen/qxavigen.h"
#include "platform/kernel/global.h"
#include "platform/kernel/module.h"
#include "platform/testing/headless_session.h"
#include "platform/user/commdlg.h"
#include "platform/vfw/avi_format.h"

namespace {

namespace fs = std::filesystem;

// A DIB in one block: header, colour table, then rows of `stride` bytes.
struct Dib {
  BITMAPINFOHEADER header{};
  std::vector<RGBQUAD> colours;
  std::vector<std::uint8_t> bits;
};

// A width x height DIB whose bytes depend on `seed`; its image size left 0, as callers may.
Dib MakeDib(int width, int height, WORD bit_count, int seed, std::size_t stride = 0) {
  Dib dib;
  // A positive height makes the DIB bottom-up: the first row in bits is the lowest on screen.
  dib.header = {sizeof(BITMAPINFOHEADER), width, height, 1, bit_count, BI_RGB, 0, 0, 0, 0, 0};
  if (bit_count <= 8) {
    // Only palette depths get a table: 8 bits gives 256 colours, while 16, 24 and 32 bits give
    // none.
    dib.colours.resize(std::size_t{1} << bit_count);
    for (std::size_t i = 0; i < dib.colours.size(); ++i) {
      // RGBQUAD runs blue, green, red, so colour 3 is blue 3, green 252, red 21. The red product
      // wraps at 256: colour 40 has 280 - 256 = 24.
      dib.colours[i] = {static_cast<BYTE>(i), static_cast<BYTE>(255 - i), static_cast<BYTE>(i * 7), 0};
    }
  }
  // Rows are rounded up to whole 32-bit units: 7 pixels at 24 bits are 168 bits, (168 + 31) / 32 =
  // 6 units, so 24 bytes.
  const std::size_t row = static_cast<std::size_t>((width * bit_count + 31) / 32 * 4);
  if (stride == 0) stride = row;
  dib.bits.resize(stride * static_cast<std::size_t>(std::abs(height)));
  // Padding and any gap between rows are filled too, so a copy that mixes them up with pixels is
  // noticed. Seeds 0 and 1 differ in every byte.
  for (std::size_t i = 0; i < dib.bits.size(); ++i) dib.bits[i] = static_cast<std::uint8_t>(i * 13 + seed * 31);
  return dib;
}

// The header and its colours as one block, the way a caller holds them.
std::vector<std::uint8_t> HeaderBlock(const Dib& dib) {
  // With 256 colours the block is 40 + 1024 = 1064 bytes; without a table it is the header alone.
  std::vector<std::uint8_t> block(sizeof dib.header + dib.colours.size() * sizeof(RGBQUAD));
  std::memcpy(block.data(), &dib.header, sizeof dib.header);
  if (!dib.colours.empty()) std::memcpy(block.data() + sizeof dib.header, dib.colours.data(), dib.colours.size() * 4);
  return block;
}

std::vector<std::uint8_t> ReadHost(const fs::path& path) {
  // A file that cannot be opened gives an empty vector, which the caller's size check then
  // catches.
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::string RunCommand(const std::string& command) {
  std::string out;
  // If the command cannot be started the result is an empty string, so a comparison with expected
  // output fails instead of passing unnoticed.
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
    pclose(pipe);
  }
  return out;
}

HPALETTE g_main_palette;
std::vector<LPARAM> g_modes;  // MCIWNDM_NOTIFYMODE seen by the parent

// Plays the part of the client's main window: it hands out the palette the clipboard entry asks
// for and notes each mode change of the player. Mode messages still go on to DefWindowProc.
LRESULT CALLBACK MainProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == AVIGEN_WM_GETPALETTE) return g_main_palette.value();
  if (message == MCIWNDM_NOTIFYMODE) g_modes.push_back(lparam);
  return DefWindowProc(window, message, wparam, lparam);
}

// Gives each test a loaded library, a copy of the demo clip on drive C and the writer and reader
// entries; the less used entries are bound by the tests that need them.
class QxAviGenTest : public orv::testing::HeadlessSessionTest {
protected:
  void SetUp() override {
    HeadlessSessionTest::SetUp();
    // The module has to be installed before LoadLibrary can find it by name.
    home_.InstallModule("QXAVIGEN.DLL");
    fs::copy_file(AVI_DEMO_CLIP, home_.OnC("TESTSRC.AVI"));
    library_ = LoadLibrary("qxavigen.dll");
    // LoadLibrary reports failure as a value below 32, and TearDown applies the same limit before
    // freeing.
    ASSERT_GE(library_.value(), 32);
    begin_ = Bind<DLL_AVI_BEGIN_PROC>(ORD_DLL_AVI_BEGIN);
    append_ = Bind<DLL_AVI_APPEND_DIB_PROC>(ORD_DLL_AVI_APPEND_DIB);
    end_ = Bind<DLL_AVI_END_PROC>(ORD_DLL_AVI_END);
    get_dib_ = Bind<DLL_AVI_GET_DIB_PROC>(ORD_DLL_AVI_GET_DIB);
    get_info_ = Bind<DLL_AVI_GET_INFO_PROC>(ORD_DLL_AVI_GET_INFO);
    // The globals outlive a fixture, so what an earlier test left in them is cleared.
    g_modes.clear();
    g_main_palette = nullptr;
  }
  void TearDown() override {
    // The window goes while the library is still loaded; the dialog policy and video version are
    // then reset so that one test's settings do not reach the next.
    if (main_ != nullptr) DestroyWindow(main_);
    if (library_.value() >= 32) FreeLibrary(library_);
    orv::user::SetCommonDialogPolicy(nullptr);
    orv::vfw::testing::SetVideoForWindowsVersion(0);
    HeadlessSessionTest::TearDown();
  }
  template <class Proc>
  Proc Bind(WORD ordinal) {
    auto proc = reinterpret_cast<Proc>(GetProcAddress(library_, MAKEINTRESOURCE(ordinal)));
    // A fatal ASSERT cannot be used in a function that returns a value, so a missing entry is
    // recorded here and comes back as null.
    EXPECT_NE(proc, nullptr) << ordinal;
    return proc;
  }
  HWND MakeMainWindow() {
    WNDCLASS window_class{};
    window_class.lpfnWndProc = &MainProc;
    window_class.hInstance = GetModuleHandle(nullptr);
    window_class.lpszClassName = "AviGenTestMain";
    RegisterClass(&window_class);
    // A popup without a frame at 0, 0 has its client area at the screen's origin, so client
    // coordinates can be used directly with PixelAt.
    main_ = CreateWindow("AviGenTestMain", "Main", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, nullptr, nullptr,
                         GetModuleHandle(nullptr), nullptr);
    return main_;
  }
  std::vector<std::string> BoxTexts() {
    std::vector<std::string> texts;
    // Each box becomes "caption: text", in the order of the log, so one comparison covers the
    // count, captions and texts.
    for (const auto& box : orv::user::MessageBoxLog()) texts.push_back(box.caption + ": " + box.text);
    return texts;
  }

  HINSTANCE library_;
  HWND main_;
  DLL_AVI_BEGIN_PROC begin_ = nullptr;
  DLL_AVI_APPEND_DIB_PROC append_ = nullptr;
  DLL_AVI_END_PROC end_ = nullptr;
  DLL_AVI_GET_DIB_PROC get_dib_ = nullptr;
  DLL_AVI_GET_INFO_PROC get_info_ = nullptr;
};

// The parameter is the colour depth in bits.
class RoundTripTest : public QxAviGenTest, public ::testing::WithParamInterface<WORD> {};

TEST_P(RoundTripTest, ThreeFramesWrittenReadBackByteForByte) {
  const WORD bits = GetParam();
  std::vector<Dib> frames;
  // The frame number is the seed, so frames that were swapped or repeated would not compare equal.
  for (int f = 0; f < 3; ++f) frames.push_back(MakeDib(30, 20, bits, f));
  // The colour table must lie directly behind the header passed to begin, which the separate
  // members of Dib do not guarantee.
  const std::vector<std::uint8_t> header = HeaderBlock(frames[0]);
  const auto* begin_header = reinterpret_cast<const BITMAPINFOHEADER*>(header.data());
  // Errors are asked for with the last argument, so the empty box log further down also shows that
  // no step complained.
  ASSERT_EQ(begin_(R"(C:\CLIP.AVI)", begin_header, 15, nullptr, 1), 1);
  for (const Dib& frame : frames) EXPECT_EQ(append_(&frame.header, frame.bits.data()), 1);
  // Ending the file returns the number of frames written.
  EXPECT_EQ(end_(), 3);
  EXPECT_TRUE(orv::user::MessageBoxLog().empty());

  BITMAPINFOHEADER info{};
  EXPECT_EQ(get_info_(R"(C:\CLIP.AVI)", &info), 3);
  EXPECT_EQ(info.biWidth, 30);
  EXPECT_EQ(info.biHeight, 20);
  // The size query reports 24 bits even for the 8-bit clip; the true depth comes from the frame's
  // own header below.
  EXPECT_EQ(info.biBitCount, 24);
  for (int f = 0; f < 3; ++f) {
    BITMAPINFOHEADER read{};
    // Exactly one image, with no byte to spare: 32 * 20 = 640 bytes at 8 bits and 92 * 20 = 1840
    // at 24.
    std::vector<std::uint8_t> buffer(frames[f].bits.size());
    ASSERT_EQ(get_dib_(R"(C:\CLIP.AVI)", static_cast<DWORD>(f), &read, static_cast<DWORD>(buffer.size()), buffer.data()),
              3);
    EXPECT_EQ(read.biWidth, 30);
    EXPECT_EQ(read.biHeight, 20);
    EXPECT_EQ(read.biBitCount, bits);
    EXPECT_EQ(buffer, frames[f].bits) << "frame " << f;
  }
  // A real reader agrees on what was written.
  const std::string probe = RunCommand("ffprobe -v error -count_frames -select_streams v:0 -show_entries "
                                "stream=width,height,nb_read_frames -of csv=p=0 '" +
                                home_.OnC("CLIP.AVI").string() + "'");
  // Width, height and the number of frames that ffprobe really decoded.
  EXPECT_EQ(probe, "30,20,3\n");
}

// 8 bits covers frames with a colour table, 24 bits those without.
INSTANTIATE_TEST_SUITE_P(Depths, RoundTripTest, ::testing::Values(WORD{8}, WORD{24}));

TEST_F(QxAviGenTest, ReadsTheFfmpegClipFrameByFrame) {
  BITMAPINFOHEADER info{};
  EXPECT_EQ(get_info_(R"(C:\TESTSRC.AVI)", &info), 20);
  EXPECT_EQ(info.biWidth, 160);
  EXPECT_EQ(info.biHeight, 120);
  // ffmpeg's own decoding of the clip, top row first like the clip's top-down frames.
  const std::string raw = home_.OnC("RAW.BGR").string();
  RunCommand("ffmpeg -v error -y -i '" + home_.OnC("TESTSRC.AVI").string() + "' -f rawvideo -pix_fmt bgr24 '" + raw + "'");
  const std::vector<std::uint8_t> decoded = ReadHost(raw);
  // A row is 480 bytes, already a multiple of 4, so the DIB has no padding and can be compared
  // directly with ffmpeg's packed output.
  constexpr std::size_t kFrame = 160 * 120 * 3;
  ASSERT_EQ(decoded.size(), 20 * kFrame);
  // The first frame, one in the middle and the last.
  for (DWORD f : {0u, 7u, 19u}) {
    BITMAPINFOHEADER header{};
    std::vector<std::uint8_t> bits(kFrame);
    ASSERT_EQ(get_dib_(R"(C:\TESTSRC.AVI)", f, &header, kFrame, bits.data()), 20);
    // The negative height marks a top-down frame, which is why no rows need to be flipped for the
    // comparison.
    EXPECT_EQ(header.biHeight, -120);
    // Frame 7 starts at 7 * 57600 = 403200 in the raw output.
    EXPECT_TRUE(std::equal(bits.begin(), bits.end(), decoded.begin() + f * kFrame)) << "frame " << f;
  }
}

TEST_F(QxAviGenTest, FrameReaderResults) {
  const Dib dib = MakeDib(7, 5, 24, 0);  // rows of 21 bytes padded to 24
  ASSERT_EQ(begin_(R"(C:\ONE.AVI)", &dib.header, 1, nullptr, 0), 1);
  ASSERT_EQ(append_(&dib.header, dib.bits.data()), 1);
  ASSERT_EQ(end_(), 1);
  // A stream of audio only, and a video stream whose frames no reader can decompress.
  orv::vfw::AviContents audio;
  audio.streams.emplace_back();
  audio.streams[0].info.fccType = streamtypeAUDIO;
  audio.streams[0].format.assign(16, 0);
  // Starts as a copy of the audio contents; changing the type and the format turns its one stream
  // into video.
  orv::vfw::AviContents packed = audio;
  packed.streams[0].info.fccType = streamtypeVIDEO;
  BITMAPINFOHEADER compressed = dib.header;
  compressed.biCompression = mmioFOURCC('c', 'v', 'i', 'd');
  // The 16 bytes of the audio format are too few for a bitmap header, so the block grows before
  // the header is copied in.
  packed.streams[0].format.resize(sizeof compressed);
  std::memcpy(packed.streams[0].format.data(), &compressed, sizeof compressed);
  for (auto& [name, contents] : {std::pair{"AUDIO.AVI", audio}, std::pair{"CVID.AVI", packed}}) {
    const std::vector<std::uint8_t> bytes = orv::vfw::WriteAvi(contents);
    std::ofstream(home_.OnC(name), std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                            static_cast<std::streamsize>(bytes.size()));
  }
  home_.WriteFile("TEXT.AVI", "not an AVI file");

  std::vector<std::uint8_t> bits(24 * 5);
  BITMAPINFOHEADER header{};
  // One call of the frame reader with the result it must give.
  struct Case {
    const char* file;
    DWORD frame;
    BITMAPINFOHEADER* header;
    DWORD size;
    void* bits;
    LONG result;
  };
  // The first row succeeds, and each later one changes a single thing. 119 bytes is one short of
  // the 120 needed, and frame 1 lies past the end of a clip whose only frame is 0.
  const Case cases[] = {
      {R"(C:\ONE.AVI)", 0, &header, 24 * 5, bits.data(), 1},
      {R"(C:\ONE.AVI)", 0, &header, 24 * 5 - 1, bits.data(), AVIGEN_BUFFER_TOO_SMALL},
      {R"(C:\ONE.AVI)", 0, &header, 24 * 5, nullptr, AVIGEN_NULL_BITS},
      {R"(C:\ONE.AVI)", 0, nullptr, 24 * 5, bits.data(), AVIGEN_NULL_HEADER},
      {R"(C:\NONE.AVI)", 0, &header, 24 * 5, bits.data(), AVIGEN_CANNOT_OPEN},
      {R"(C:\TEXT.AVI)", 0, &header, 24 * 5, bits.data(), AVIGEN_CANNOT_OPEN},
      {R"(C:\AUDIO.AVI)", 0, &header, 24 * 5, bits.data(), AVIGEN_NO_VIDEO},
      {R"(C:\CVID.AVI)", 0, &header, 24 * 5, bits.data(), AVIGEN_NO_FRAME_READER},
      {R"(C:\ONE.AVI)", 1, &header, 24 * 5, bits.data(), AVIGEN_CANNOT_DECOMPRESS},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(get_dib_(c.file, c.frame, c.header, c.size, c.bits), c.result) << c.file << " " << c.size;
  }
  // The size query has an error result only for a null header; a file that does not open gives 0
  // frames.
  EXPECT_EQ(get_info_(R"(C:\ONE.AVI)", nullptr), AVIGEN_NULL_HEADER);
  // A leftover width shows that the query clears it even when the file cannot be opened.
  header.biWidth = 99;
  EXPECT_EQ(get_info_(R"(C:\NONE.AVI)", &header), 0);
  EXPECT_EQ(header.biWidth, 0);
  EXPECT_EQ(header.biBitCount, 24);
}

TEST_F(QxAviGenTest, MismatchedAppendClosesTheFileAndAlwaysSaysSo) {
  const Dib first = MakeDib(8, 8, 24, 0);
  const Dib wider = MakeDib(16, 8, 24, 1);
  const Dib deeper = MakeDib(8, 8, 32, 1);
  // One differs from the first frame only in width, the other only in depth, so both comparisons
  // are exercised.
  for (const Dib* wrong : {&wider, &deeper}) {
    // Cleared on every round, since the check below expects exactly one box.
    orv::user::ClearMessageBoxLog();
    // Errors are not asked for here, yet the mismatch below must still show its box.
    ASSERT_EQ(begin_(R"(C:\MIS.AVI)", &first.header, 5, nullptr, 0), 1);
    ASSERT_EQ(append_(&first.header, first.bits.data()), 1);
    EXPECT_EQ(append_(&wrong->header, wrong->bits.data()), 0);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"MakeAVI Error: Wrong FileFormat"});
    // Closed: nothing more goes in, and the frame before the failure is in the file.
    EXPECT_EQ(append_(&first.header, first.bits.data()), 0);
    // The failed append already closed the file, so there is nothing left to end and no frames are
    // counted.
    EXPECT_EQ(end_(), 0);
    BITMAPINFOHEADER info{};
    EXPECT_EQ(get_info_(R"(C:\MIS.AVI)", &info), 1);
  }
}

TEST_F(QxAviGenTest, FailingBeginShowsItsStepOnlyWhenAskedWithOne) {
  const Dib dib = MakeDib(8, 8, 24, 0);
  AVICOMPRESSOPTIONS codec{};
  // A compressor that is not available makes begin fail at a later step than a file that cannot be
  // created.
  codec.fccHandler = mmioFOURCC('c', 'v', 'i', 'd');
  struct Case {
    const char* file;
    const AVICOMPRESSOPTIONS* options;
    WORD show;
    std::vector<std::string> boxes;
  };
  // The number in brackets names the failing step: 1 for the file, 3 for the compressor. A show
  // value of 2 gives no box, so it is compared with 1 and not merely tested for being nonzero.
  const Case cases[] = {
      {R"(C:\NODIR\X.AVI)", nullptr, 0, {}},
      {R"(C:\NODIR\X.AVI)", nullptr, 2, {}},
      {R"(C:\NODIR\X.AVI)", nullptr, 1, {"MakeAVI Error: \nAn error occurred trying to write the AVI-file. (1)\n"}},
      {R"(C:\CODEC.AVI)", &codec, 0, {}},
      {R"(C:\CODEC.AVI)", &codec, 1, {"MakeAVI Error: \nAn error occurred trying to write the AVI-file. (3)\n"}},
  };
  for (const Case& c : cases) {
    orv::user::ClearMessageBoxLog();
    EXPECT_EQ(begin_(c.file, &dib.header, 5, c.options, c.show), 0) << c.file;
    EXPECT_EQ(BoxTexts(), c.boxes) << c.file << " " << c.show;
    // A failed begin leaves no file open, so a frame is refused.
    EXPECT_EQ(append_(&dib.header, dib.bits.data()), 0);
  }
}

TEST_F(QxAviGenTest, ClipboardTakesHighColourDibsRowByRowWithTheMainPalette) {
  auto to_clipboard = Bind<DLL_DIB_TO_CLIPBOARD_PROC>(ORD_DLL_DIB_TO_CLIPBOARD);
  auto set_main = Bind<DLL_SET_MAIN_HWND_PROC>(ORD_DLL_SET_MAIN_HWND);
  const HWND main = MakeMainWindow();
  EXPECT_EQ(set_main(main.value()), main.value());
  // Passing 0 asks for the window without changing it.
  EXPECT_EQ(set_main(0), main.value());
  // LOGPALETTE declares room for one entry only, so a struct of the same layout holds the two.
  struct {
    WORD version = 0x300;
    WORD count = 2;
    PALETTEENTRY entries[2] = {{10, 20, 30, 0}, {40, 50, 60, 0}};
  } palette;
  g_main_palette = CreatePalette(reinterpret_cast<const LOGPALETTE*>(&palette));

  const Dib eight = MakeDib(4, 3, 8, 0);
  // A depth of 8 bits is refused; only the DIBs with higher colour below are taken.
  EXPECT_EQ(to_clipboard(&eight.header, eight.bits.data(), 4), 0);
  const Dib sixteen = MakeDib(3, 2, 16, 0);  // rows of 6 bytes padded to 8
  EXPECT_EQ(to_clipboard(&sixteen.header, sixteen.bits.data(), 7), 0);  // a stride below the row size
  EXPECT_EQ(to_clipboard(nullptr, sixteen.bits.data(), 8), 0);

  const Dib wide = MakeDib(5, 3, 24, 2, 20);  // rows of 15 bytes padded to 16, held 20 apart
  ASSERT_EQ(to_clipboard(&wide.header, wide.bits.data(), 20), 1);
  ASSERT_TRUE(OpenClipboard(main));
  HGLOBAL dib = HGLOBAL(GetClipboardData(CF_DIB));
  ASSERT_NE(dib, nullptr);
  // The header plus three packed rows is 40 + 48 = 88 bytes. The block may be larger, since an
  // allocation can be rounded up.
  ASSERT_GE(GlobalSize(dib), 40u + 3 * 16);
  const auto* bytes = static_cast<const std::uint8_t*>(GlobalLock(dib));
  EXPECT_EQ(std::memcmp(bytes, &wide.header, 40), 0);
  for (int row = 0; row < 3; ++row) {
    // Source rows are 20 bytes apart and the copies 16, so the last four bytes of each source row
    // must be dropped. Row 2 goes from offset 40 to offset 40 + 32 = 72.
    EXPECT_EQ(std::memcmp(bytes + 40 + row * 16, wide.bits.data() + row * 20, 16), 0) << "row " << row;
  }
  GlobalUnlock(dib);
  HPALETTE copy = HPALETTE(GetClipboardData(CF_PALETTE));
  ASSERT_NE(copy, nullptr);
  // The clipboard owns what it is given, so it must hold a palette of its own; the main window's
  // stays with the test, which deletes it at the end.
  EXPECT_NE(copy, g_main_palette);
  PALETTEENTRY entries[2]{};
  ASSERT_EQ(GetPaletteEntries(copy, 0, 2, entries), 2u);
  EXPECT_EQ(entries[1].peRed, 40);
  EXPECT_EQ(entries[1].peBlue, 60);
  EmptyClipboard();  // the clipboard frees what it holds
  CloseClipboard();
  DeleteObject(g_main_palette);
}

TEST_F(QxAviGenTest, FontTestNeedsAnOutlineForEveryCharacter) {
  auto font_test = Bind<DLL_FONT_TEST_PROC>(ORD_DLL_FONT_TEST);
  HDC dc = GetDC(nullptr);
  const DWORD dc_value = dc.value();
  EXPECT_EQ(font_test(dc_value, reinterpret_cast<DWORD_PTR>("Orvanta")), 1);
  // A space has no outline, so one blank between the words is enough to fail the whole text.
  EXPECT_EQ(font_test(dc_value, reinterpret_cast<DWORD_PTR>("two words")), 0);
  EXPECT_EQ(font_test(dc_value, reinterpret_cast<DWORD_PTR>("")), 0);
  EXPECT_EQ(font_test(dc_value, 0), 0);
  ReleaseDC(nullptr, dc);
}

TEST_F(QxAviGenTest, DrawDibEntriesPassTheirWordsOn) {
  auto open = Bind<DLL_DRAW_DIB_OPEN_PROC>(ORD_DLL_DRAW_DIB_OPEN);
  auto begin = Bind<DLL_DRAW_DIB_BEGIN_PROC>(ORD_DLL_DRAW_DIB_BEGIN);
  auto draw = Bind<DLL_DRAW_DIB_DRAW_PROC>(ORD_DLL_DRAW_DIB_DRAW);
  auto end = Bind<DLL_DRAW_DIB_END_PROC>(ORD_DLL_DRAW_DIB_END);
  auto close = Bind<DLL_DRAW_DIB_CLOSE_PROC>(ORD_DLL_DRAW_DIB_CLOSE);
  auto set_palette = Bind<DLL_DRAW_DIB_SET_PALETTE_PROC>(ORD_DLL_DRAW_DIB_SET_PALETTE);
  const HWND main = MakeMainWindow();
  // Lets the new window work through its messages before anything is drawn on it.
  PumpUntilIdle();
  HDC dc = GetDC(main);
  const Dib dib = MakeDib(2, 2, 8, 0);
  const std::vector<std::uint8_t> header = HeaderBlock(dib);
  // Two pixels per row, padded to 4 bytes: 1 and 2 form the lower row, 3 and 4 the upper one.
  const std::uint8_t bits[8] = {1, 2, 0, 0, 3, 4, 0, 0};
  const LONG handle = open();
  ASSERT_GT(handle, 0);
  // High words are not looked at: the handle, DC, coordinates and flags are words.
  EXPECT_EQ(begin(static_cast<DWORD>(handle) | 0xABCD0000, dc.value(), 20, 20, reinterpret_cast<DWORD_PTR>(header.data()),
                  2, 2, 0),
            1);
  // A null palette is accepted as well.
  EXPECT_EQ(set_palette(static_cast<DWORD>(handle), 0), 1);
  EXPECT_EQ(draw(static_cast<DWORD>(handle), dc.value() | 0x55550000, 10, 10, 20, 20,
                 reinterpret_cast<DWORD_PTR>(header.data()), reinterpret_cast<DWORD_PTR>(bits), 0, 0, 2, 2, 0),
            1);
  const RGBQUAD& top_left = dib.colours[3];  // bottom-up: the second row is on top
  // The 2 x 2 source is stretched to 20 x 20 from 10, 10, so each pixel covers 10 x 10 and 12, 12
  // lies in the top left one. Colour 3 makes 0x15FC03; the mask leaves out the top byte.
  EXPECT_EQ(PixelAt(12, 12) & 0xFFFFFF, static_cast<orv::gfx::Pixel>(top_left.rgbRed << 16 | top_left.rgbGreen << 8 |
                                                                     top_left.rgbBlue));
  // -1 in the low words takes the source's size; no header, the begin's format.
  EXPECT_EQ(draw(static_cast<DWORD>(handle), dc.value(), 40, 40, 0xFFFF, 0xFFFF, 0, reinterpret_cast<DWORD_PTR>(bits), 0,
                 0, 2, 2, 0),
            1);
  ReleaseDC(main, dc);
  // Drawn unscaled at 2 x 2, the top left source pixel is the single point 40, 40.
  EXPECT_EQ(PixelAt(40, 40) & 0xFFFFFF, PixelAt(12, 12) & 0xFFFFFF);
  EXPECT_EQ(end(static_cast<DWORD>(handle)), 1);
  EXPECT_EQ(close(static_cast<DWORD>(handle)), 1);
  // The first close gave up the handle, so a second one fails.
  EXPECT_EQ(close(static_cast<DWORD>(handle)), 0);
}

// Adds the player entries and a file dialog that picks the demo clip by itself.
class PlayerTest : public QxAviGenTest {
protected:
  void SetUp() override {
    QxAviGenTest::SetUp();
    read_open_ = Bind<DLL_AVI_READ_OPEN_PROC>(ORD_DLL_AVI_READ_OPEN);
    read_close_ = Bind<DLL_AVI_READ_CLOSE_PROC>(ORD_DLL_AVI_READ_CLOSE);
    read_file_ = Bind<DLL_AVI_READ_FILE_PROC>(ORD_DLL_AVI_READ_FILE);
    play_ = Bind<DLL_AVI_PLAY_FILE_PROC>(ORD_DLL_AVI_PLAY_FILE);
    options_ = Bind<DLL_AVI_PLAY_OPTIONS_PROC>(ORD_DLL_AVI_PLAY_OPTIONS);
    orv::user::SetCommonDialogPolicy([this](const orv::user::CommonDialogRequest& request) {
      // Keeping each request lets a test check the dialog's title, pattern and flags, or that no
      // dialog was asked for.
      requests_.push_back(request);
      orv::user::CommonDialogAnswer answer;
      answer.ok = true;
      answer.file = R"(C:\TESTSRC.AVI)";
      return answer;
    });
  }
  void TearDown() override {
    // The player is closed while the library is still loaded, as the base class frees it. The
    // pointer is null if SetUp stopped before binding it.
    if (read_close_ != nullptr) read_close_();
    QxAviGenTest::TearDown();
  }
  // The player window: the parent's MCI window child.
  HWND Player() {
    HWND child = GetWindow(main_, GW_CHILD);
    while (child != nullptr) {
      char name[32];
      GetClassName(child, name, sizeof name);
      // The main window could have other children, so the player is recognised by its window
      // class.
      if (std::string(name) == MCIWND_WINDOW_CLASS) return child;
      child = GetWindow(child, GW_HWNDNEXT);
    }
    return nullptr;
  }
  // The pixels of the movie, above the play bar.
  std::vector<orv::gfx::Pixel> Movie(HWND player) {
    POINT origin{0, 0};
    ClientToScreen(player, &origin);
    std::vector<orv::gfx::Pixel> pixels;
    // Every third pixel in both directions: 40 rows of 54 samples, enough to tell frames apart
    // without reading them whole.
    for (int y = 0; y < 120; y += 3) {
      for (int x = 0; x < 160; x += 3) pixels.push_back(PixelAt(origin.x + x, origin.y + y));
    }
    return pixels;
  }
  HWND OpenPlayer() {
    MakeMainWindow();
    EXPECT_EQ(read_open_(), 1);
    EXPECT_EQ(read_file_(main_.value(), GetModuleHandle(nullptr).value()), 1);
    PumpUntilIdle();
    // Null when no player was made; the tests assert on it, since this helper cannot stop them.
    return Player();
  }

  DLL_AVI_READ_OPEN_PROC read_open_ = nullptr;
  DLL_AVI_READ_CLOSE_PROC read_close_ = nullptr;
  DLL_AVI_READ_FILE_PROC read_file_ = nullptr;
  DLL_AVI_PLAY_FILE_PROC play_ = nullptr;
  DLL_AVI_PLAY_OPTIONS_PROC options_ = nullptr;
  std::vector<orv::user::CommonDialogRequest> requests_;
};

TEST_F(PlayerTest, TooOldVideoLibraryIsRefused) {
  // The high word is 0x0109, exactly the oldest version, which is still refused; 0x010A below is
  // the first to pass.
  orv::vfw::testing::SetVideoForWindowsVersion(0x01090000);
  EXPECT_EQ(read_open_(), 0);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"AVI-Play Error: Video for Windows version is too old"});
  orv::vfw::testing::SetVideoForWindowsVersion(0x010A0000);
  EXPECT_EQ(read_open_(), 1);
}

TEST_F(PlayerTest, NoWindowNoPlayer) {
  EXPECT_EQ(read_open_(), 1);
  EXPECT_EQ(read_file_(0x7777, 0), 0);  // no such parent: the child cannot be made
  // The entry gives up before it comes to the file dialog.
  EXPECT_TRUE(requests_.empty());
  EXPECT_EQ(play_(1), 0);
}

TEST_F(PlayerTest, PlaysTheClipForwardAndBackwardOnTheSessionClock) {
  const HWND player = OpenPlayer();
  ASSERT_NE(player, nullptr);
  ASSERT_EQ(requests_.size(), 1u);
  EXPECT_EQ(requests_[0].title, "Open AVI");
  EXPECT_EQ(requests_[0].pattern, "*.avi");
  EXPECT_EQ(requests_[0].flags & (OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY),
            OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY);
  EXPECT_TRUE(IsWindowVisible(player));
  EXPECT_EQ(GetWindowLong(player, GWL_STYLE) & (WS_CHILD | WS_DLGFRAME), WS_CHILD | WS_DLGFRAME);
  EXPECT_EQ(MCIWndGetLength(player), 20);  // frames
  RECT client;
  GetClientRect(player, &client);
  EXPECT_EQ(client.right, 160);
  // The movie's 120 rows and 26 more for the play bar beneath it.
  EXPECT_EQ(client.bottom, 120 + 26);
  const std::vector<orv::gfx::Pixel> first = Movie(player);

  EXPECT_EQ(play_(1), 1);
  EXPECT_EQ(MCIWndGetMode(player), static_cast<LONG>(MCI_MODE_PLAY));
  // The clip runs at 10 frames a second, so 1000 ms brings it to frame 10.
  Advance(1000);
  PumpUntilIdle();
  EXPECT_EQ(MCIWndGetPosition(player), 10);
  Screenshot(std::string(AVI_SHOT_DIR) + "/avi-player.png");
  EXPECT_NE(Movie(player), first);  // the frame moved on
  // 2100 ms in all is more than the 2000 ms the clip lasts, so it must have stopped at its end.
  Advance(1100);
  PumpUntilIdle();
  EXPECT_EQ(MCIWndGetPosition(player), 20);
  EXPECT_EQ(MCIWndGetMode(player), static_cast<LONG>(MCI_MODE_STOP));
  EXPECT_NE(Movie(player), first);

  EXPECT_EQ(play_(2), 1);  // from the start, backwards: it runs from the end down to the start
  EXPECT_EQ(MCIWndGetMode(player), static_cast<LONG>(MCI_MODE_PLAY));
  // Half a second is five frames, counted down from 20; the 1600 ms that follow are enough to
  // reach 0.
  Advance(500);
  PumpUntilIdle();
  EXPECT_EQ(MCIWndGetPosition(player), 15);
  Advance(1600);
  PumpUntilIdle();
  EXPECT_EQ(MCIWndGetPosition(player), 0);
  EXPECT_EQ(MCIWndGetMode(player), static_cast<LONG>(MCI_MODE_STOP));
  // Back at the start, the window must show the same picture as before the first run.
  EXPECT_EQ(Movie(player), first);
  // The first stop comes from opening the clip, then each of the two runs adds a play and a stop.
  // Rewinding adds no entry.
  EXPECT_EQ(g_modes, (std::vector<LPARAM>{MCI_MODE_STOP, MCI_MODE_PLAY, MCI_MODE_STOP, MCI_MODE_PLAY, MCI_MODE_STOP}));
  EXPECT_TRUE(orv::user::MessageBoxLog().empty());

  EXPECT_EQ(read_close_(), 1);
  EXPECT_FALSE(IsWindow(player));
}

TEST_F(PlayerTest, PlayOptions) {
  const HWND player = OpenPlayer();
  ASSERT_NE(player, nullptr);
  struct Case {
    DWORD request;
    DWORD option;
    DWORD value;
    LONG result;
  };
  // The rows share one player and depend on their order: a get reads back what the sets before it
  // left.
  const Case cases[] = {
      {0x4000, AVIGEN_OPTION_REPEAT, 0, 0},     // get: repeat is off
      {0x8001, AVIGEN_OPTION_REPEAT, 0, 1},     // set it on
      {0x4000, AVIGEN_OPTION_REPEAT, 0, 1},     // get: on
      {0x8000, AVIGEN_OPTION_REPEAT, 1, 1},     // set: bit 0 of the request, not the value
      {0x4000, AVIGEN_OPTION_REPEAT, 0, 0},
      {0x8000, AVIGEN_OPTION_SPEED, 2000, 0},   // the speed's own result: no error
      {0x8000, AVIGEN_OPTION_SPEED, 0, static_cast<LONG>(MCIERR_OUTOFRANGE)},
      {0x8000, AVIGEN_OPTION_ZOOM, 200, 1},
      {0x4000, AVIGEN_OPTION_SPEED, 0, 1},      // only repeat is read back
      {0x8000, 999, 0, 1},
      {0xC000, AVIGEN_OPTION_REPEAT, 0, 1},     // neither get nor set
      {0x0000, AVIGEN_OPTION_REPEAT, 0, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(options_(c.request, c.option, c.value), c.result) << std::hex << c.request << " " << std::dec << c.option;
  }
  // The refused speed of 0 left the earlier 2000, double speed, in force.
  EXPECT_EQ(MCIWndGetSpeed(player), 2000);
  RECT client;
  GetClientRect(player, &client);
  // A zoom of 200 doubles the movie to 320 x 240, while the play bar keeps its 26 rows.
  EXPECT_EQ(client.right, 320);
  EXPECT_EQ(client.bottom, 240 + 26);
  // At double speed the clip is through in a second.
  EXPECT_EQ(play_(1), 1);
  Advance(1000);
  PumpUntilIdle();
  EXPECT_EQ(MCIWndGetPosition(player), 20);
}

TEST_F(PlayerTest, RepeatPlaysOnFromTheStart) {
  const HWND player = OpenPlayer();
  ASSERT_NE(player, nullptr);
  options_(0x8001, AVIGEN_OPTION_REPEAT, 0);
  EXPECT_EQ(play_(1), 1);
  // The first pass takes 2000 ms, so the other 500 ms are worth at most five frames of the second.
  // A late restart may cost up to two of them.
  Advance(2500);
  PumpUntilIdle();
  EXPECT_EQ(MCIWndGetMode(player), static_cast<LONG>(MCI_MODE_PLAY));
  // Again from the start once the end was reported, a tick of the window's clock later at most.
  EXPECT_GE(MCIWndGetPosition(player), 3);
  EXPECT_LE(MCIWndGetPosition(player), 5);
}

TEST_F(PlayerTest, FileThatDoesNotOpenShowsTheMciError) {
  // Starts like a RIFF file but holds no streams to play.
  home_.WriteFile("BROKEN.AVI", "RIFF\x04\0\0\0AVI ");
  orv::user::SetCommonDialogPolicy([](const orv::user::CommonDialogRequest&) {
    orv::user::CommonDialogAnswer answer;
    answer.ok = true;
    answer.file = R"(C:\BROKEN.AVI)";
    return answer;
  });
  MakeMainWindow();
  EXPECT_EQ(read_open_(), 1);
  // The result is 1 even though the clip did not open: the window was made, and the failure is
  // told only by the box.
  EXPECT_EQ(read_file_(main_.value(), 0), 1);
  const std::vector<std::string> boxes = BoxTexts();
  ASSERT_EQ(boxes.size(), 1u);
  // Finding the prefix at position 0 checks the caption. The MCI text is not fixed here; it only
  // has to be there.
  EXPECT_EQ(boxes[0].rfind("MCI Error: ", 0), 0u);
  EXPECT_GT(boxes[0].size(), std::string("MCI Error: ").size());
}

}  // namespace
