// Game text compressed as a game sends it after starting compression: a
// zlib stream flushed so far (Deflated), or ended (DeflatedToEnd).
#pragma once

#include <zlib.h>

#include <string>

namespace vesk {

inline std::string DeflatedWith(const std::string& text, int flush) {
  z_stream stream{};
  deflateInit(&stream, Z_DEFAULT_COMPRESSION);
  std::string out(deflateBound(&stream, static_cast<uLong>(text.size())) + 256, '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  stream.avail_in = static_cast<uInt>(text.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  deflate(&stream, flush);
  out.resize(out.size() - stream.avail_out);
  deflateEnd(&stream);
  return out;
}

inline std::string Deflated(const std::string& text) { return DeflatedWith(text, Z_SYNC_FLUSH); }
inline std::string DeflatedToEnd(const std::string& text) { return DeflatedWith(text, Z_FINISH); }

}  // namespace vesk
