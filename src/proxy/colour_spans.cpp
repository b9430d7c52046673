/*
 * Turns a line with terminal colour codes into spans of UTF-8 text with CSS colours. ColourSpansOf
 * walks the bytes once: a colour sequence first flushes the text gathered so far in the current
 * State, then changes that State, while other escapes and control bytes are left out. The encoding
 * is decided once for the whole line, UTF-8 if every byte fits and Latin-1 otherwise. Codes that
 * are unknown or malformed are passed over without an error.
 */
#include "proxy/colour_spans.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <optional>

namespace vesk {
namespace {

constexpr char kESC = '\x1b';

// The sixteen colours as xterm draws them, normal then bright; the dark
// blue is lightened, as the page is dark.
constexpr std::array<std::uint32_t, 16> kBasicColours = {
    0x000000, 0xcd0000, 0x00cd00, 0xcdcd00, 0x3b78ff, 0xcd00cd, 0x00cdcd, 0xe5e5e5,
    0x7f7f7f, 0xff0000, 0x00ff00, 0xffff00, 0x5c5cff, 0xff00ff, 0x00ffff, 0xffffff};

std::string Css(std::uint32_t rgb) {
  // Room for '#', six digits and the closing null; the mask below keeps the number to six digits.
  std::array<char, 8> text{};
  std::snprintf(text.data(), text.size(), "#%06x", static_cast<unsigned>(rgb & 0xffffff));
  return text.data();
}

// The 256-colour palette: the sixteen, a 6x6x6 cube, 24 greys.
std::uint32_t PaletteColour(unsigned index) {
  if (index < 16) return kBasicColours[index];
  if (index < 232) {
    constexpr std::array<std::uint32_t, 6> kLevels = {0, 95, 135, 175, 215, 255};
    const unsigned cube = index - 16;
    // Index 208 is 192 in the cube: 192 / 36 = 5, 32 % 6 = 2 and 192 % 6 = 0 give levels 255, 135
    // and 0, so #ff8700.
    return kLevels[cube / 36] << 16 | kLevels[cube / 6 % 6] << 8 | kLevels[cube % 6];
  }
  // Runs from 8 at index 232 to 238 at index 255; callers keep the index within 255.
  const std::uint32_t grey = 8 + 10 * (index - 232);
  return grey << 16 | grey << 8 | grey;
}

// A colour as the codes set it: none, one of the palette, or red-green-blue.
struct Colour {
  enum class Kind { kDefault, kPalette, kRgb } kind = Kind::kDefault;
  // The palette index from 0 to 255, or 0xRRGGBB; not read for kDefault.
  std::uint32_t value = 0;
};

// A default State is what code 0 returns to. Each line starts from one, so no colour carries over
// from the line before.
struct State {
  Colour foreground;
  Colour background;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool inverse = false;

  // Bold brightens the eight basic colours, as MUD clients draw it.
  SpanStyle Style() const {
    // An empty string stands for the page's own colour. Bold red is index 1 + 8 = 9, #ff0000,
    // whether set by 31 or by 38;5;1; backgrounds and direct RGB values are not brightened.
    const auto css = [](const Colour& colour, bool brighten) -> std::string {
      switch (colour.kind) {
        case Colour::Kind::kDefault:
          return {};
        case Colour::Kind::kPalette:
          return Css(PaletteColour(brighten && colour.value < 8 ? colour.value + 8 : colour.value));
        case Colour::Kind::kRgb:
          return Css(colour.value);
      }
      return {};
    };
    SpanStyle style{css(foreground, bold), css(background, false), bold, italic, underline};
    // Both sides need a real colour before the swap: plain red text becomes #000000 on #cd0000.
    if (inverse) {
      // The page's own colours are light text on a dark ground.
      if (style.foreground.empty()) style.foreground = Css(kBasicColours[7]);
      if (style.background.empty()) style.background = Css(kBasicColours[0]);
      std::swap(style.foreground, style.background);
    }
    return style;
  }
};

// Reads an extended colour (38 or 48) from the parameters at `at`: 5;N or
// 2;R;G;B. Moves `at` past what it read.
std::optional<Colour> ExtendedColour(const std::vector<unsigned>& parameters, std::size_t& at) {
  if (at + 1 < parameters.size() && parameters[at] == 5) {
    const unsigned index = parameters[at + 1];
    at += 2;
    // `at` has already moved on, so in 38;5;300;1 the colour is ignored but the bold still
    // applies.
    if (index > 255) return std::nullopt;
    return Colour{Colour::Kind::kPalette, index};
  }
  if (at + 3 < parameters.size() && parameters[at] == 2) {
    const unsigned red = parameters[at + 1];
    const unsigned green = parameters[at + 2];
    const unsigned blue = parameters[at + 3];
    at += 4;
    if (red > 255 || green > 255 || blue > 255) return std::nullopt;
    return Colour{Colour::Kind::kRgb, red << 16 | green << 8 | blue};
  }
  // An unknown or cut-off form gives no sure place to resume, so the rest is dropped: otherwise
  // the 1 and 4 of 38;2;1;4 would turn on bold and underline.
  at = parameters.size();
  return std::nullopt;
}

void ApplySgr(State& state, const std::vector<unsigned>& parameters) {
  if (parameters.empty()) {
    state = State{};
    return;
  }
  for (std::size_t at = 0; at < parameters.size();) {
    // Steps past the code first, because ExtendedColour expects `at` on the parameter after 38 or
    // 48.
    const unsigned code = parameters[at++];
    if (code == 0) {
      state = State{};
    } else if (code == 1) {
      state.bold = true;
    } else if (code == 3) {
      state.italic = true;
    } else if (code == 4) {
      state.underline = true;
    } else if (code == 7) {
      state.inverse = true;
    } else if (code == 22) {
      state.bold = false;
    } else if (code == 23) {
      state.italic = false;
    } else if (code == 24) {
      state.underline = false;
    } else if (code == 27) {
      state.inverse = false;
    } else if (code >= 30 && code <= 37) {
      state.foreground = {Colour::Kind::kPalette, code - 30};
    } else if (code == 38) {
      // A colour that cannot be read leaves the present one in place.
      if (const auto colour = ExtendedColour(parameters, at)) state.foreground = *colour;
    } else if (code == 39) {
      state.foreground = {};
    } else if (code >= 40 && code <= 47) {
      state.background = {Colour::Kind::kPalette, code - 40};
    } else if (code == 48) {
      if (const auto colour = ExtendedColour(parameters, at)) state.background = *colour;
    } else if (code == 49) {
      state.background = {};
    } else if (code >= 90 && code <= 97) {
      // 90 gives index 8, the first of the bright half.
      state.foreground = {Colour::Kind::kPalette, code - 90 + 8};
    } else if (code >= 100 && code <= 107) {
      state.background = {Colour::Kind::kPalette, code - 100 + 8};
    }
  }
}

// The parameters of a control sequence ("1;31"); a missing one counts as 0.
std::vector<unsigned> SgrParameters(std::string_view text) {
  std::vector<unsigned> parameters;
  std::size_t start = 0;
  // Runs at the very end too, so empty text gives a single 0, a reset, and "1;" gives 1 and 0.
  while (start <= text.size()) {
    const std::size_t end = std::min(text.find_first_of(";:", start), text.size());
    unsigned value = 0;
    const std::string_view part = text.substr(start, end - start);
    const auto [last, error] = std::from_chars(part.data(), part.data() + part.size(), value);
    // Anything but a plain number that fits becomes 9999, which matches no code and exceeds 255,
    // so ">4" does not turn on underline.
    if (error != std::errc() || last != part.data() + part.size()) value = part.empty() ? 0 : 9999;
    parameters.push_back(value);
    start = end + 1;
  }
  return parameters;
}

bool IsValidUtf8(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    std::size_t length = 0;
    // The smallest code this length may carry; a smaller one is an overlong form and is refused
    // below.
    std::uint32_t least = 0;
    if (lead < 0x80) {
      ++i;
      continue;
    }
    // 0xc0 and 0xc1 are left out, as they could only begin overlong forms.
    if (lead >= 0xc2 && lead <= 0xdf) {
      length = 2;
      least = 0x80;
    } else if (lead >= 0xe0 && lead <= 0xef) {
      length = 3;
      least = 0x800;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
      length = 4;
      least = 0x10000;
    } else {
      return false;
    }
    // A character cut off by the end makes the whole text count as Latin-1.
    if (i + length > bytes.size()) return false;
    // Keeps the lead byte's payload: five bits for length 2, four for 3, three for 4.
    std::uint32_t code = lead & (0x7f >> length);
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(bytes[i + k]);
      if ((next & 0xc0) != 0x80) return false;
      code = code << 6 | (next & 0x3f);
    }
    // Surrogates and codes past the Unicode range are refused as well.
    if (code < least || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) return false;
    i += length;
  }
  return true;
}

std::string Latin1ToUtf8(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size() + bytes.size() / 4);
  for (const char byte : bytes) {
    const auto code = static_cast<unsigned char>(byte);
    if (code < 0x80) {
      text += byte;
    } else {
      // 0xe9 becomes 0xc3 0xa9: its top two bits go in the first byte and its low six in the
      // second.
      text += static_cast<char>(0xc0 | code >> 6);
      text += static_cast<char>(0x80 | (code & 0x3f));
    }
  }
  return text;
}

}  // namespace

// Only the encoding changes; escape codes stay in the text.
std::string DisplayText(std::string_view bytes) {
  return IsValidUtf8(bytes) ? std::string(bytes) : Latin1ToUtf8(bytes);
}

std::vector<ColourSpan> ColourSpansOf(std::string_view line) {
  const bool utf8 = IsValidUtf8(line);
  std::vector<ColourSpan> spans;
  State state;
  // Still in the line's own encoding; flush converts it.
  std::string text;
  const auto flush = [&] {
    if (text.empty()) return;
    SpanStyle style = state.Style();
    // Codes that change nothing do not split the text: two runs both in bold become one span.
    if (!spans.empty() && spans.back().style == style) {
      spans.back().text += utf8 ? text : Latin1ToUtf8(text);
    } else {
      spans.push_back({utf8 ? text : Latin1ToUtf8(text), std::move(style)});
    }
    text.clear();
  };
  for (std::size_t i = 0; i < line.size();) {
    const char c = line[i];
    if (c == kESC) {
      if (i + 1 < line.size() && line[i + 1] == '[') {
        // A control sequence: parameters and intermediates, then a final
        // byte from '@' to '~'. Only colours (final 'm') are drawn.
        std::size_t end = i + 2;
        while (end < line.size() && (line[end] < 0x40 || line[end] > 0x7e)) ++end;
        if (end < line.size() && line[end] == 'm') {
          // Must come before ApplySgr, since the text gathered so far belongs to the old style.
          flush();
          ApplySgr(state, SgrParameters(line.substr(i + 2, end - i - 2)));
        }
        // A sequence without a final byte runs to the end of the line, and the clamp keeps `i`
        // within it.
        i = std::min(end + 1, line.size());
      } else {
        // Any other escape: intermediates, then one final byte ("ESC ( B").
        std::size_t end = i + 1;
        while (end < line.size() && line[end] >= 0x20 && line[end] <= 0x2f) ++end;
        i = std::min(end + 1, line.size());
      }
      continue;
    }
    const auto code = static_cast<unsigned char>(c);
    if (code == '\t') {
      text += ' ';
    } else if (code >= 0x20 && code != 0x7f) {
      // Bytes from 0x80 up pass as parts of UTF-8 characters or as Latin-1; the remaining control
      // bytes are dropped.
      text += c;
    }
    ++i;
  }
  // The last run has no code after it to flush it; a line of codes alone gives no spans.
  flush();
  return spans;
}

}  // namespace vesk
