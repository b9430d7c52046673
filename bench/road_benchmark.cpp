// The whole road of game output through the plugin: chunks handed to
// IzMUDPlugin_MUDInput of a VeskPlugin inside the simulated host, with the
// profile's default switches (Narrate and Chat gagged and captured), so the
// classifier, the gagging and the capture window all take part.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "bench/benchmark_corpus.h"
#include "bench/connected_session.h"

namespace vesk::bench {
namespace {

void RunRoad(benchmark::State& state, bool all_channels) {
  const std::string& corpus = Corpus(kRoadCorpusBytes);
  const auto chunk_size = static_cast<std::size_t>(state.range(0));
  ConnectedSession session(all_channels);
  for (auto _ : state) session.Feed(corpus, chunk_size);
  // The simulated host keeps every window's text, so the capture window
  // grows by this much per pass; its share shows that capture took part.
  state.counters["captured_share"] =
      static_cast<double>(session.CapturedBytes()) /
      (static_cast<double>(state.iterations()) * static_cast<double>(corpus.size()));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(corpus.size()));
}

void BM_WholeRoad(benchmark::State& state) { RunRoad(state, false); }
void BM_WholeRoadAllChannels(benchmark::State& state) { RunRoad(state, true); }

// Text the filter has to wait on, in small chunks: the cost per byte stays
// that of ordinary output only if nothing waiting is looked at again.
// Long lines: 60000 characters before each line end.
std::string LongLines() {
  std::string text;
  while (text.size() < (8u << 20)) {
    text.append("> ").append(60000, 'x').append("\r\n");
  }
  return text;
}

// Lines that wait: after a prompt and an empty line, lines wait for the next
// prompt, here 1500 of them.
std::string WaitingLines() {
  std::string text;
  while (text.size() < (8u << 20)) {
    text.append("> \r\n");
    for (int i = 0; i < 1500; ++i) text.append("A line of room text that waits.\r\n");
  }
  return text;
}

void RunWaiting(benchmark::State& state, const std::string& corpus) {
  const auto chunk_size = static_cast<std::size_t>(state.range(0));
  ConnectedSession session(false);
  for (auto _ : state) session.Feed(corpus, chunk_size);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(corpus.size()));
}

void BM_LongLines(benchmark::State& state) {
  static const std::string corpus = LongLines();
  RunWaiting(state, corpus);
}
void BM_WaitingLines(benchmark::State& state) {
  static const std::string corpus = WaitingLines();
  RunWaiting(state, corpus);
}
BENCHMARK(BM_LongLines)->ArgName("chunk")->Arg(64)->Arg(1460)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WaitingLines)->ArgName("chunk")->Arg(64)->Arg(1460)->Unit(benchmark::kMillisecond);

// 1460 bytes is a full Ethernet segment, what a busy game usually delivers.
BENCHMARK(BM_WholeRoad)
    ->ArgName("chunk")
    ->Arg(1460)
    ->Arg(64)
    ->Arg(256)
    ->Arg(4096)
    ->Arg(16384)
    ->Arg(65536)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeRoadAllChannels)->ArgName("chunk")->Arg(1460)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vesk::bench
