#include "filter/colour_codes.h"

#include <algorithm>
#include <cstring>

#include "text/byte_scan.h"

namespace vesk {

namespace {

using colour_detail::SequenceLength;
using colour_detail::SequencesEnd;

// Writes `text` without its short colour sequences to `out`, which has room
// for all of `text`, and returns the length written. 16 characters at a time
// are copied and searched for an ESC; as the output never runs ahead of the
// input, each copy stays inside `out`.
std::size_t StripInto(std::string_view text, char* out) {
  using byte_scan::kBlock;
  const char* const data = text.data();
  const std::size_t size = text.size();
  char* put = out;
  std::size_t i = 0;
  while (i < size) {
    if (i + kBlock <= size) {
      byte_scan::CopyBlock(put, data + i);
      const unsigned escapes = byte_scan::Matches(data + i, kESC);
      if (escapes == 0) {
        i += kBlock;
        put += kBlock;
        continue;
      }
      const unsigned first = byte_scan::FirstOf(escapes);
      i += first;
      put += first;
    } else {
      // The last few characters: up to the next ESC in one copy.
      const void* found = std::memchr(data + i, kESC, size - i);
      const std::size_t esc = found == nullptr ? size : static_cast<const char*>(found) - data;
      std::memcpy(put, data + i, esc - i);
      put += esc - i;
      i = esc;
      if (i == size) break;
    }
    // An ESC at i: a sequence is left out, any other ESC stays.
    if (const std::size_t length = SequenceLength(text, i); length != 0) {
      i += length;
    } else {
      *put++ = kESC;
      ++i;
    }
  }
  return static_cast<std::size_t>(put - out);
}

// The index of the first ESC of `text` at or after `from`, or its size.
std::size_t FindEscape(std::string_view text, std::size_t from) {
  return std::min(text.find(kESC, from), text.size());
}

}  // namespace

void StripColourCodes(std::string_view text, std::string& plain) {
  plain.resize(text.size());
  plain.resize(StripInto(text, plain.data()));
}

std::string_view StripColourCodesView(std::string_view text, std::string& scratch) {
  return StripColourCodesView(text, text.find(kESC) != std::string_view::npos, scratch);
}

std::string_view StripEscapedColourCodesView(std::string_view text, std::string& scratch) {
  // A line coloured as a whole, with sequences only in front of its text and
  // after it, as most coloured lines are, is without them a part of itself.
  // An ESC that starts no sequence (as that of a longer one) stays in it.
  const std::size_t begin = SequencesEnd(text, 0);
  std::size_t end = FindEscape(text, begin);
  while (end < text.size() && SequenceLength(text, end) == 0) end = FindEscape(text, end + 1);
  if (SequencesEnd(text, end) == text.size()) return text.substr(begin, end - begin);
  // The scratch only grows, so that it is not cleared for every line; the
  // view covers what this line left in it.
  if (scratch.size() < text.size()) scratch.resize(text.size());
  return {scratch.data(), StripInto(text, scratch.data())};
}

std::string StripColourCodes(std::string_view text) {
  std::string plain;
  StripColourCodes(text, plain);
  return plain;
}

}  // namespace vesk
