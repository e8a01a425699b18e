#pragma once
// The libraries suite-host loads, in load order: the host-suite stand-ins, then the three plug-ins.
// Header only, so that tests which load the suite as the host does take the same list.
#include <string>
#include <vector>

namespace host {

inline const std::vector<std::string>& PacotesSuite() {
  static const std::vector<std::string> nomes = {"libSuiteStandins.so", "libCadrix.so", "libHalmere.so",
                                                 "libZelbrin.so"};
  return nomes;
}

}  // namespace host
