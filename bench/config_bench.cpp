// The configuration store against plain containers and plain file calls doing the same work.
//   CONFIGREADITEM of an existing word   vs  a hash-map lookup of the same path  (goal: within 3x)
//   loading and saving 16,000 items      vs  reading and writing the same bytes   (goal: within 5x)
// The same bytes are read and written field by field with stdio, as a format reader or writer
// without objects would (BM_StdioReadFields, BM_StdioWriteFields; the save is durable, so its
// baseline flushes to disk too). One read and one write of the whole file are shown as well:
// they bound what any parser could reach.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unordered_map>
#include <vector>

#include "config/orvcfg.h"
#include "platform/kernel/module.h"
#include "platform/kernel/session.h"
#include "platform/testing/session_fixture.h"

namespace {

constexpr const char* kWordPath = "\\users\\default\\orv\\shell\\launchbar";

// A session with the store loaded, for the time of one benchmark.
class Store {
public:
  Store() {
    home_.InstallModule("ORVCFG.DLL");
    home_.WriteFile("WINDOWS\\ORVCFG.INI", "[Misc]\r\nCfgPath=C:\\ORV\\ORVCFG.DAT\r\n");
    orv::SessionOptions options;
    options.home = home_.path();
    options.clock = orv::SessionClock::Mode::Virtual;
    orv::Session::Start(options);
    Load();
  }
  ~Store() { orv::Session::End(); }

  void Load() {
    instance_ = LoadLibrary("ORVCFG.DLL");
    write = reinterpret_cast<CONFIGWRITEITEMPROC>(GetProcAddress(instance_, "CONFIGWRITEITEM"));
    read = reinterpret_cast<CONFIGREADITEMPROC>(GetProcAddress(instance_, "CONFIGREADITEM"));
    flush = reinterpret_cast<CONFIGFLUSHPROC>(GetProcAddress(instance_, "CONFIGFLUSH"));
  }
  void Unload() { FreeLibrary(instance_); }
  std::filesystem::path DataFile() const { return home_.OnC("ORV\\ORVCFG.DAT"); }
  const orv::testing::TempHome& home() const { return home_; }

  CONFIGWRITEITEMPROC write = nullptr;
  CONFIGREADITEMPROC read = nullptr;
  CONFIGFLUSHPROC flush = nullptr;

private:
  orv::testing::TempHome home_;
  HINSTANCE instance_;
};

// 16,000 items in a shape like the system's: lists of stations and tracks under a few nodes.
void FillTree(Store& store) {
  for (int i = 0; i < 16000; ++i) {
    std::string base = "\\users\\default\\orv\\list" + std::to_string(i % 40) + "\\e" + std::to_string(i / 40);
    if (i % 2 == 0) {
      WORD value = static_cast<WORD>(i);
      store.write(base.c_str(), CONFIG_WORD, &value, 2);
    } else {
      std::string text = "Station " + std::to_string(i);
      store.write(base.c_str(), CONFIG_STRING, text.c_str(), static_cast<WORD>(text.size()));
    }
  }
}

void BM_ConfigReadWord(benchmark::State& state) {
  Store store;
  WORD value = 1;
  store.write(kWordPath, CONFIG_WORD, &value, 2);
  for (auto _ : state) {
    WORD read = 0;
    benchmark::DoNotOptimize(store.read(kWordPath, CONFIG_WORD, &read, 2));
    benchmark::DoNotOptimize(read);
  }
}
BENCHMARK(BM_ConfigReadWord);

void BM_HashMapReadWord(benchmark::State& state) {
  std::unordered_map<std::string, WORD> map;
  map[kWordPath] = 1;
  for (int i = 0; i < 100; ++i) map["\\users\\default\\orv\\other" + std::to_string(i)] = 2;
  const std::string path = kWordPath;
  for (auto _ : state) {
    auto found = map.find(path);
    benchmark::DoNotOptimize(found->second);
  }
}
BENCHMARK(BM_HashMapReadWord);

void BM_ConfigSaveTree(benchmark::State& state) {
  Store store;
  FillTree(store);
  for (auto _ : state) store.flush();
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(std::filesystem::file_size(store.DataFile())));
}
BENCHMARK(BM_ConfigSaveTree)->Unit(benchmark::kMillisecond);

void BM_ConfigLoadTree(benchmark::State& state) {
  Store store;
  FillTree(store);
  store.Unload();  // writes the data file
  for (auto _ : state) {
    store.Load();
    state.PauseTiming();
    store.Unload();  // the unload saves again: not part of the load
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(std::filesystem::file_size(store.DataFile())));
  store.Load();
}
BENCHMARK(BM_ConfigLoadTree)->Unit(benchmark::kMillisecond);

std::vector<char> SavedTreeBytes(Store& store) {
  FillTree(store);
  store.flush();
  std::ifstream in(store.DataFile(), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The same bytes written with plain calls; `durable` adds the flush to disk that a safe save does.
void PlainWrite(benchmark::State& state, bool durable) {
  Store store;
  std::vector<char> bytes = SavedTreeBytes(store);
  std::string path = (store.home().path() / "plain.dat").string();
  for (auto _ : state) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    benchmark::DoNotOptimize(::write(fd, bytes.data(), bytes.size()));
    if (durable) ::fsync(fd);
    ::close(fd);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}

void BM_PlainWriteSameBytes(benchmark::State& state) { PlainWrite(state, false); }
BENCHMARK(BM_PlainWriteSameBytes)->Unit(benchmark::kMillisecond);

void BM_PlainDurableWriteSameBytes(benchmark::State& state) { PlainWrite(state, true); }
BENCHMARK(BM_PlainDurableWriteSameBytes)->Unit(benchmark::kMillisecond);

// The data file's fields in order: the spans a plain writer would write one by one.
class Fields {
public:
  explicit Fields(const std::vector<char>& bytes) : bytes_(bytes) { Node(); }
  const std::vector<std::pair<std::size_t, std::size_t>>& spans() const { return spans_; }

private:
  std::size_t Take(std::size_t size) {
    spans_.emplace_back(at_, size);
    at_ += size;
    return at_ - size;
  }
  WORD Word() {
    std::size_t at = Take(2);
    return static_cast<WORD>(static_cast<BYTE>(bytes_[at]) | (static_cast<BYTE>(bytes_[at + 1]) << 8));
  }
  void Text() {
    std::size_t at = Take(1);
    std::size_t length = static_cast<BYTE>(bytes_[at]);
    if (length == 0xFF) length = Word();
    Take(length);
  }
  void Node() {
    WORD count = Word();
    for (WORD i = 0; i < count; ++i) {
      Text();
      WORD tag = Word();
      std::string cls;
      if (tag == 0xFFFF) {
        Word();
        std::size_t name = Word();
        cls.assign(bytes_.data() + at_, name);
        Take(name);
        indexed_.push_back(cls);  // a class record takes an index
      } else {
        cls = indexed_[static_cast<std::size_t>((tag & 0x7FFF) - 1)];
      }
      indexed_.push_back(cls);  // and so does every item
      if (cls == "CConfigNode") Node();
      else if (cls == "CConfigWord") Take(2);
      else if (cls == "CConfigString") Text();
    }
  }
  const std::vector<char>& bytes_;
  std::size_t at_ = 0;
  std::vector<std::pair<std::size_t, std::size_t>> spans_;
  std::vector<std::string> indexed_;  // by index - 1: the class of each class record and item
};

void BM_StdioWriteFields(benchmark::State& state) {
  Store store;
  std::vector<char> bytes = SavedTreeBytes(store);
  Fields fields(bytes);
  std::string path = (store.home().path() / "fields.dat").string();
  for (auto _ : state) {
    FILE* out = std::fopen(path.c_str(), "wb");
    for (auto [at, size] : fields.spans()) std::fwrite(bytes.data() + at, 1, size, out);
    std::fflush(out);
    ::fsync(fileno(out));
    std::fclose(out);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_StdioWriteFields)->Unit(benchmark::kMillisecond);

void BM_StdioReadFields(benchmark::State& state) {
  Store store;
  std::vector<char> bytes = SavedTreeBytes(store);
  Fields fields(bytes);
  std::vector<char> back(bytes.size());
  std::string path = store.DataFile().string();
  for (auto _ : state) {
    FILE* in = std::fopen(path.c_str(), "rb");
    for (auto [at, size] : fields.spans()) {
      if (std::fread(back.data() + at, 1, size, in) != size) break;
    }
    std::fclose(in);
    benchmark::DoNotOptimize(back.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_StdioReadFields)->Unit(benchmark::kMillisecond);

void BM_PlainReadSameBytes(benchmark::State& state) {
  Store store;
  std::vector<char> bytes = SavedTreeBytes(store);
  std::vector<char> back(bytes.size());
  std::string path = store.DataFile().string();
  for (auto _ : state) {
    int fd = ::open(path.c_str(), O_RDONLY);
    benchmark::DoNotOptimize(::read(fd, back.data(), back.size()));
    ::close(fd);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_PlainReadSameBytes)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
