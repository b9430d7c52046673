// A plugin for host tests that records the commands the host runs on it and
// can be told to do something host-visible while it runs one.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "plugin/izmud_plugin.h"

namespace vesk::testing {

struct PluginCommandCall {
  std::int32_t handle = 0;
  std::int32_t com_id = 0;
  std::string com_str;
  std::string p;
  bool operator==(const PluginCommandCall&) const = default;
};

// NOLINTBEGIN(readability-identifier-naming): the host fixes these names.
class FakePlugin final : public IzMUDPlugin {
 public:
  void IzMUDPlugin_plugCommand(std::int32_t H, std::int32_t ComID, const std::string& ComStr,
                               const std::string& P) override {
    commands.push_back({H, ComID, ComStr, P});
    if (on_command) on_command(commands.back());
  }

  std::vector<PluginCommandCall> commands;
  std::function<void(const PluginCommandCall&)> on_command;

  void IzMUDPlugin_Register(std::string& /*Name*/, std::string& /*Company*/,
                            std::string& /*Description*/, std::string& /*Version*/,
                            std::string& /*HelpFile*/, bool& /*LoadDef*/) override {}
  std::int32_t IzMUDPlugin_Version() override { return 1; }
  void IzMUDPlugin_Init() override {}
  void IzMUDPlugin_Close() override {}
  void IzMUDPlugin_AddCommands(std::string& /*Filename*/, std::int32_t& /*ComVersion*/) override {}
  std::string IzMUDPlugin_plugFunction(std::int32_t /*H*/, std::int32_t /*ComID*/,
                                       const std::string& /*ComStr*/,
                                       const std::string& /*P*/) override {
    return "";
  }
  void IzMUDPlugin_AddMenu(std::int32_t /*MenuIndex*/, std::string& /*Caption*/,
                           std::string& /*HelpStr*/, std::int32_t& /*ComID*/,
                           std::int32_t /*m*/) override {}
  void IzMUDPlugin_Menu(std::int32_t /*H*/, std::int32_t /*ComID*/) override {}
  void IzMUDPlugin_UserInput(std::int32_t /*H*/, std::string& /*P*/, bool& /*SendToMUD*/) override {
  }
  void IzMUDPlugin_Parse(std::int32_t /*H*/, std::string& /*P*/, bool /*isprompt*/, bool& /*DoGag*/,
                         bool& /*DoUpdate*/) override {}
  void IzMUDPlugin_MUDInput(std::int32_t /*H*/, std::string& /*P*/) override {}
  void IzMUDPlugin_Update(std::int32_t /*H*/) override {}
  void IzMUDPlugin_LoadSettings(const std::string& /*P*/, std::int32_t /*l*/) override {}
  std::string IzMUDPlugin_SaveSettings() override { return ""; }
  void IzMUDPlugin_CaptureOutput(std::int32_t /*H*/, const std::string& /*AsciiText*/,
                                 const std::string& /*RawText*/) override {}
  void IzMUDPlugin_Status(std::int32_t /*Stat*/) override {}
  void IzMUDPlugin_OpenThread(std::int32_t /*H*/, const std::string& /*Name*/,
                              const std::string& /*Host*/, std::int32_t /*Port*/) override {}
  void IzMUDPlugin_CloseThread(std::int32_t /*H*/) override {}
  void IzMUDPlugin_OnConnect(std::int32_t /*H*/) override {}
  void IzMUDPlugin_OnDisconnect(std::int32_t /*H*/) override {}
  bool IzMUDPlugin_CanCapture() override { return false; }
  void IzMUDPlugin_ReleaseHeldBackText(std::int32_t /*H*/, ReleaseKind /*Kind*/,
                                       std::string& /*P*/) override {}
};
// NOLINTEND(readability-identifier-naming)

}  // namespace vesk::testing
