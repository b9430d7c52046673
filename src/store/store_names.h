// How earlier versions spelled the names of sections and keys in the
// settings file (every byte but letters, digits, "-" and "." escaped), so
// that the sections of a file they wrote are still found.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vesk {

// The spelling of `name` in the file. Letters, digits, "-" and "." stand for
// themselves; every other byte, "_" included, is written as "_" and two
// upper-case hex digits ("My Char" is "My_20Char", "a/b" is "a_2Fb"). A name
// that reads "general" in any case has its first letter escaped too, as the
// INI format gives [General] a meaning of its own. The empty name is "_".
std::string EncodeStoreName(std::string_view name);

// The name spelled `encoded`; nullopt when no name is spelled so.
std::optional<std::string> DecodeStoreName(std::string_view encoded);

}  // namespace vesk
