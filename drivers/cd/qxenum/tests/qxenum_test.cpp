// QXENUM loaded by name through the device manager's data CD device: the enable entry, the
// breadth-first listing of a tree grouped by extension, the types from the configuration, the
// argument's own extension list, and the ends of a scan.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "config/orvcfg.h"
#include "devmgr/device/data_cd_device.h"
#include "devmgr/testkit/devmgr_fixture.h"
#include "devmgr/testkit/fake_module.h"
#include "platform/kernel/module.h"

namespace {

using orv::testkit::HasLine;

// Runs the driver as the device manager would, against a temporary C: drive and configuration that
// each test fills with its own files. SetUp installs the modules and the extension types, Opened
// registers the device key and opens the device, and List drains a whole scan into comparable
// values. The tests then check order, types and end codes, and read the driver's trace lines to
// see which path it took. Configuration has to be in place before the driver loads, because it
// reads its talk switch at that moment.
class QxEnumTest : public orv::testkit::DevMgrTest {
protected:
  // The base SetUp runs first because the lines after it use the home and configuration helpers.
  void SetUp() override {
    DevMgrTest::SetUp();
    home_.InstallModule("QXENUM.DRV");
    home_.InstallModule("QXLOG.DLL");
    home_.WriteFile("WINDOWS\\ORVCFG.INI", "[Misc]\r\nORVPath=C:\\ORV\r\n");
    // Turns the driver's Trace on; without it the HasLine checks would find nothing.
    WriteWord("\\hardware\\devices\\common\\talk", 1);
    // These keys serve twice: their names form the default extension list, and their values are
    // the types put in the records.
    WriteString("\\hardware\\devices\\enumfile\\wav", "wave");
    WriteString("\\hardware\\devices\\enumfile\\avi", "cd_video");
    WriteString("\\hardware\\devices\\enumfile\\bmp", "cd_photo");
  }

  // The device key is written before the manager is created, so that the manager finds the device
  // under "cd_data".
  CDevDataCD& Opened() {
    WriteDeviceKey("enumfile", "enumfile", "QXENUM.DRV");
    CreateManager();
    CDevDataCD& data = Filed<CDevDataCD>("cd_data");
    EXPECT_EQ(data.Open(&module_), QX_OK);
    return data;
  }

  void Touch(const std::string& dos) { home_.WriteFile(dos, "x"); }

  struct Found {
    std::string name, path, type;
    bool operator==(const Found&) const = default;
  };
  // Lets a failed comparison print name, path and type in readable form.
  friend std::ostream& operator<<(std::ostream& out, const Found& found) {
    return out << found.name << "|" << found.path << "|" << found.type;
  }
  // Everything a scan of `argument` lists; `result` gets scan first's answer.
  std::vector<Found> List(CDevDataCD& data, const char* argument, WORD* result = nullptr) {
    std::vector<Found> found;
    QXENUM record{};
    // Scan first already delivers the first record, so the loop stores a record before it asks for
    // the next one.
    WORD answer = QxScanFirst(data.GetDescriptor(), data.GetDeviceRecord(), argument, &record);
    if (result != nullptr) *result = answer;
    while (answer == QX_OK) {
      EXPECT_EQ(record.nSize, sizeof(QXENUM));
      // The fields are copied into strings because the same record is overwritten by the next
      // call.
      found.push_back({record.szName, record.szPath, record.szType});
      answer = QxScanNext(data.GetDescriptor(), data.GetDeviceRecord(), &record);
    }
    // A scan has to end with the plain failure code; a rejected argument, which answers
    // QX_ERROR_ILLEGALPARAM, would fail here.
    EXPECT_EQ(answer, QX_ERROR_FAILED);
    return found;
  }
  static std::vector<std::string> Paths(const std::vector<Found>& found) {
    std::vector<std::string> paths;
    for (const Found& entry : found) paths.push_back(entry.path);
    return paths;
  }

  orv::testkit::FakeModule module_;
};

TEST_F(QxEnumTest, EnableServesOnlyItsOwnName) {
  HINSTANCE library = LoadLibrary("QXENUM.DRV");
  // LoadLibrary reports errors as values below 32, so 32 is the lowest good handle.
  ASSERT_GE(library.value(), 32);
  auto enable = reinterpret_cast<QXENABLEPROC>(GetProcAddress(library, MAKEINTRESOURCE(QX_ORDINAL_ENABLE)));
  ASSERT_NE(enable, nullptr);
  EXPECT_EQ(enable("enumfile", 0, nullptr), QxDescriptorSize(5));
  EXPECT_EQ(enable("Enumfile", 0, nullptr), 0);
  EXPECT_TRUE(HasLine(trace_.lines(), "\tEnumerator: qxEnable(): Unsupported device name (Enumfile)."));
  // The descriptor has a variable length, so it lives in a byte buffer of the size that the
  // null-descriptor call reports.
  std::vector<BYTE> storage(QxDescriptorSize(5));
  auto* desc = reinterpret_cast<QXDESC*>(storage.data());
  // With a descriptor supplied the name is not compared, so even "anything" succeeds.
  EXPECT_EQ(enable("anything", 4, desc), QX_OK);
  EXPECT_EQ(desc->wDevClass, QXDEV_ENUMERATOR);
  EXPECT_EQ(desc->wVersion, 256);
  EXPECT_STREQ(desc->szDevName, "vexa file enumerator driver");
  ASSERT_EQ(desc->nFunctions, 5);
  EXPECT_EQ((std::vector<WORD>(desc->lpFunctionIds, desc->lpFunctionIds + 5)), (std::vector<WORD>{0, 1, 2, 9, 10}));
  FreeLibrary(library);
}

TEST_F(QxEnumTest, TheTopDirectoryComesFirstAndFilesGroupByTheListsExtensions) {
  // B.WAV is created before A.WAV, yet the listing below expects A first, so creation order cannot
  // explain the result.
  for (const char* file : {"D\\B.WAV", "D\\A.BMP", "D\\C.AVI", "D\\A.WAV", "D\\SUB\\E.WAV", "D\\SUB\\DEEP\\F.AVI",
                           "D\\OTHER\\G.BMP", "D\\NOTE.TXT"}) {
    Touch(file);
  }
  CDevDataCD& data = Opened();
  const std::vector<Found> found = List(data, "C:\\D\\,wav,avi,bmp");
  // The top directory gives its two wav files, then avi, then bmp. Its subdirectories OTHER and
  // SUB were queued in that order, and DEEP joined the queue only when SUB was read, so it comes
  // last.
  EXPECT_EQ(Paths(found), (std::vector<std::string>{"C:\\D\\A.WAV", "C:\\D\\B.WAV", "C:\\D\\C.AVI", "C:\\D\\A.BMP",
                                                    "C:\\D\\OTHER\\G.BMP", "C:\\D\\SUB\\E.WAV",
                                                    "C:\\D\\SUB\\DEEP\\F.AVI"}));
  EXPECT_EQ(found[0], (Found{"A", "C:\\D\\A.WAV", "wave"}));
  EXPECT_EQ(found[2].type, "cd_video");
  EXPECT_EQ(found[3].type, "cd_photo");

  // Only the wav files, in every folder; a doubled backslash is one; the configured list
  // (avi, bmp, wav: the store's order) for the directory alone.
  EXPECT_EQ(Paths(List(data, "C:\\D\\\\,wav")),
            (std::vector<std::string>{"C:\\D\\A.WAV", "C:\\D\\B.WAV", "C:\\D\\SUB\\E.WAV"}));
  // Eight files were created and NOTE.TXT has no configured extension, which leaves seven.
  EXPECT_EQ(List(data, "C:\\D\\").size(), 7u);
}

TEST_F(QxEnumTest, TheArgumentStaysAsTheCallerHasIt) {
  Touch("D\\A.WAV");
  CDevDataCD& data = Opened();
  // A writable array rather than a literal, so a driver that cut the string at the comma would be
  // caught by the comparison.
  char argument[] = "C:\\D\\,wav";
  List(data, argument);
  EXPECT_STREQ(argument, "C:\\D\\,wav");
}

TEST_F(QxEnumTest, ExtensionsWithoutATypeAreUnknownAndPatternsMatchInAnyCase) {
  Touch("D\\song.Wav");
  Touch("D\\CLIP.MPG");
  Touch("D\\README");
  CDevDataCD& data = Opened();
  // An entry containing a dot is used as a whole pattern, the others get "*." in front. The first
  // two entries find one file each and *.* finds three, of which README is dropped: 1 + 1 + 2 = 4.
  const std::vector<Found> found = List(data, "C:\\D\\,WAV,mpg,*.*");
  ASSERT_GE(found.size(), 2u);
  EXPECT_EQ(found[0].type, "wave");
  EXPECT_EQ(found[1], (Found{"CLIP", "C:\\D\\CLIP.MPG", "unknown"}));
  // *.* also finds the file without an extension: it is passed over, the rest still come.
  EXPECT_EQ(found.size(), 4u);
  EXPECT_TRUE(HasLine(trace_.lines(), "\tEnumerator: DevScanNext(): Could not extract file name from C:\\D\\README."));
}

TEST_F(QxEnumTest, TheEndsOfAScan) {
  Touch("D\\A.WAV");
  CDevDataCD& data = Opened();
  QXENUM record{};
  // A null record only asks for the record size and starts no scan, which is why the scan next
  // after it is refused.
  EXPECT_EQ(QxScanFirst(data.GetDescriptor(), data.GetDeviceRecord(), "C:\\D\\", nullptr), sizeof(QXENUM));
  EXPECT_EQ(QxScanNext(data.GetDescriptor(), data.GetDeviceRecord(), &record), QX_ERROR_FAILED);
  EXPECT_TRUE(HasLine(trace_.lines(), "\tEnumerator: DevScanNext(): Call DevScanFirst() first."));
  EXPECT_EQ(QxScanFirst(data.GetDescriptor(), data.GetDeviceRecord(), nullptr, &record), QX_ERROR_FAILED);
  // The walk itself succeeds but finds no avi file, so the failure comes from the first attempt to
  // hand out a record.
  EXPECT_EQ(QxScanFirst(data.GetDescriptor(), data.GetDeviceRecord(), "C:\\D\\,avi", &record), QX_ERROR_FAILED);
  // A directory shorter than two characters is rejected before any search.
  EXPECT_EQ(QxScanFirst(data.GetDescriptor(), data.GetDeviceRecord(), "C", &record), QX_ERROR_ILLEGALPARAM);
  // A rescan starts over.
  EXPECT_EQ(List(data, "C:\\D\\").size(), 1u);
  // The count stays 1 because each scan first drops the earlier list; appending would give 2.
  EXPECT_EQ(List(data, "C:\\D\\").size(), 1u);
  // A device record that is not open.
  QXDEVICE closed{};
  // The zeroed record has bOpened at 0, so the driver refuses it even though another record is
  // open.
  EXPECT_EQ(QxScanFirst(data.GetDescriptor(), &closed, "C:\\D\\", &record), QX_ERROR_FAILED);
  EXPECT_TRUE(HasLine(trace_.lines(), "\tEnumerator: DevScanFirst(): Call qxOpen() first."));
}

TEST_F(QxEnumTest, AFolderLinkIsNotWalked) {
  Touch("D\\A.WAV");
  // LOOP points back at its own parent, so following it would list A.WAV again at every level.
  std::filesystem::create_directory_symlink(home_.OnC("D"), home_.OnC("D\\LOOP"));
  CDevDataCD& data = Opened();
  EXPECT_EQ(Paths(List(data, "C:\\D\\")), (std::vector<std::string>{"C:\\D\\A.WAV"}));
}

}  // namespace
