// Floods a hostile or broken game could send, through the whole road in
// chunks of 64 bytes to 64 KiB, at 1 and 16 MiB: bare returns after a
// prompt, short prompts back to back (alone and in long lines), runs of
// CR NUL CR, and ESC floods. Each should cost about what ordinary game text
// costs per byte, and the same per byte at 16 MiB as at 1 MiB, which is what
// a filter that looks at each character a bounded number of times gives.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "bench/benchmark_corpus.h"
#include "bench/connected_session.h"

namespace vesk::bench {
namespace {

using namespace std::string_literals;

using Flood = std::string (*)(std::size_t bytes);

// `piece` repeated to `bytes` characters after `front`.
std::string Repeat(std::string_view front, std::string_view piece, std::size_t bytes) {
  std::string text(front);
  text.reserve(bytes + piece.size());
  while (text.size() < bytes) text.append(piece);
  return text;
}

std::string OrdinaryGameText(std::size_t bytes) { return Corpus(bytes); }
std::string BareReturnsAfterPrompt(std::size_t bytes) { return Repeat("> ", "\r\0"s, bytes); }
std::string ShortPromptsBackToBack(std::size_t bytes) { return Repeat("", "> ] ", bytes); }
std::string ShortPromptLines(std::size_t bytes) {
  return Repeat("", Repeat("", "> ", 4094).append("\r\n"), bytes);
}
std::string CrNulCrRuns(std::size_t bytes) { return Repeat("> ", "\r\0\r"s, bytes); }
std::string EscapeLines(std::size_t bytes) {
  return Repeat("> ", Repeat("", "\x1b[", 2000).append("says 'x'\r\n"), bytes);
}
std::string EscapeRun(std::size_t bytes) { return Repeat("> ", "\x1b", bytes); }
std::string BareReturnMarks(std::size_t bytes) {
  return Repeat("> ", Repeat("", "\r\0-"s, 1365).append("\r\n"), bytes);
}
// Lines that wait after an empty line, behind one that starts with a status
// marker and ends in a bare return: cut again, such a line keeps the CR
// after its bare return and leaves its CR LF as an empty line after it, one
// more with every chunk, until the held-back text is released. What waits
// is known from the chunk before, and is not cut again.
std::string WaitingBehindBareReturn(std::size_t bytes) {
  return Repeat("> \r\n\r\n* x\r\0\r\n"s, "A line of room text that waits.\r\n", bytes);
}

const std::string& FloodText(Flood flood, std::size_t bytes) {
  static std::map<std::pair<Flood, std::size_t>, std::string> made;
  auto found = made.find({flood, bytes});
  if (found == made.end()) found = made.emplace(std::pair{flood, bytes}, flood(bytes)).first;
  return found->second;
}

// range(0): MiB of text; range(1): the chunk size.
void BM_Flood(benchmark::State& state, Flood flood) {
  const std::string& text = FloodText(flood, static_cast<std::size_t>(state.range(0)) << 20);
  const auto chunk_size = static_cast<std::size_t>(state.range(1));
  for (auto _ : state) {
    // A fresh session each time, so that every pass starts at the first
    // prompt; made outside the timing.
    state.PauseTiming();
    {
      ConnectedSession session(false);
      state.ResumeTiming();
      session.Feed(text, chunk_size);
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(text.size()));
}

void FloodArgs(benchmark::internal::Benchmark* benchmark) {
  benchmark->ArgNames({"MiB", "chunk"})
      ->ArgsProduct({{1, 16}, {64, 256, 1460, 4096, 16384, 65536}})
      ->Unit(benchmark::kMillisecond);
}

BENCHMARK_CAPTURE(BM_Flood, ordinary_game_text, &OrdinaryGameText)->Apply(FloodArgs);
BENCHMARK_CAPTURE(BM_Flood, bare_returns_after_prompt, &BareReturnsAfterPrompt)->Apply(FloodArgs);
BENCHMARK_CAPTURE(BM_Flood, short_prompts_back_to_back, &ShortPromptsBackToBack)->Apply(FloodArgs);
BENCHMARK_CAPTURE(BM_Flood, short_prompt_lines, &ShortPromptLines)->Apply(FloodArgs);
BENCHMARK_CAPTURE(BM_Flood, cr_nul_cr_runs, &CrNulCrRuns)->Apply(FloodArgs);
BENCHMARK_CAPTURE(BM_Flood, escape_lines, &EscapeLines)->Apply(FloodArgs);
BENCHMARK_CAPTURE(BM_Flood, escape_run, &EscapeRun)->Apply(FloodArgs);
BENCHMARK_CAPTURE(BM_Flood, bare_return_marks, &BareReturnMarks)->Apply(FloodArgs);
BENCHMARK_CAPTURE(BM_Flood, waiting_behind_bare_return, &WaitingBehindBareReturn)->Apply(FloodArgs);

}  // namespace
}  // namespace vesk::bench
