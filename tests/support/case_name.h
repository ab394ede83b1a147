// Readable names for the cases of a parameterised test. The test list shows them, and
// gtest allows only letters, digits and '_' in a name.
#pragma once

#include <cctype>
#include <cstddef>
#include <string>
#include <string_view>

namespace testnames {

// The ASCII letters and digits of `label`, every other run of characters one '_', cut to a
// readable length; the case's number in front keeps two cases with one label apart.
inline std::string caseName(std::size_t index, std::string_view label) {
  std::string name = std::to_string(index);
  bool gap = true;
  for (const char c : label) {
    if (name.size() >= 48) break;
    if (std::isalnum(static_cast<unsigned char>(c)) && static_cast<unsigned char>(c) < 0x80) {
      if (gap) name += '_';
      name += c;
      gap = false;
    } else {
      gap = true;
    }
  }
  return name;
}

}  // namespace testnames
