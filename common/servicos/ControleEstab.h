#pragma once
// The establishment control of the tax-books side (Nfisdmcontroleestab_u.ControleEstab): what the
// suite knows of a company's branch. The default reads ESTAB: a branch is known when it has a row.
#include <string_view>

#include "common/core/DateTime.h"
#include "common/core/Variant.h"

namespace fw {

class TnControleEstab {
 public:
  virtual ~TnControleEstab() = default;
  virtual bool Conhece(int ACodigoEmpresa, int ACodigoEstab);
  // A column of the branch's row (Null when the branch or the value is missing). The column must be
  // one of ESTAB's: anything else raises fw::Exception.
  virtual Variant Valor(int ACodigoEmpresa, int ACodigoEstab, std::string_view ACampo);
  // The same as a date; the zero date when Null.
  TDateTime AsDateTime(int ACodigoEmpresa, int ACodigoEstab, std::string_view ACampo);
};

// The installed control, else the default.
TnControleEstab& ControleEstab();
// Installs a control (not owned); nullptr puts the default back.
void SetControleEstab(TnControleEstab* AControle);

}  // namespace fw
