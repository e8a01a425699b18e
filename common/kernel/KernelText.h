#pragma once
// ASCII case folding for the kernel's names (class, action, alias, variable names are ASCII
// identifiers); kept private to the kernel so it does not clash with the text utilities.
#include <cstddef>
#include <string>
#include <string_view>

namespace fw::ktext {

inline char UpAscii(char C) { return (C >= 'a' && C <= 'z') ? static_cast<char>(C - 'a' + 'A') : C; }

inline std::string UpperAscii(std::string_view A) {
  std::string r(A);
  for (auto& c : r) c = UpAscii(c);
  return r;
}

inline bool SameText(std::string_view A, std::string_view B) {
  if (A.size() != B.size()) return false;
  for (std::size_t i = 0; i < A.size(); ++i)
    if (UpAscii(A[i]) != UpAscii(B[i])) return false;
  return true;
}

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
