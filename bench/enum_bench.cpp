// The file enumerator listing a tree of 20,000 files (100 folders of 200) against a bare
// breadth-first walk of the same tree with _dos_findfirst, in the same run: what the driver adds
// to the directory searches is its buffers, which must grow in proportion to the tree.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>
#include <vector>

#include "config/orvcfg.h"
#include "devmgr/qxdrv.h"
#include "platform/kernel/file.h"
#include "platform/kernel/module.h"
#include "platform/kernel/session.h"
#include "platform/testing/session_fixture.h"

namespace {

constexpr int kFolders = 100;
constexpr int kFilesPerFolder = 200;

// Ties the temporary home, the session and the opened enumerator to one lifetime. home_ is the
// first member, so it is destroyed last, after the destructor's body has unloaded the driver and
// ended the session that uses its files.
class TreeSession {
public:
  TreeSession() {
    home_.InstallModule("QXENUM.DRV");
    home_.InstallModule("QXLOG.DLL");
    home_.WriteFile("WINDOWS\\ORVCFG.INI", "[Misc]\r\nORVPath=C:\\ORV\r\n");
    for (int folder = 0; folder < kFolders; ++folder) {
      const auto dir = home_.OnC("TREE\\D" + std::to_string(folder));
      std::filesystem::create_directories(dir);
      for (int file = 0; file < kFilesPerFolder; ++file) {
        // The stream is a temporary, closed at the end of the statement, so only one of the files
        // is open at a time.
        std::ofstream(dir / ("F" + std::to_string(file) + ".WAV")) << 'x';
      }
    }
    orv::SessionOptions options;
    options.home = home_.path();
    options.clock = orv::SessionClock::Mode::Virtual;
    orv::Session::Start(options);
    orv::Session::Get().scheduler().Join("BENCH");
    CONFIGWRITEITEM("\\hardware\\devices\\enumfile\\wav", CONFIG_STRING, "wave", 4);
    library_ = LoadLibrary("QXENUM.DRV");
    auto enable = reinterpret_cast<QXENABLEPROC>(GetProcAddress(library_, MAKEINTRESOURCE(QX_ORDINAL_ENABLE)));
    // QXDESC is laid over raw bytes of a size the driver interface computes. desc_ must not be
    // resized after this, or pointers already taken through desc() would dangle.
    desc_.resize(QxDescriptorSize(5));
    auto* desc = reinterpret_cast<QXDESC*>(desc_.data());
    // The && chain keeps the order: a null enable is not called, and QxOpen runs only on a
    // descriptor that enable has filled in. Any failure leaves ok_ false.
    ok_ = enable != nullptr && enable("enumfile", 0, desc) == QX_OK &&
          QxOpen(desc, &device_, [](WORD, QXEVENT*) -> DWORD { return 0; }) == QX_OK;
  }
  ~TreeSession() {
    // LoadLibrary reports failure as a value below 32, so only a real module handle is freed, and
    // that while the session still runs.
    if (library_.value() >= 32) FreeLibrary(library_);
    orv::Session::End();
  }
  bool ok() const { return ok_; }
  QXDESC* desc() { return reinterpret_cast<QXDESC*>(desc_.data()); }
  QXDEVICE* device() { return &device_; }

private:
  orv::testing::TempHome home_;
  HINSTANCE library_;
  std::vector<BYTE> desc_;
  QXDEVICE device_{};
  bool ok_ = false;
};

// Built on the first call and shared by both benchmarks until the program exits. The benchmark
// library may enter a function several times to settle its iteration count, and the tree is not
// written again for that.
TreeSession& Tree() {
  static TreeSession session;
  return session;
}

void BM_EnumeratorListsTheTree(benchmark::State& state) {
  TreeSession& tree = Tree();
  if (!tree.ok()) {
    state.SkipWithError("the enumerator does not open");
    return;
  }
  std::int64_t files = 0;
  for (auto _ : state) {
    QXENUM record{};
    // Every iteration is a complete scan, and the record filled by one call is handed back to the
    // next. The first result other than QX_OK ends it.
    for (WORD result = QxScanFirst(tree.desc(), tree.device(), "C:\\TREE\\,wav", &record); result == QX_OK;
         result = QxScanNext(tree.desc(), tree.device(), &record)) {
      ++files;
    }
  }
  state.SetItemsProcessed(files);
}
BENCHMARK(BM_EnumeratorListsTheTree)->Unit(benchmark::kMillisecond);

void BM_BareFindWalk(benchmark::State& state) {
  // Called only for its effect, the running session and the tree on drive C. ok() is not asked
  // because this walk does not use the driver.
  Tree();
  std::int64_t files = 0;
  for (auto _ : state) {
    // The vector is the queue: folders found are appended while index moves forward, which gives
    // the breadth-first order. From the one root it grows to 101 entries, each searched twice, so
    // 202 searches an iteration.
    std::vector<std::string> paths{"C:\\TREE\\"};
    for (std::size_t index = 0; index < paths.size(); ++index) {
      // A copy, not a reference, because push_back below may reallocate paths while directory is
      // still in use.
      const std::string directory = paths[index];
      find_t found{};
      for (unsigned error = _dos_findfirst((directory + "*.*").c_str(), _A_SUBDIR | _A_HIDDEN, &found); error == 0;
           error = _dos_findnext(&found)) {
        // _A_SUBDIR adds folders to the ordinary files rather than selecting them, hence the
        // attribute test. Without the test for a dot, "." and ".." would be queued and the walk
        // would not end.
        if ((found.attrib & _A_SUBDIR) != 0 && found.name[0] != '.') paths.push_back(directory + found.name + "\\");
      }
      for (unsigned error = _dos_findfirst((directory + "*.wav").c_str(), _A_NORMAL | _A_HIDDEN, &found); error == 0;
           error = _dos_findnext(&found)) {
        ++files;
      }
    }
  }
  state.SetItemsProcessed(files);
}
BENCHMARK(BM_BareFindWalk)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
