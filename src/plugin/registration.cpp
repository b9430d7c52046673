// Who the plugin is, and its answers to the host calls it has no use for.
#include "plugin/plugin_constants.h"
#include "plugin/vesk_plugin.h"

namespace vesk {

void VeskPlugin::IzMUDPlugin_Register(std::string& Name, std::string& Company,
                                      std::string& Description, std::string& Version,
                                      std::string& HelpFile, bool& LoadDef) {
  Name = kDisplayName;
  Company = kCompany;
  Description = kDescription;
  Version = kVersionText;
  HelpFile.clear();
  LoadDef = true;
}

std::int32_t VeskPlugin::IzMUDPlugin_Version() { return kInterfaceVersion; }

void VeskPlugin::IzMUDPlugin_Init() {}

void VeskPlugin::IzMUDPlugin_Close() {}

void VeskPlugin::IzMUDPlugin_AddCommands(std::string& Filename, std::int32_t& ComVersion) {
  Filename = kCommandFile;
  ComVersion = kCommandFileVersion;
}

// The plugin adds no menu entry: the host's values stay as they are.
void VeskPlugin::IzMUDPlugin_AddMenu(std::int32_t /*MenuIndex*/, std::string& /*Caption*/,
                                     std::string& /*HelpStr*/, std::int32_t& /*ComID*/,
                                     std::int32_t /*m*/) {}

void VeskPlugin::IzMUDPlugin_Menu(std::int32_t /*H*/, std::int32_t /*ComID*/) {}

void VeskPlugin::IzMUDPlugin_Update(std::int32_t /*H*/) {}

// The plugin keeps its settings in its own store, not in the host's.
void VeskPlugin::IzMUDPlugin_LoadSettings(const std::string& /*P*/, std::int32_t /*l*/) {}

std::string VeskPlugin::IzMUDPlugin_SaveSettings() { return {}; }

void VeskPlugin::IzMUDPlugin_CaptureOutput(std::int32_t /*H*/, const std::string& /*AsciiText*/,
                                           const std::string& /*RawText*/) {}

void VeskPlugin::IzMUDPlugin_Status(std::int32_t /*Stat*/) {}

bool VeskPlugin::IzMUDPlugin_CanCapture() { return false; }

}  // namespace vesk
