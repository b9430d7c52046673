// The interface through which the host client drives a plugin, in the host's
// slot order. All calls arrive on the host's user-interface thread, one at a
// time. Parameters passed by reference may be read and written by the plugin.
#pragma once

#include <cstdint>
#include <string>

#include "plugin/release_kind.h"

namespace vesk {

// NOLINTBEGIN(readability-identifier-naming): the host fixes these names.
class IzMUDPlugin {
 public:
  virtual ~IzMUDPlugin() = default;

  virtual void IzMUDPlugin_Register(std::string& Name, std::string& Company,
                                    std::string& Description, std::string& Version,
                                    std::string& HelpFile, bool& LoadDef) = 0;
  virtual std::int32_t IzMUDPlugin_Version() = 0;
  virtual void IzMUDPlugin_Init() = 0;
  virtual void IzMUDPlugin_Close() = 0;
  virtual void IzMUDPlugin_AddCommands(std::string& Filename, std::int32_t& ComVersion) = 0;
  virtual void IzMUDPlugin_plugCommand(std::int32_t H, std::int32_t ComID,
                                       const std::string& ComStr, const std::string& P) = 0;
  virtual std::string IzMUDPlugin_plugFunction(std::int32_t H, std::int32_t ComID,
                                               const std::string& ComStr, const std::string& P) = 0;
  virtual void IzMUDPlugin_AddMenu(std::int32_t MenuIndex, std::string& Caption,
                                   std::string& HelpStr, std::int32_t& ComID, std::int32_t m) = 0;
  virtual void IzMUDPlugin_Menu(std::int32_t H, std::int32_t ComID) = 0;
  virtual void IzMUDPlugin_UserInput(std::int32_t H, std::string& P, bool& SendToMUD) = 0;
  virtual void IzMUDPlugin_Parse(std::int32_t H, std::string& P, bool isprompt, bool& DoGag,
                                 bool& DoUpdate) = 0;
  virtual void IzMUDPlugin_MUDInput(std::int32_t H, std::string& P) = 0;
  virtual void IzMUDPlugin_Update(std::int32_t H) = 0;
  virtual void IzMUDPlugin_LoadSettings(const std::string& P, std::int32_t l) = 0;
  virtual std::string IzMUDPlugin_SaveSettings() = 0;
  virtual void IzMUDPlugin_CaptureOutput(std::int32_t H, const std::string& AsciiText,
                                         const std::string& RawText) = 0;
  virtual void IzMUDPlugin_Status(std::int32_t Stat) = 0;
  virtual void IzMUDPlugin_OpenThread(std::int32_t H, const std::string& Name,
                                      const std::string& Host, std::int32_t Port) = 0;
  virtual void IzMUDPlugin_CloseThread(std::int32_t H) = 0;
  virtual void IzMUDPlugin_OnConnect(std::int32_t H) = 0;
  virtual void IzMUDPlugin_OnDisconnect(std::int32_t H) = 0;
  virtual bool IzMUDPlugin_CanCapture() = 0;
  // Not one of the host client's own calls: a host that can tell that the
  // game's output has paused or ended (see ReleaseKind) calls it so that the
  // plugin lets go of the text it holds back. `P`, out: what the session's
  // main window is to show, as MUDInput leaves it.
  virtual void IzMUDPlugin_ReleaseHeldBackText(std::int32_t H, ReleaseKind Kind,
                                               std::string& P) = 0;
};
// NOLINTEND(readability-identifier-naming)

}  // namespace vesk
