// A deterministic source of realistic Korvath output for benchmarks, fuzz
// seeds and memory runs: rooms, combat, channel chatter (about one line in
// seven), every prompt shape, colours and the game's mix of line ends. The
// same seed gives the same bytes on every platform.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "bench/split_mix.h"

namespace vesk::bench {

struct Foe;

class GameOutputGenerator {
 public:
  explicit GameOutputGenerator(std::uint64_t seed);

  // Appends the game's next burst of output to `out`: what the server sends
  // for one command or one event of the world, nearly always ending in a
  // prompt without a line end.
  void AppendBurst(std::string& out);

 private:
  enum class LineEndStyle { CrLf, LfCr, Lf, Cr };

  void Line(std::string_view text);
  void Text(std::string_view text) { out_->append(text); }
  void BlankLine();
  std::string_view Pick(const std::string_view* items, std::size_t count);
  template <std::size_t N>
  std::string_view Pick(const std::string_view (&items)[N]) {
    return Pick(items, N);
  }

  void Room();
  void Combat();
  void Chatter();
  void RoomTalk();
  void Score();
  void WhoList();
  void NoteEditor();
  void Ambient();
  void ChannelLine();
  void NearMissLine();
  void StatusPrompt();
  void Prompt();

  SplitMix64 random_;
  std::string* out_ = nullptr;
  LineEndStyle style_ = LineEndStyle::CrLf;
  bool after_prompt_ = false;
  bool immortal_ = false;
  const Foe* foe_ = nullptr;  // the foe of a combat round, named in its prompt
  int bursts_ = 0;
  std::string scratch_;
};

// Streams exactly `bytes` bytes of game output for `seed` to `sink`, in
// pieces of at most 64 KiB. A shorter run gives a prefix of a longer one.
void GenerateGameOutput(std::uint64_t seed, std::uint64_t bytes,
                        const std::function<void(std::string_view)>& sink);

// The first `bytes` bytes of game output for `seed`, in one text.
std::string GenerateGameOutput(std::uint64_t seed, std::size_t bytes);

}  // namespace vesk::bench
