/*
 * Keeps the records of sessions and windows in two maps, with separate vectors for the order in
 * which they are listed or opened. A session may have a record without being listed, so its handle
 * still works after UnlistSession. Lookups remember the last record by pointer, which relies on
 * map entries staying in place until they are erased.
 */
#include "host/host_model.h"

#include <algorithm>

#include "host/window_log.h"
#include "plugin/plugin_constants.h"

namespace vesk {

bool IsLogWindowCommand(std::int32_t id, const std::vector<std::string>& params) {
  return id == kLogWindowCommand && !params.empty();
}

void HostSink::AliasMade(const CallTarget& /*target*/, const std::string& /*name*/,
                         const std::string& /*value*/, const std::string& /*class_name*/) {}
void HostSink::CommandCalled(const CallTarget& /*target*/, std::int32_t /*id*/,
                             const std::vector<std::string>& /*params*/) {}

HostModel::HostModel(HostSink& sink) : sink_(sink) {}

HostModel::~HostModel() = default;

void HostModel::DeclareSession(const SessionDeclaration& declaration) {
  SessionState& state = sessions_[declaration.handle];
  state.declaration = declaration;
  state.listed = true;
  // Erasing first keeps the handle in the list only once and moves it to the end: with 1, 2, 3
  // listed, declaring 1 again gives 2, 3, 1.
  std::erase(listed_, declaration.handle);
  listed_.push_back(declaration.handle);
}

void HostModel::UnlistSession(std::int32_t handle) {
  const auto found = sessions_.find(handle);
  if (found != sessions_.end()) found->second.listed = false;
  std::erase(listed_, handle);
}

void HostModel::RemoveSession(std::int32_t handle) {
  std::erase(listed_, handle);
  // FindSession reads through this pointer before it looks in the map, so it is dropped before the
  // record it may point to is destroyed.
  last_found_ = nullptr;
  sessions_.erase(handle);
}

void HostModel::LoadCommandFile(const std::filesystem::path& path) {
  commands_ = LoadCommandDefinitions(path);
}

std::filesystem::path HostModel::LogPathOf(std::string_view file_name) const {
  return WindowLogPath(file_name, log_folder_);
}

const std::string* HostModel::ProtectedAs(const std::filesystem::path& path) const {
  for (const auto& file : protected_files_) {
    std::error_code code;
    // This recognises one file behind different names or links, but only a file that exists; the
    // error code keeps a missing one from throwing and lets the path comparison below decide.
    if (std::filesystem::equivalent(file.path, path, code)) return &file.role;
    // An output that is yet to be created, as a replaced file is at the end.
    std::error_code first;
    std::error_code second;
    const auto protected_path = std::filesystem::weakly_canonical(file.path, first);
    if (!first && protected_path == std::filesystem::weakly_canonical(path, second) && !second) {
      return &file.role;
    }
  }
  return nullptr;
}

const SessionState* HostModel::LookUpSession(std::int32_t handle) const {
  const auto found = sessions_.find(handle);
  if (found == sessions_.end()) return nullptr;
  // A miss leaves the pointer as it was, since the record found earlier is still there.
  last_found_ = &found->second;
  return last_found_;
}

const PaneState* HostModel::FindWindow(const std::string& name) const {
  const auto found = windows_.find(name);
  return found == windows_.end() ? nullptr : &found->second.pane;
}

SessionState& HostModel::SessionAt(std::int32_t handle) {
  const auto [found, added] = sessions_.try_emplace(handle);
  // A handle that was never declared gets an unlisted record. Its handle must be filled in, as
  // FindSession compares it when it tries the remembered record.
  if (added) found->second.declaration.handle = handle;
  return found->second;
}

// An unknown target is no error here: the session's record or the window is created on the way.
PaneState& HostModel::PaneOf(const CallTarget& target) {
  if (!target.is_window) return SessionAt(target.handle).pane;
  return OpenedWindow(target.window).pane;
}

HostModel::WindowState& HostModel::OpenedWindow(const std::string& name) {
  // The plugin asks for its capture window with every chunk; windows are
  // never closed, so a found one stays where it is.
  if (last_window_ != nullptr && last_window_->target.window == name) return *last_window_;
  const auto [found, added] = windows_.try_emplace(name);
  if (added) {
    found->second.target = CallTarget::Window(name);
    window_order_.push_back(name);
  }
  last_window_ = &found->second;
  return found->second;
}

}  // namespace vesk
