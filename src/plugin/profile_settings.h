// Everything a user sets for one host profile. Each slot of the session table
// holds its own copy; the settings store fills it and writes it back.
#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "plugin/channel.h"

namespace vesk {

// The two switches of one channel.
struct ChannelSwitches {
  bool Capture = false;  // copy the channel's lines into the capture window
  bool Gag = false;      // remove them from the main window

  friend bool operator==(const ChannelSwitches&, const ChannelSwitches&) = default;
};

struct ProfileSettings {
  // Per channel, indexed by Channel value: TellCapture/TellGag first.
  std::array<ChannelSwitches, kChannelCount> Channels = MakeDefaultChannels();
  bool TimeStamp = false;
  std::string TimeStampFormat = "c: ";
  bool BufferDumpingEnabled = false;
  bool ParsingOnAtConnect = true;
  bool SaveVeskToDisk = false;
  std::string LogToFilename = "mmmddyy";
  std::string LogToDirectory;
  std::string ProfileName = "Default";

  ChannelSwitches& Switches(Channel channel) { return Channels[static_cast<std::size_t>(channel)]; }
  const ChannelSwitches& Switches(Channel channel) const {
    return Channels[static_cast<std::size_t>(channel)];
  }

  friend bool operator==(const ProfileSettings&, const ProfileSettings&) = default;

 private:
  static constexpr std::array<ChannelSwitches, kChannelCount> MakeDefaultChannels() {
    std::array<ChannelSwitches, kChannelCount> channels{};
    channels[static_cast<std::size_t>(Channel::Narrate)] = {true, true};
    channels[static_cast<std::size_t>(Channel::Chat)] = {true, true};
    return channels;
  }
};

}  // namespace vesk
