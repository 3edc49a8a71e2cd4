// Whole-driver runs on receipts of growing size against the virtual printer's library, with the
// run log on: the cost of one receipt must grow linearly with its number of positions.
#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "tests/e2e_support.h"

namespace {

// Builds a job with count positions whose VAT runs through the vats table by i % 5: position 1
// takes "7", position 5 takes "22".
std::string JobWithPositions(int64_t count) {
  std::string job = "[HEADER]\r\nCOMMENT 1=Paragon 000777\r\n";
  const char* vats[] = {"22", "7", "0", "22", "3"};
  for (int64_t i = 1; i <= count; ++i) {
    job += "[POSITION" + ZeroPadded(i, 6) + "]\r\n";
    job += std::string("VAT=") + vats[i % 5] +
           "\r\nDESCR=\xA3\xF3"
           "d\x9F ziemniaczana nr " +
           std::to_string(i) + "\r\nPRICE=1.000\r\nQUANT=1\r\nVALUE=1.00\r\nPTU=A\r\nINDEX=" + std::to_string(i) +
           "\r\n";
  }
  // Each position is worth 1.00, so the total is the count itself: 100 positions give "100.00".
  job += "[FOOTER]\r\nTOTAL=" + std::to_string(count) + ".00\r\n[DRIVER TEST]\r\nCODE=1\r\n";
  return job;
}

void BM_Receipt(benchmark::State& state) {
  const int64_t positions = state.range(0);
  DriverFixture fixture;
  fixture.KeepJournal(false);
  fixture.Put("PARAGON.INI", JobWithPositions(positions));
  ::mkdir(fixture.File("PARAGONY").c_str(), 0777);
  const std::string rates = "rates 22.00 07.00 00.00 03.00 **.** **.** **.**\n";
  for (auto _ : state) {
    const DriverRun run = fixture.Run({"1"}, rates);
    // Without this check a rejected receipt would be timed as if it had been printed.
    if (fixture.Get("STATUS.INI").find("ERROR=0\r\n") == std::string::npos) state.SkipWithError("receipt failed");
  }
  state.counters["positions"] = static_cast<double>(positions);
  // The inverted rate gives seconds per position: 1000 positions in 2 s show 0.002. Under linear
  // growth the figure stays about equal across the three sizes.
  state.counters["per_position"] = benchmark::Counter(
      static_cast<double>(positions), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

}  // namespace

// Wall-clock time is measured, so time spent waiting counts as well.
BENCHMARK(BM_Receipt)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
