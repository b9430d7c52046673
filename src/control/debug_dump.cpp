/*
 * Writes a slot's debug text under one fixed name, whichever the session.
 */
#include "plugin/debug_buffer.h"
#include "plugin/dump_file_writer.h"
#include "plugin/vesk_plugin.h"

namespace vesk {

void VeskPlugin::WriteDumpFile(SlotIndex index) {
  files_.WriteFile(std::string(kDumpFileName), slot(index).DebugText);
}

}  // namespace vesk
