// Why a host lets the plugin release the game's text that it holds back:
// what the host could tell of the game's output. Only hosts that see the
// connection itself (its pauses, its telnet commands, its end) can tell.
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace vesk {

enum class ReleaseKind {
  kPause,      // nothing came for a short while: complete lines are done
  kPromptEnd,  // the game marked the end of its prompt (IAC GA or IAC EOR)
  kLongPause,  // nothing came for a longer while: the unfinished line is done too
  kEnd,        // the game closed the connection: nothing more will come
};

// The kinds as session scripts and messages name them.
inline constexpr std::array<std::string_view, 4> kReleaseKindNames = {"pause", "prompt-end",
                                                                      "long-pause", "end"};

constexpr std::string_view ReleaseKindName(ReleaseKind kind) {
  return kReleaseKindNames[static_cast<std::size_t>(kind)];
}

// The kind called `name`; std::nullopt for any other text.
constexpr std::optional<ReleaseKind> ReleaseKindNamed(std::string_view name) {
  for (std::size_t i = 0; i < kReleaseKindNames.size(); ++i) {
    if (kReleaseKindNames[i] == name) return static_cast<ReleaseKind>(i);
  }
  return std::nullopt;
}

}  // namespace vesk
