// The dictionary's field handlers by published name ("nSQLDataSet" + entry + event, and the
// formatters the creation handler wires). The catalogue names them; an entry whose handler is not
// here keeps the name and runs nothing.
#include "zelbrin/dicDDBREVANT_U.h"

const std::vector<std::pair<std::string, fw::TnHandlerDicionario>>& HandlersDicionario() {
  static const std::vector<std::pair<std::string, fw::TnHandlerDicionario>> handlers;
  return handlers;
}
