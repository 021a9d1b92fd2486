/*
 * Runs QXPCD.DRV through the CD and photo CD device classes on a prepared disc and checks what
 * reaches the screen, the viewer and the disk. The fixture installs the modules and writes a red
 * bitmap; a test then adds the viewer program or a recording window, the version and the settings,
 * and calls OpenPhoto after that, because the driver looks at them while it loads and opens. Show
 * and Place go in through the CD device and pump messages until idle, so that painting is done
 * before a pixel is read. RecordingProc gathers the viewer's commands in g_received, decoding them
 * as g_atoms says.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "devmgr/device/photo_cd_device.h"
#include "drivers/cd/qxgcd/tests/gcd_fixture.h"
#include "outside/photocd/demo_pictures.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/atom.h"
#include "platform/kernel/module.h"
#include "platform/kernel/profile.h"
#include "platform/vfw/vfw.h"

namespace {

using orv::gcdtest::GcdTest;
using orv::gcdtest::IsoFile;
using orv::gcdtest::IsoOptions;

// One command a stand-in viewer window received, with its rectangle or name decoded.
struct Received {
  WPARAM command;
  std::string text;  // "x1 x2 y1 y2 bShow parent order" or the name; empty for none
};
// Commands in the order of arrival; SetUp empties the list, since it outlives a single test.
std::vector<Received> g_received;
// Tells RecordingProc whether lParam is a global atom or a pointer. It must be right before
// OpenPhoto, because commands can arrive during the open.
bool g_atoms = false;

// Turns each command into text at once: the driver deletes an atom right after its send, and a
// pointer need not stay valid after the call either.
LRESULT CALLBACK RecordingProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message != WM_COMMAND) return DefWindowProc(window, message, wparam, lparam);
  Received received{wparam, {}};
  if (g_atoms && lparam != 0) {
    char text[300] = {};
    GlobalGetAtomName(static_cast<ATOM>(lparam), text, sizeof text);
    received.text = text;
  } else if (wparam == 28 && lparam != 0) {
    const auto* rect = reinterpret_cast<const QXVIDEORECT*>(lparam);
    char text[96];
    // The record keeps both x values before both y values, so a rectangle from (1, 2) to (3, 4)
    // reads "1 3 2 4".
    std::snprintf(text, sizeof text, "%d %d %d %d %d %d %d", rect->x1, rect->x2, rect->y1, rect->y2, rect->bShow,
                  rect->hParentWindow.value(), rect->hPlacementOrder.value());
    received.text = text;
  } else if (wparam == 29 && lparam != 0) {
    received.text = reinterpret_cast<const char*>(lparam);
  }
  g_received.push_back(received);
  return 0;
}

std::string Bytes(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// A 24-bit bitmap file of width x height: red with green growing to the right and blue upwards.
std::string BitmapFile(int width, int height, BYTE r, BYTE g, BYTE b) {
  // Bitmap rows are padded to a multiple of four bytes: a width of 5 needs 15 bytes and takes 16,
  // a width of 64 takes 192 with no padding.
  const int row = (width * 3 + 3) / 4 * 4;
  // 54 is the 14-byte file header plus the 40-byte information header. A 64 x 48 picture makes 54
  // + 192 * 48 = 9270 bytes.
  std::string file(54 + static_cast<std::size_t>(row) * height, '\0');
  // 0x4D42 is "BM" in little-endian order; the last field is the offset of the bits.
  BITMAPFILEHEADER file_header{0x4D42, static_cast<DWORD>(file.size()), 0, 0, 54};
  // The image size may stay 0 for BI_RGB, as it follows from width, height and depth.
  BITMAPINFOHEADER header{40, width, height, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  std::memcpy(file.data(), &file_header, sizeof file_header);
  std::memcpy(file.data() + 14, &header, sizeof header);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // A positive height means that the bottom row is stored first, so y counts upwards in the
      // picture. Each pixel is stored blue, green, red.
      char* p = file.data() + 54 + static_cast<std::size_t>(y) * row + x * 3;
      p[0] = static_cast<char>(b + y * 2);
      p[1] = static_cast<char>(g + x);
      p[2] = static_cast<char>(r);
    }
  }
  return file;
}

class QxPcdTest : public GcdTest {
protected:
  void SetUp() override {
    GcdTest::SetUp();
    // The viewer program QXPCD16.EXE is left out here; the tests that want it install it
    // themselves, so the others can check the driver without it.
    for (const char* module : {"QXPCD.DRV", "PCDLIB.DLL", "QXAVIGEN.DLL", "ORVCFG.DLL"}) home_.InstallModule(module);
    g_received.clear();
    g_atoms = false;
    home_.WriteFile("BILD.BMP", BitmapFile(64, 48, 200, 30, 30));
    WNDCLASS window_class{};
    window_class.lpfnWndProc = &DefWindowProc;
    window_class.hInstance = GetModuleHandle(nullptr);
    window_class.lpszClassName = "PcdTestPanel";
    // The black background lets a test tell an undrawn window from a drawn one: where nothing was
    // painted, the pixel is 0.
    window_class.hbrBackground = HBRUSH(GetStockObject(BLACK_BRUSH));
    RegisterClass(&window_class);
    // The second class reuses the structure; only the procedure and the name differ.
    window_class.lpfnWndProc = &RecordingProc;
    window_class.lpszClassName = "PcdTestViewer";
    RegisterClass(&window_class);
  }
  // The device closes while the manager and the windows still exist, because closing sends a
  // command to the viewer's window. A test may have closed it already, hence the IsOpen check.
  void TearDown() override {
    if (photo_ != nullptr && photo_->IsOpen()) photo_->Close();
    PumpUntilIdle();
    DeleteManager();
    if (panel_) DestroyWindow(panel_);
    if (recorder_) DestroyWindow(recorder_);
    GcdTest::TearDown();
  }

  // The photo CD in the drive: two images in PHOTO_CD\IMAGES, one of them upright.
  void InsertPhotoCd() {
    // INFO.PCD has the right extension but lies outside IMAGES, so a scan that looks in the wrong
    // directory would list three files and not two.
    IsoOptions options;
    options.xa = true;
    options.volume_id = "PHOTO_CD";
    options.application = "CDI/PCD/APPL.PCD";
    const std::string disc = DataDisc("PHOTO", options, 0,
                                      {{"PHOTO_CD\\IMAGES\\IMG0001.PCD", EncodePack(orv::photocd::LandscapePicture(0))},
                                       {"PHOTO_CD\\IMAGES\\IMG0002.PCD", EncodePack(orv::photocd::PortraitPicture(1))},
                                       {"PHOTO_CD\\INFO.PCD", {1, 2, 3}}});
    InstallDrive({disc}, disc);
  }
  static std::vector<BYTE> EncodePack(const orv::photocd::RgbPicture& picture) {
    return orv::photocd::EncodePack(picture);
  }
  // To be called before OpenPhoto: DEVOPEN reads the version once and keeps it.
  void Version(const char* version) {
    WritePrivateProfileString("orvanta", "Version", version, "WIN.INI");
  }
  // To be called before the driver is loaded, since LibMain reads both bytes once.
  void Settings(BYTE scaling, BYTE cropping) {
    CONFIGWRITEITEM("\\hardware\\devices\\cd_photo\\scaling", CONFIG_BYTE, &scaling, 1);
    CONFIGWRITEITEM("\\hardware\\devices\\cd_photo\\cropping", CONFIG_BYTE, &cropping, 1);
  }
  // A stand-in viewer that records what it receives, found by the title the driver looks for.
  void RecordingViewer(const char* title) {
    // Must exist before OpenPhoto, so that the driver finds this window and starts no viewer. The
    // title ends in 16 for versions up to 3.10 and in 32 above.
    recorder_ = CreateWindow("PcdTestViewer", title, WS_POPUP, 0, 0, 10, 10, HWND(), HMENU(), GetModuleHandle(nullptr),
                             nullptr);
  }
  // The CD device and the photo CD device open on the disc.
  CDevPhotoCD& OpenPhoto() {
    // The panel has no border and sits at the screen's origin, so positions inside it equal the
    // screen positions that GetWindowRect and PixelAt use.
    panel_ = CreateWindow("PcdTestPanel", "Panel", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, HWND(), HMENU(),
                          GetModuleHandle(nullptr), nullptr);
    WriteDeviceKey("cd_photo", "cd_photo", "QXPCD.DRV");
    CDevCD& cd = Opened();
    cd_ = &cd;
    // EXPECT and not ASSERT, because the fatal form returns without a value and this function must
    // return a reference.
    EXPECT_EQ(cd.GETTYPE(), QX_CD_PHOTO);
    EXPECT_EQ(cd.OPENCD(&module_), QX_OK);
    photo_ = &Filed<CDevPhotoCD>("cd_photo");
    PumpUntilIdle();
    return *photo_;
  }
  // Needs OpenPhoto first. The driver goes by the name alone here, so the file need not exist.
  QXVIDEOTRACK Track(const char* file) {
    QXVIDEOTRACK track{};
    EXPECT_EQ(photo_->MakeTrack(file, &track.track), QX_OK);
    return track;
  }
  // The show goes in at the CD device, which passes it to the photo CD device, so the tests cover
  // that path too.
  WORD Show(QXVIDEOTRACK& track) {
    const WORD result = cd_->SHOW(&track.track);
    PumpUntilIdle();
    return result;
  }
  // Takes left, top, right, bottom, unlike the x1, x2, y1, y2 order of the driver's record.
  WORD Place(int x1, int y1, int x2, int y2) {
    CRect rect(x1, y1, x2, y2);
    const WORD result = cd_->SetVideoRect(&rect, panel_, HWND());
    PumpUntilIdle();
    return result;
  }
  // Searches the panel's children first, since placing the window makes it a child there;
  // FindWindow covers the time before, when it is a top-level window.
  HWND BitmapWindow() {
    HWND found{};
    for (HWND w = GetWindow(panel_, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
      char name[32] = {};
      GetClassName(w, name, sizeof name);
      if (std::strcmp(name, "BMPWindow") == 0) found = w;
    }
    return found ? found : FindWindow("BMPWindow", nullptr);
  }
  // Inside the panel the viewer is known by its class name, as a top-level window by its title;
  // both are the same text.
  HWND Viewer() {
    for (HWND w = GetWindow(panel_, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
      char name[32] = {};
      GetClassName(w, name, sizeof name);
      if (std::strcmp(name, "Orvanta-PhotoCD-16") == 0) return w;
    }
    return FindWindow(nullptr, "Orvanta-PhotoCD-16");
  }
  using ShowHide = WORD(WINAPI*)(WORD);
  // Fetched by ordinal from the loaded module, so it works only after OpenPhoto has loaded the
  // driver.
  ShowHide DevShowHide() {
    return reinterpret_cast<ShowHide>(GetProcAddress(GetModuleHandle("QXPCD.DRV"), MAKEINTRESOURCE(2)));
  }
  // Picks one command's texts in the order of arrival; 28 places the viewer and 29 names a file.
  std::vector<std::string> Texts(WPARAM command) {
    std::vector<std::string> texts;
    for (const Received& r : g_received) {
      if (r.command == command) texts.push_back(r.text);
    }
    return texts;
  }

  CDevCD* cd_ = nullptr;
  CDevPhotoCD* photo_ = nullptr;
  HWND panel_;
  HWND recorder_;
};

TEST_F(QxPcdTest, TheScanListsThePhotoCdsImagesBreadthFirst) {
  home_.InstallModule("QXPCD16.EXE");
  InsertPhotoCd();
  OpenPhoto();
  CTrackList list;
  ASSERT_EQ(cd_->SCAN(&list), QX_OK);
  ASSERT_EQ(list.GETMAXTRACKS(), 2);
  const char* names[] = {"IMG0001.PCD", "IMG0002.PCD"};
  for (WORD i = 0; i < 2; ++i) {
    const auto* track = reinterpret_cast<const QXVIDEOTRACK*>(list.GETTRACK(i));
    // The fixed part of the track takes 14 bytes, and the name begins right behind it, so
    // oTrackName has the same value as nSize.
    EXPECT_EQ(track->track.nSize, 14);
    EXPECT_EQ(track->track.nExtraSize, 396);
    EXPECT_EQ(track->track.oTrackName, 14);
    EXPECT_EQ(track->nVideoType, VEXA_ORV_VIDEOTYPE_PHOTOCD);
    EXPECT_STREQ(track->szTrackName, names[i]);
    EXPECT_EQ(std::string(track->szFileName), std::string("E:\\PHOTO_CD\\IMAGES\\") + names[i]);
  }
}

TEST_F(QxPcdTest, TheDemoPhotoCdHoldsFourImages) {
  home_.InstallModule("QXPCD16.EXE");
  for (const char* file : {"PHOTO.CUE", "PHOTO.BIN"}) {
    std::filesystem::copy_file(std::filesystem::path(ORV_PROGRAM_DIR) / file, Discs() / file);
  }
  InstallDrive({"PHOTO.CUE"}, "PHOTO.CUE");
  OpenPhoto();
  CTrackList list;
  ASSERT_EQ(cd_->SCAN(&list), QX_OK);
  ASSERT_EQ(list.GETMAXTRACKS(), 4);
  // The first and the last track together show that the images come in the order of their numbers.
  EXPECT_STREQ(reinterpret_cast<const QXVIDEOTRACK*>(list.GETTRACK(0))->szFileName, "E:\\PHOTO_CD\\IMAGES\\IMG0001.PCD");
  EXPECT_STREQ(reinterpret_cast<const QXVIDEOTRACK*>(list.GETTRACK(3))->szTrackName, "IMG0004.PCD");
}

TEST_F(QxPcdTest, MakeTrackTypesByTheExtension) {
  home_.InstallModule("QXPCD16.EXE");
  InsertPhotoCd();
  OpenPhoto();
  struct Case {
    const char* file;
    WORD type;
    const char* name;
  };
  // The last extension decides, in either case: BMP gives type 6, and everything else, even a name
  // without a dot, gives 5. A.BMP.PCD is therefore a photo.
  for (const Case& c : {Case{"C:\\PICS\\BILD.BMP", 6, "BILD.BMP"}, Case{"C:\\PICS\\bild.bmp", 6, "bild.bmp"},
                        Case{"E:\\IMG0001.PCD", 5, "IMG0001.PCD"}, Case{"C:\\PICS\\NODOT", 5, "NODOT"},
                        Case{"BILD.BMP", 6, "BILD.BMP"}, Case{"C:\\A.BMP.PCD", 5, "A.BMP.PCD"}}) {
    SCOPED_TRACE(c.file);
    const QXVIDEOTRACK track = Track(c.file);
    EXPECT_EQ(track.nVideoType, c.type);
    EXPECT_STREQ(track.szTrackName, c.name);
    EXPECT_STREQ(track.szFileName, c.file);
  }
  // Without a track to fill, the call answers the size the caller has to provide.
  EXPECT_EQ(photo_->MakeTrack(nullptr, nullptr), sizeof(QXVIDEOTRACK));
}

TEST_F(QxPcdTest, PhotoAndBitmapShowsTakeTurnsOnTheKeptRectangle) {
  home_.InstallModule("QXPCD16.EXE");
  InsertPhotoCd();
  OpenPhoto();
  // Before any rectangle the switch has no parent: 3; the photo still goes to the viewer.
  EXPECT_EQ(DevShowHide()(0), QX_ERROR_ILLEGALPARAM);
  QXVIDEOTRACK photo = Track("E:\\PHOTO_CD\\IMAGES\\IMG0001.PCD");
  EXPECT_EQ(Show(photo), QX_OK);
  ASSERT_EQ(Place(20, 30, 180, 150), QX_OK);  // a panel-sized rectangle: Base/16 in it
  const HWND viewer = Viewer();
  ASSERT_TRUE(viewer);
  EXPECT_TRUE(IsWindowVisible(viewer));
  const HWND bitmap_window = BitmapWindow();
  ASSERT_TRUE(bitmap_window);
  EXPECT_FALSE(IsWindowVisible(bitmap_window));
  EXPECT_TRUE(Screenshot(std::string(PCD_SHOT_DIR) + "/photo_panel.png"));

  QXVIDEOTRACK bitmap = Track("C:\\BILD.BMP");
  EXPECT_EQ(Show(bitmap), QX_OK);
  EXPECT_FALSE(IsWindowVisible(viewer));
  EXPECT_TRUE(IsWindowVisible(bitmap_window));
  RECT rect{};
  GetWindowRect(bitmap_window, &rect);
  EXPECT_EQ(rect.left, 20);
  EXPECT_EQ(rect.top, 30);
  EXPECT_EQ(rect.right, 180);
  EXPECT_EQ(rect.bottom, 150);
  // The point lies 80 pixels into a window 160 wide, so it shows column 32 of 64: green is 30 + 32
  // = 62, under the limit of 80, while red is 200 throughout.
  const orv::gfx::Pixel red = PixelAt(100, 100);
  EXPECT_GT(orv::gfx::Red(red), 150);
  EXPECT_LT(orv::gfx::Green(red), 80);
  // A new rectangle in bitmap mode goes to the bitmap window.
  ASSERT_EQ(Place(0, 0, 640, 480), QX_OK);
  // The width alone proves the move: the old right edge was 180.
  GetWindowRect(bitmap_window, &rect);
  EXPECT_EQ(rect.right, 640);
  EXPECT_TRUE(Screenshot(std::string(PCD_SHOT_DIR) + "/bitmap_full.png"));

  EXPECT_EQ(Show(photo), QX_OK);
  EXPECT_TRUE(IsWindowVisible(viewer));
  EXPECT_FALSE(IsWindowVisible(bitmap_window));
  ASSERT_EQ(Place(0, 0, 640, 480), QX_OK);  // full screen: Base/4 centred
  GetWindowRect(viewer, &rect);
  // Base/4 of a photo CD image is 384 x 256, so the window takes the picture's width and not the
  // 640 of the rectangle.
  EXPECT_EQ(rect.right - rect.left, 384);
  EXPECT_TRUE(Screenshot(std::string(PCD_SHOT_DIR) + "/photo_full.png"));
}

TEST_F(QxPcdTest, ThePointerFormsUpToWindows310) {
  Version("3.10");
  InsertPhotoCd();
  RecordingViewer("Orvanta-PhotoCD-16");
  Settings(1, 1);  // no scaling or cropping commands for the 16-bit viewer
  OpenPhoto();
  // Settings asked for scaling and cropping, so an empty list shows that the open sent neither to
  // this viewer.
  EXPECT_TRUE(g_received.empty());
  QXVIDEOTRACK photo = Track("E:\\PHOTO_CD\\IMAGES\\IMG0001.PCD");
  ASSERT_EQ(Place(1, 2, 3, 4), QX_OK);
  EXPECT_EQ(Show(photo), QX_OK);
  QXVIDEOTRACK bitmap = Track("C:\\BILD.BMP");
  EXPECT_EQ(Show(bitmap), QX_OK);
  // The handle's number is part of the expected text, since the record carries the parent window.
  const std::string panel = std::to_string(panel_.value());
  // Function 7 passes the caller's record on; the switches send the kept one with order 0.
  const std::vector<std::string> places = Texts(28);
  // One from Place, one from the photo's show and one from the bitmap's.
  ASSERT_EQ(places.size(), 3u);
  EXPECT_EQ(places[0], "1 3 2 4 1 " + panel + " 0");
  EXPECT_EQ(places[1], "1 3 2 4 1 " + panel + " 0");  // the photo show: the viewer shown
  EXPECT_EQ(places[2], "1 3 2 4 0 " + panel + " 0");  // the bitmap show: the viewer hidden first
  // The bitmap's name is missing, because the driver loads that file into its own window.
  EXPECT_EQ(Texts(29), (std::vector<std::string>{"E:\\PHOTO_CD\\IMAGES\\IMG0001.PCD"}));
  photo_->Close();
  // The close command must come last, after the places and names above.
  EXPECT_EQ(g_received.back().command, 2u);
}

TEST_F(QxPcdTest, TheAtomFormsAboveWindows310ScalingBeforeCropping) {
  // 3.95 is kept as 0x035F, which is above 0x030A and so selects the atom form.
  Version("3.95");
  InsertPhotoCd();
  RecordingViewer("Orvanta-PhotoCD-32");
  // Set before the open, because the scaling and cropping commands arrive during it.
  g_atoms = true;
  Settings(1, 1);
  OpenPhoto();
  // Fatal, since the next two lines index the list.
  ASSERT_GE(g_received.size(), 2u);
  EXPECT_EQ(g_received[0].command, 31u);
  EXPECT_EQ(g_received[1].command, 30u);
  QXVIDEOTRACK photo = Track("E:\\PHOTO_CD\\IMAGES\\IMG0002.PCD");
  ASSERT_EQ(Place(10, 20, 330, 260), QX_OK);
  EXPECT_EQ(Show(photo), QX_OK);
  const std::string panel = std::to_string(panel_.value());
  EXPECT_EQ(Texts(28).front(), "10 330 20 260 1 " + panel + " 0");
  EXPECT_EQ(Texts(29), (std::vector<std::string>{"E:\\PHOTO_CD\\IMAGES\\IMG0002.PCD"}));
  // Every atom was deleted right after its send.
  EXPECT_EQ(GlobalFindAtom("E:\\PHOTO_CD\\IMAGES\\IMG0002.PCD"), 0);
}

TEST_F(QxPcdTest, RecordCopiesTheShownFileUnderTheNameWithPcd) {
  home_.InstallModule("QXPCD16.EXE");
  InsertPhotoCd();
  OpenPhoto();
  char name[] = "C:\\REC1";
  // DEVRECORD copies the file shown last, so before the first show there is no source and it
  // refuses.
  EXPECT_EQ(QxRecord(photo_->GetDescriptor(), photo_->GetDeviceRecord(), name), QX_ERROR_ILLEGALPARAM);  // nothing shown
  QXVIDEOTRACK photo = Track("E:\\PHOTO_CD\\IMAGES\\IMG0001.PCD");
  ASSERT_EQ(Place(0, 0, 160, 120), QX_OK);
  ASSERT_EQ(Show(photo), QX_OK);
  EXPECT_EQ(QxRecord(photo_->GetDescriptor(), photo_->GetDeviceRecord(), name), QX_OK);
  EXPECT_STREQ(name, "C:\\REC1");  // the caller's buffer is left as it was
  // The picture file is not LZ-compressed, so CopyLZFile copies it byte for byte.
  EXPECT_EQ(home_.ReadFile("REC1.pcd"), Bytes(EncodePack(orv::photocd::LandscapePicture(0))));
  // A bitmap is copied under the same extension.
  QXVIDEOTRACK bitmap = Track("C:\\BILD.BMP");
  ASSERT_EQ(Show(bitmap), QX_OK);
  char second[] = "C:\\REC2";
  EXPECT_EQ(QxRecord(photo_->GetDescriptor(), photo_->GetDeviceRecord(), second), QX_OK);
  EXPECT_EQ(home_.ReadFile("REC2.pcd"), home_.ReadFile("BILD.BMP"));
  // The destination cannot be created on this drive, which DEVRECORD answers like a bad parameter.
  char nowhere[] = "X:\\NO\\REC3";
  EXPECT_EQ(QxRecord(photo_->GetDescriptor(), photo_->GetDeviceRecord(), nowhere), QX_ERROR_ILLEGALPARAM);
}

TEST_F(QxPcdTest, WithoutAViewerProgramPhotosAnswer2AndBitmapsShow) {
  InsertPhotoCd();
  OpenPhoto();  // QXPCD16.EXE is not installed
  QXVIDEOTRACK photo = Track("E:\\PHOTO_CD\\IMAGES\\IMG0001.PCD");
  // The call reports the missing viewer but keeps the rectangle; the bitmap shown below appears in
  // it.
  EXPECT_EQ(Place(0, 0, 160, 120), QX_ERROR_FAILED);
  EXPECT_EQ(Show(photo), QX_ERROR_FAILED);
  QXVIDEOTRACK bitmap = Track("C:\\BILD.BMP");
  EXPECT_EQ(Show(bitmap), QX_OK);
  EXPECT_TRUE(IsWindowVisible(BitmapWindow()));
  // The middle of the 160 x 120 rectangle.
  EXPECT_GT(orv::gfx::Red(PixelAt(80, 60)), 150);
}

TEST_F(QxPcdTest, AViewerThatEndsWithoutItsWindowLeavesOpenGoingOn) {
  home_.InstallModule("QXPCD16.EXE");
  // Removed after SetUp has installed it and before the open that tries to start the viewer.
  std::filesystem::remove(home_.OnC("ORV\\PCDLIB.DLL"));  // the viewer cannot start without it
  InsertPhotoCd();
  CDevPhotoCD& photo = OpenPhoto();
  EXPECT_TRUE(photo.IsOpen());
  // No window came up, and still the device above is open; only showing a photo fails.
  EXPECT_FALSE(FindWindow(nullptr, "Orvanta-PhotoCD-16"));
  QXVIDEOTRACK track = Track("E:\\PHOTO_CD\\IMAGES\\IMG0001.PCD");
  EXPECT_EQ(Show(track), QX_ERROR_FAILED);
}

TEST_F(QxPcdTest, WithoutQxAviGenTheBitmapWindowStaysEmpty) {
  home_.InstallModule("QXPCD16.EXE");
  // Without the library the draw entry stays null and Paint skips the drawing.
  std::filesystem::remove(home_.OnC("ORV\\QXAVIGEN.DLL"));
  InsertPhotoCd();
  OpenPhoto();
  QXVIDEOTRACK bitmap = Track("C:\\BILD.BMP");
  ASSERT_EQ(Place(0, 0, 160, 120), QX_OK);
  EXPECT_EQ(Show(bitmap), QX_OK);
  EXPECT_TRUE(IsWindowVisible(BitmapWindow()));
  // The window is visible, but its class has no background brush, so the panel's black remains.
  EXPECT_EQ(PixelAt(80, 60), 0u);  // the black panel
}

TEST_F(QxPcdTest, TheBitmapLoaderRefusesWhatItCannotHold) {
  home_.InstallModule("QXPCD16.EXE");
  InsertPhotoCd();
  OpenPhoto();
  ASSERT_EQ(Place(0, 0, 160, 120), QX_OK);
  // A valid file of 54 + 24 * 8 = 246 bytes; the cases below spoil one thing in it at a time.
  const std::string good = BitmapFile(8, 8, 200, 30, 30);
  // Returns a changed copy, so that one case does not carry over to the next. The offsets count
  // from the start of the file: 10 is the offset of the bits, 14 the header size, 18 the width, 28
  // the depth and 46 the colour count.
  const auto with = [&](std::size_t offset, const void* bytes, std::size_t size) {
    std::string file = good;
    std::memcpy(file.data() + offset, bytes, size);
    return file;
  };
  const WORD depth3 = 3;
  // 300 is over the limit of 256 colours, 100000 lies far behind the file's 246 bytes, and a row
  // that wide would need 300000 bytes.
  const DWORD many = 300, far_bits = 100000, big_width = 100000;
  // Two bytes suffice: the upper half of the header size 40 is zero already, so the field becomes
  // 12.
  const WORD core = 12;
  struct Case {
    const char* name;
    std::string file;
  };
  const Case cases[] = {
      {"not BM", with(0, "XM", 2)},
      {"core header", with(14, &core, 2)},
      {"depth 3", with(28, &depth3, 2)},
      {"300 colours", with(46, &many, 4)},
      {"bits past the end", with(10, &far_bits, 4)},
      {"wider than the file", with(18, &big_width, 4)},
      {"cut short", good.substr(0, good.size() - 5)},
      {"header only", good.substr(0, 30)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    home_.WriteFile("BAD.BMP", c.file);
    QXVIDEOTRACK bitmap = Track("C:\\BAD.BMP");
    // The show succeeds even for a refused file, so the pixel is what tells the cases apart.
    EXPECT_EQ(Show(bitmap), QX_OK);
    EXPECT_EQ(PixelAt(80, 60), 0u);  // nothing drawn
  }
  // A good file after the bad ones shows that a refusal does not stop the window from loading the
  // next picture.
  QXVIDEOTRACK bitmap = Track("C:\\BILD.BMP");
  EXPECT_EQ(Show(bitmap), QX_OK);
  EXPECT_GT(orv::gfx::Red(PixelAt(80, 60)), 150);
}

TEST_F(QxPcdTest, EnableDisableAndTheEscapes) {
  home_.InstallModule("QXPCD16.EXE");
  InsertPhotoCd();
  CDevPhotoCD& photo = OpenPhoto();
  const QXDESC* desc = photo.GetDescriptor();
  EXPECT_EQ(desc->dwHardwareID, 0xC000u);
  EXPECT_EQ(desc->wDevClass, QXDEV_CD_PHOTO);
  EXPECT_EQ(desc->wVersion, 256);
  EXPECT_STREQ(desc->szDevName, "vexa Photo CD device driver");
  EXPECT_EQ(desc->nFunctions, 10);
  EXPECT_EQ(desc->nDevSize, offsetof(QXDEVICE, lpNtyProc) + sizeof(QXNOTIFYPROC));  // the head and the notify procedure
  using Enable = WORD(WINAPI*)(const char*, WORD, QXDESC*);
  // Ordinal 100 is QXENABLE.
  const auto enable = reinterpret_cast<Enable>(GetProcAddress(GetModuleHandle("QXPCD.DRV"), MAKEINTRESOURCE(100)));
  // A null descriptor is answered with the size before the name is looked at, so both calls
  // succeed on a device that is already enabled and open.
  EXPECT_EQ(enable("anything", 0, nullptr), QxDescriptorSize(10));
  EXPECT_EQ(enable(nullptr, 0, nullptr), QxDescriptorSize(10));
  WORD query = QX_ESC_QUERYCOMMAND;
  EXPECT_EQ(QxEscape(desc, photo.GetDeviceRecord(), QX_ESC_QUERYCOMMAND, &query, nullptr), QX_OK);
  query = 100;
  // Only the query escape itself is reported as supported; escape 100 is not, though the next call
  // shows that it is handled.
  EXPECT_EQ(QxEscape(desc, photo.GetDeviceRecord(), QX_ESC_QUERYCOMMAND, &query, nullptr), QX_ERROR_NOTSUPPORTED);
  // Answers its own code because the open has set a notify procedure.
  EXPECT_EQ(QxEscape(desc, photo.GetDeviceRecord(), 100, nullptr, nullptr), 100);
  QXVIDEOPARMS parms{};
  EXPECT_EQ(QxQueryVideoParms(desc, photo.GetDeviceRecord(), &parms), QX_OK);
  EXPECT_EQ(parms.nSize, 6);
  EXPECT_EQ(parms.wFlags, 1);
}

}  // namespace

// The video library stays loaded for the whole run: QXAVIGEN, which the driver loads and frees,
// is its only other user here.
[[maybe_unused]] const DWORD kVideoForWindows = VideoForWindowsVersion();
