// The ten communication channels of the game that the plugin filters.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace vesk {

enum class Channel { Tell, Whisper, Question, Say, Yell, Narrate, Chat, Shout, Imm, Specials };

inline constexpr std::size_t kChannelCount = 10;

inline constexpr std::array<Channel, kChannelCount> kAllChannels = {
    Channel::Tell,    Channel::Whisper, Channel::Question, Channel::Say, Channel::Yell,
    Channel::Narrate, Channel::Chat,    Channel::Shout,    Channel::Imm, Channel::Specials};

// The name by which a channel's two switches are known ("Tell" for
// TellCapture and TellGag).
constexpr std::string_view ChannelName(Channel channel) {
  constexpr std::array<std::string_view, kChannelCount> kNames = {
      "Tell", "Whisper", "Question", "Say", "Yell", "Narrate", "Chat", "Shout", "Imm", "Specials"};
  return kNames[static_cast<std::size_t>(channel)];
}

}  // namespace vesk
