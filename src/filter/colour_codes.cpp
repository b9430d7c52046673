#include "filter/colour_codes.h"

#include <cstring>

#include "filter/byte_scan.h"

namespace vesk {

namespace {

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
    // An ESC at i.
    if (i + 1 < size && data[i + 1] == '[') {
      if (i + 3 < size && data[i + 3] == 'm') {
        i += 4;
      } else if (i + 4 < size && data[i + 4] == 'm') {
        i += 5;
      } else {
        *put++ = kESC;
        *put++ = '[';
        i += 2;
      }
    } else {
      *put++ = kESC;
      ++i;
    }
  }
  return static_cast<std::size_t>(put - out);
}

}  // namespace

bool PlainStartsVisible(std::string_view text) {
  // The sequences are taken as StripInto takes them; an ESC that starts
  // none stays, and is no blank.
  const std::size_t size = text.size();
  std::size_t i = 0;
  while (i < size && text[i] == kESC) {
    if (i + 1 < size && text[i + 1] == '[') {
      if (i + 3 < size && text[i + 3] == 'm') {
        i += 4;
      } else if (i + 4 < size && text[i + 4] == 'm') {
        i += 5;
      } else {
        return true;
      }
    } else {
      return true;
    }
  }
  return i < size && text[i] != ' ';
}

void StripColourCodes(std::string_view text, std::string& plain) {
  plain.resize(text.size());
  plain.resize(StripInto(text, plain.data()));
}

std::string_view StripColourCodesView(std::string_view text, std::string& scratch) {
  return StripColourCodesView(text, text.find(kESC) != std::string_view::npos, scratch);
}

std::string_view StripEscapedColourCodesView(std::string_view text, std::string& scratch) {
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
