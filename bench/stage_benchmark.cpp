// Each stage of the filter alone, on the lines of the road's corpus: line
// ends, prompt recognition, colour stripping and the classifier.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "bench/benchmark_corpus.h"
#include "filter/classifier.h"
#include "filter/colour_codes.h"
#include "filter/line_end.h"
#include "filter/prompt.h"
#include "plugin/channel.h"
#include "plugin/profile_settings.h"

namespace vesk::bench {
namespace {

// The input the stages share. The text and the lines are views, so the string that Corpus returns
// must outlive them; plain_lines owns its text and matches lines index by index.
struct StageCorpus {
  std::string_view text;
  std::vector<std::string_view> lines;
  std::vector<std::string> plain_lines;
  std::int64_t line_bytes = 0;
};

// Built once, on the first call. The benchmarks call it before their timed loop, so splitting and
// stripping the corpus are not measured.
const StageCorpus& Stages() {
  static const StageCorpus corpus = [] {
    StageCorpus made;
    made.text = Corpus(kRoadCorpusBytes);
    made.lines = SplitLines(made.text);
    made.plain_lines.reserve(made.lines.size());
    for (std::string_view line : made.lines) made.plain_lines.push_back(StripColourCodes(line));
    made.line_bytes = static_cast<std::int64_t>(TotalLength(made.lines));
    return made;
  }();
  return corpus;
}

void BM_LineEnds(benchmark::State& state) {
  const StageCorpus& corpus = Stages();
  for (auto _ : state) {
    std::string_view rest = corpus.text;
    std::size_t lines = 0;
    // Each result is the length to cut off the front, and 0 means that no further line end was
    // found, which ends the pass. A result of 20 makes the next search start at byte 20.
    for (std::size_t end = FindLineEnd(rest); end != 0; end = FindLineEnd(rest)) {
      rest.remove_prefix(end);
      ++lines;
    }
    benchmark::DoNotOptimize(lines);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(corpus.text.size()));
}
BENCHMARK(BM_LineEnds)->Unit(benchmark::kMillisecond);

void BM_PromptLength(benchmark::State& state) {
  const StageCorpus& corpus = Stages();
  for (auto _ : state) {
    std::size_t prompts = 0;
    for (std::string_view line : corpus.lines) prompts += PromptLength(line) != 0 ? 1 : 0;
    benchmark::DoNotOptimize(prompts);
  }
  // This stage reads the split lines, so the rate is based on their total length and not on that
  // of the whole text.
  state.SetBytesProcessed(state.iterations() * corpus.line_bytes);
}
BENCHMARK(BM_PromptLength)->Unit(benchmark::kMillisecond);

void BM_StripColourCodes(benchmark::State& state) {
  const StageCorpus& corpus = Stages();
  // Kept outside the loops, so that one string serves each call and its buffer can be reused.
  std::string plain;
  for (auto _ : state) {
    for (std::string_view line : corpus.lines) {
      StripColourCodes(line, plain);
      benchmark::DoNotOptimize(plain.data());
    }
  }
  state.SetBytesProcessed(state.iterations() * corpus.line_bytes);
}
BENCHMARK(BM_StripColourCodes)->Unit(benchmark::kMillisecond);

// Hands the classifier each line together with its stripped form made beforehand, so the time is
// that of classifying alone. The matches are counted so that the calls have a used result.
void RunClassifier(benchmark::State& state, const ProfileSettings& settings) {
  const StageCorpus& corpus = Stages();
  for (auto _ : state) {
    std::size_t matched = 0;
    for (std::size_t i = 0; i < corpus.lines.size(); ++i) {
      matched += ClassifyLine(corpus.lines[i], corpus.plain_lines[i], settings).matched ? 1 : 0;
    }
    benchmark::DoNotOptimize(matched);
  }
  state.SetBytesProcessed(state.iterations() * corpus.line_bytes);
}

void BM_ClassifyLine(benchmark::State& state) { RunClassifier(state, ProfileSettings{}); }
BENCHMARK(BM_ClassifyLine)->Unit(benchmark::kMillisecond);

// The same lines with both switches of every channel on, to set against the default settings
// above.
void BM_ClassifyLineAllChannels(benchmark::State& state) {
  ProfileSettings settings;
  for (Channel channel : kAllChannels) settings.Switches(channel) = {true, true};
  RunClassifier(state, settings);
}
BENCHMARK(BM_ClassifyLineAllChannels)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vesk::bench
