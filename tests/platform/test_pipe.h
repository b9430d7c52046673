// A pipe for one test: its read end in ends[0], its write end in ends[1],
// in binary mode on Windows too.
#pragma once

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <unistd.h>
#endif

namespace vesk {

// 0 when made, -1 with errno set.
inline int MakeTestPipe(int ends[2]) {
#ifdef _WIN32
  return ::_pipe(ends, 1 << 16, _O_BINARY);
#else
  return ::pipe(ends);
#endif
}

}  // namespace vesk
