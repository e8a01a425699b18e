#pragma once
// Reads Atendix's command line: "-Name" as one argument, its value as the next.

#include <string>
#include <vector>

namespace atendix {

class TnParserParameters {
public:
  // The process's arguments, the program's own path first; main sets them once, tests at will.
  static void DefinirArgumentos(std::vector<std::string> AArgs);
  static void DefinirArgumentos(int AArgc, char** AArgv);

  // Names match without regard to case; a later occurrence still supplies a value when an
  // earlier one had none (end of the line, or a next argument beginning with "-").
  static std::string GetValue(const std::string& ANome, const std::string& ADefault = "");
  static int GetValueInteger(const std::string& ANome, int ADefault);
  // True when every name of the ";"-separated list has a non-empty value.
  static bool TemValores(const std::string& ANomes);
};

}  // namespace atendix
