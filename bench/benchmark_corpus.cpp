#include "bench/benchmark_corpus.h"

#include <map>

#include "bench/game_output_generator.h"
#include "filter/line_end.h"

namespace vesk::bench {

const std::string& Corpus(std::size_t bytes) {
  static std::map<std::size_t, std::string> corpora;
  auto found = corpora.find(bytes);
  if (found == corpora.end()) {
    found = corpora.emplace(bytes, GenerateGameOutput(kCorpusSeed, bytes)).first;
  }
  return found->second;
}

std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  for (;;) {
    const std::size_t end = FindLineEnd(text);
    if (end == 0) break;
    lines.push_back(text.substr(0, end - 1));
    // CR LF and LF CR are one line end; everything else is a line end of one
    // character (the filter's finer rules change nothing a stage sees).
    const char first = text[end - 1];
    const char second = end < text.size() ? text[end] : '\0';
    const bool pair = (first == kCR && second == kLF) || (first == kLF && second == kCR);
    text.remove_prefix(pair ? end + 1 : end);
  }
  if (!text.empty()) lines.push_back(text);
  return lines;
}

std::size_t TotalLength(const std::vector<std::string_view>& lines) {
  std::size_t total = 0;
  for (std::string_view line : lines) total += line.size();
  return total;
}

}  // namespace vesk::bench
