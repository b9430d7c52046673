// The plugin object the host creates: it answers every IzMUDPlugin call and
// owns the table of session slots, the one settings form and the host
// application. Single-threaded: the host calls it on one thread, one event at
// a time. Its members are defined in the file of the subsystem they drive.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "filter/game_text_filter.h"
#include "plugin/capture_observer.h"
#include "plugin/host_services.h"
#include "plugin/izmud_plugin.h"
#include "plugin/min_max.h"
#include "plugin/session_slot.h"
#include "settings/settings_form.h"

namespace vesk {

class DumpFileWriter;
class SettingsStore;
class UserInterface;

// What the plugin needs of the platform around the host client.
struct PluginEnvironment {
  // Called once, while the plugin is constructed, to reach the host.
  std::function<std::unique_ptr<HostApplication>()> create_host;
  SettingsStore& store;
  UserInterface& user_interface;
  DumpFileWriter& files;
};

// The result of a search of the host's session list.
struct FoundSession {
  bool found = false;
  std::unique_ptr<HostSession> session;
};

// NOLINTBEGIN(readability-identifier-naming): the host fixes the event names.
class VeskPlugin final : public IzMUDPlugin {
 public:
  explicit VeskPlugin(PluginEnvironment environment);
  ~VeskPlugin() override;
  VeskPlugin(const VeskPlugin&) = delete;
  VeskPlugin& operator=(const VeskPlugin&) = delete;

  void IzMUDPlugin_Register(std::string& Name, std::string& Company, std::string& Description,
                            std::string& Version, std::string& HelpFile, bool& LoadDef) override;
  std::int32_t IzMUDPlugin_Version() override;
  void IzMUDPlugin_Init() override;
  void IzMUDPlugin_Close() override;
  void IzMUDPlugin_AddCommands(std::string& Filename, std::int32_t& ComVersion) override;
  void IzMUDPlugin_plugCommand(std::int32_t H, std::int32_t ComID, const std::string& ComStr,
                               const std::string& P) override;
  std::string IzMUDPlugin_plugFunction(std::int32_t H, std::int32_t ComID,
                                       const std::string& ComStr, const std::string& P) override;
  void IzMUDPlugin_AddMenu(std::int32_t MenuIndex, std::string& Caption, std::string& HelpStr,
                           std::int32_t& ComID, std::int32_t m) override;
  void IzMUDPlugin_Menu(std::int32_t H, std::int32_t ComID) override;
  void IzMUDPlugin_UserInput(std::int32_t H, std::string& P, bool& SendToMUD) override;
  void IzMUDPlugin_Parse(std::int32_t H, std::string& P, bool isprompt, bool& DoGag,
                         bool& DoUpdate) override;
  void IzMUDPlugin_MUDInput(std::int32_t H, std::string& P) override;
  void IzMUDPlugin_Update(std::int32_t H) override;
  void IzMUDPlugin_LoadSettings(const std::string& P, std::int32_t l) override;
  std::string IzMUDPlugin_SaveSettings() override;
  void IzMUDPlugin_CaptureOutput(std::int32_t H, const std::string& AsciiText,
                                 const std::string& RawText) override;
  void IzMUDPlugin_Status(std::int32_t Stat) override;
  void IzMUDPlugin_OpenThread(std::int32_t H, const std::string& Name, const std::string& Host,
                              std::int32_t Port) override;
  void IzMUDPlugin_CloseThread(std::int32_t H) override;
  void IzMUDPlugin_OnConnect(std::int32_t H) override;
  void IzMUDPlugin_OnDisconnect(std::int32_t H) override;
  bool IzMUDPlugin_CanCapture() override;
  void IzMUDPlugin_ReleaseHeldBackText(std::int32_t H, ReleaseKind Kind, std::string& P) override;

  // The session table. GetSessionSlot finds the slot of the session of
  // `handle`, giving it a free slot (with its profile loaded) the first time;
  // kNoSlot when the host does not list the session or the table is full.
  // Inline, as every event looks its session up.
  SlotIndex GetSessionSlot(std::int32_t handle) {
    const std::int32_t key = host_->SessionID(handle);
    const std::int32_t limit = MinOf(slots_in_use_, kSlotCount - 1);
    for (SlotIndex i = 0; i <= limit; ++i) {
      if (slot(i).InUse && slot(i).SessionKey == key) return i;
    }
    return NewSessionSlot(handle, key);
  }
  void ReleaseSessionSlot(std::int32_t handle);
  FoundSession FindHostSession(std::int32_t handle);

  SessionSlot& slot(SlotIndex index) { return slots_[static_cast<std::size_t>(index)]; }
  const SessionSlot& slot(SlotIndex index) const { return slots_[static_cast<std::size_t>(index)]; }
  std::int32_t SlotsInUse() const { return slots_in_use_; }
  Settings& settings_form() { return settings_form_; }
  // Registers `observer` (nullptr for none), which must outlive its
  // registration, to be told of every line the filter captures.
  void SetCaptureObserver(CaptureObserver* observer) { filter_.SetCaptureObserver(observer); }

 private:
  // GetSessionSlot for a session that has no slot yet; apart, so that the
  // lookup every event makes stays small.
  SlotIndex NewSessionSlot(std::int32_t handle, std::int32_t key);
  void AllocateSlot(SlotIndex index, std::int32_t key, HostSession& session);
  void ShowMessage(const std::string& text, bool critical);
  // What the filter asks of the host.
  void ShowCapturedText(const std::string& text);
  std::string TimeStamp(const std::string& pattern);
  void WriteDumpFile(SlotIndex index);
  void FillSettingsDialog(const SlotIndex& index);
  void ApplySettingsDialog(const SlotIndex& index);

  std::array<SessionSlot, kSlotCount> slots_;
  Settings settings_form_;
  std::int32_t slots_in_use_ = 0;
  SettingsStore& store_;
  UserInterface& user_interface_;
  DumpFileWriter& files_;
  std::unique_ptr<HostApplication> host_;
  GameTextFilter filter_{[this](const std::string& pattern) { return TimeStamp(pattern); },
                         [this](const std::string& text) { ShowCapturedText(text); }};
};
// NOLINTEND(readability-identifier-naming)

}  // namespace vesk
