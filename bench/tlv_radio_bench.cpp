// The DSP card's tuner handler on the real clock, with the bus waits it makes there: one tune,
// and one poll of the decoder's full buffer (goal: under 20 ms), each beside as many port
// accesses to a chip that does nothing, which is what the bus itself costs.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <memory>

#include "drivers/radio/qxradio/tlv_radio.h"
#include "outside/rds/group_encoder.h"
#include "outside/tunerboard/tuner_board.h"
#include "platform/kernel/session.h"
#include "platform/ports/ports.h"
#include "platform/testing/session_fixture.h"

namespace qxradio {
void Trace(const char*, const char*, const char*, ...) {}
}  // namespace qxradio

namespace {

constexpr WORD kBoardPort = 0x310;
constexpr WORD kTrivialPort = 0x300;

// Counts the accesses that pass through it to the board's bus.
class Counting : public orv::ports::Chip {
public:
  explicit Counting(std::shared_ptr<orv::ports::Chip> inner) : inner_(std::move(inner)) {}
  BYTE In(WORD offset) override {
    ++count;
    return inner_->In(offset);
  }
  void Out(WORD offset, BYTE value) override {
    ++count;
    inner_->Out(offset, value);
  }
  std::atomic<long> count{0};

private:
  std::shared_ptr<orv::ports::Chip> inner_;
};

class Trivial : public orv::ports::Chip {
public:
  BYTE In(WORD) override { return 0x12; }
  void Out(WORD, BYTE) override {}
};

struct Rig {
  Rig() {
    orv::SessionOptions options;
    options.home = home.path();
    options.clock = orv::SessionClock::Mode::Real;
    orv::Session::Start(options);
    orv::Session::Get().scheduler().Join("BENCH");
    orv::world::FmStation station;
    station.number = 1;
    station.frequency = 9000;
    board = std::make_shared<orv::outside::TunerBoard>(1, std::vector<orv::world::FmStation>{station});
    counting = std::make_shared<Counting>(board->sharedBus());
    orv::ports::Attach(kBoardPort, 1, counting);
    orv::ports::Attach(kTrivialPort, 1, std::make_shared<Trivial>());
    radio = std::make_unique<qxradio::TLVRadio>();
    radio->CheckBestDelay();
    radio->port = kBoardPort;
    radio->tunerType = 1;
    radio->tunerAddress = orv::outside::TunerBoard::kTunerAddress;
  }
  ~Rig() {
    radio.reset();
    orv::Session::End();
  }
  // 16 groups of four blocks: the decoder's buffer full.
  void Fill() const {
    std::vector<DWORD> blocks;
    for (int segment = 0; segment < 16; ++segment) {
      orv::rds::Group group;
      group.blocks[0] = 0x1234;
      group.blocks[1] = static_cast<WORD>(0x2000 | segment);
      group.blocks[2] = 0x4142;
      group.blocks[3] = 0x4344;
      const std::vector<DWORD> more = orv::rds::GroupBlocks(group);
      blocks.insert(blocks.end(), more.begin(), more.end());
    }
    board->Receive(blocks);
  }

  orv::testing::TempHome home;
  std::shared_ptr<orv::outside::TunerBoard> board;
  std::shared_ptr<Counting> counting;
  std::unique_ptr<qxradio::TLVRadio> radio;
};

// As many accesses to the trivial chip as the measured operation made, timed apart from it:
// answers the microseconds they took.
double Beside(long accesses) {
  const auto start = std::chrono::steady_clock::now();
  for (long i = 0; i < accesses; i += 2) {
    _outp(kTrivialPort, 3);
    benchmark::DoNotOptimize(_inp(kTrivialPort));
  }
  return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
}

void Report(benchmark::State& state, long accesses, double trivialMicroseconds) {
  state.counters["accesses"] = static_cast<double>(accesses);
  state.counters["trivial_us"] = benchmark::Counter(trivialMicroseconds, benchmark::Counter::kAvgIterations);
}

void BM_Tune(benchmark::State& state) {
  Rig rig;
  long accesses = 0;
  double trivial = 0;
  WORD frequency = 8750;
  for (auto _ : state) {
    const long before = rig.counting->count;
    benchmark::DoNotOptimize(rig.radio->SetStation(frequency));
    frequency = frequency == 8750 ? 9000 : 8750;
    accesses = rig.counting->count - before;
    state.PauseTiming();
    trivial += Beside(accesses);
    state.ResumeTiming();
  }
  Report(state, accesses, trivial);
}
BENCHMARK(BM_Tune)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PollFullBuffer(benchmark::State& state) {
  Rig rig;
  rig.radio->InitDecoder();
  long accesses = 0;
  double trivial = 0;
  for (auto _ : state) {
    state.PauseTiming();
    rig.Fill();
    state.ResumeTiming();
    const long before = rig.counting->count;
    benchmark::DoNotOptimize(rig.radio->PollDecoder());
    accesses = rig.counting->count - before;
    state.PauseTiming();
    if (rig.radio->tripleCount != qxradio::TLVRadio::kTriples) state.SkipWithError("the buffer was not full");
    trivial += Beside(accesses);
    state.ResumeTiming();
  }
  Report(state, accesses, trivial);
}
BENCHMARK(BM_PollFullBuffer)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
