#pragma once
// ASCII case folding for the kernel's names (class, action, alias, variable names are ASCII
// identifiers): the text utilities' own functions, and the comparators of the kernel's maps.
#include <cstddef>
#include <string>
#include <string_view>

#include "common/text/TextUtil.h"

namespace fw::ktext {

inline char UpAscii(char C) { return (C >= 'a' && C <= 'z') ? static_cast<char>(C - 'a' + 'A') : C; }

using fw::SameText;
using fw::UpperAscii;

inline bool StartsText(std::string_view APrefix, std::string_view A) {
  return A.size() >= APrefix.size() && SameText(A.substr(0, APrefix.size()), APrefix);
}

struct CiHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view A) const {
    std::size_t h = 1469598103934665603ULL;
    for (char c : A) h = (h ^ static_cast<unsigned char>(UpAscii(c))) * 1099511628211ULL;
    return h;
  }
};
struct CiEqual {
  using is_transparent = void;
  bool operator()(std::string_view A, std::string_view B) const { return SameText(A, B); }
};
struct CiLess {
  using is_transparent = void;
  bool operator()(std::string_view A, std::string_view B) const {
    std::size_t n = A.size() < B.size() ? A.size() : B.size();
    for (std::size_t i = 0; i < n; ++i) {
      char a = UpAscii(A[i]), b = UpAscii(B[i]);
      if (a != b) return static_cast<unsigned char>(a) < static_cast<unsigned char>(b);
    }
    return A.size() < B.size();
  }
};

}  // namespace fw::ktext
