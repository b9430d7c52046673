#include "filter/colour_codes.h"

#include <algorithm>
#include <cstring>

#include "filter/byte_scan.h"

namespace vesk {

namespace {

// The length of the short colour sequence that starts at `at`, an ESC; 0 when none starts there.
std::size_t SequenceLength(std::string_view text, std::size_t at) {
  const std::size_t size = text.size();
  if (at + 1 >= size || text[at + 1] != '[') return 0;
  if (at + 3 < size && text[at + 3] == 'm') return 4;
  if (at + 4 < size && text[at + 4] == 'm') return 5;
  return 0;
}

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

// Where the colour sequences that follow one another from `from` on end:
// `from` itself when none starts there.
std::size_t SequencesEnd(std::string_view text, std::size_t from) {
  std::size_t i = from;
  while (i < text.size() && text[i] == kESC) {
    const std::size_t length = SequenceLength(text, i);
    if (length == 0) break;
    i += length;
  }
  return i;
}

// The index of the first ESC of `text` at or after `from`, or its size.
std::size_t FindEscape(std::string_view text, std::size_t from) {
  return std::min(text.find(kESC, from), text.size());
}

}  // namespace

std::string_view WithoutLeadingColour(std::string_view text) {
  return text.substr(SequencesEnd(text, 0));
}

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
