// A form resource with a misspelt field property must not compile; spelt right, the same line does.
#include "common/data/DMClientDataSet.h"

#ifdef GRAFIA_CERTA
const fw::TnCampoRecurso kCampo{"TnStringField", "NOME", 60, 0, fw::pfDefault, {.DisplayLabel = "Nome", .Required = true}};
#else
const fw::TnCampoRecurso kCampo{"TnStringField", "NOME", 60, 0, fw::pfDefault, {.DisplayLabel = "Nome", .Requird = true}};
#endif
