// The files the command reads, known by their identity (system/file_identity.h),
// which tells whether an output would lead to one of them.
#pragma once

#include <string>

#include "system/file_identity.h"

namespace vesk {

// A file the command reads, under the name it is known by in messages.
struct InputFile {
  std::string name;
  FileIdentity identity;
};

}  // namespace vesk
