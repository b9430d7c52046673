// The failures of the platform the plugin runs on: host calls, the settings
// store and files. The plugin throws and catches none of them itself; each
// host program reports them at its event boundary.
#pragma once

#include <stdexcept>
#include <string>

namespace vesk {

class PlatformError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A call on the host client's objects failed.
class HostError : public PlatformError {
 public:
  using PlatformError::PlatformError;
};

// The per-user settings store could not be read or written.
class SettingsStoreError : public PlatformError {
 public:
  using PlatformError::PlatformError;
};

// A file could not be created or written.
class FileError : public PlatformError {
 public:
  using PlatformError::PlatformError;
};

}  // namespace vesk
