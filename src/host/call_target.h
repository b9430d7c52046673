// The host object that a call is made on: a session, by its handle, or a
// named window.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace vesk {

struct CallTarget {
  bool is_window = false;
  std::int32_t handle = 0;  // for a session
  std::string window;       // for a window

  static CallTarget Session(std::int32_t session_handle) { return {false, session_handle, {}}; }
  static CallTarget Window(std::string window_name) { return {true, 0, std::move(window_name)}; }
  bool operator==(const CallTarget&) const = default;
};

}  // namespace vesk
