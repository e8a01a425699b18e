#pragma once
// The partner-history controller (TSocioHistoricoControle): when the partner who answers for a
// company changes, it asks from when (the dialog service's text box, "dd/mm/yyyy"; empty or
// cancelled: no date) and for a confirmation ("Sim"/"Não"), and records the history in
// EMPRESAHISTORICOSOC. The caller fills the company, the partner and the start date first.
#include <string>

#include "common/core/DateTime.h"

namespace fw {

class TSocioHistoricoControle {
 public:
  virtual ~TSocioHistoricoControle() = default;

  int CodigoEmpresa() const { return FCodigoEmpresa; }
  void SetCodigoEmpresa(int A) { FCodigoEmpresa = A; }
  int CodigoSocio() const { return FCodigoSocio; }
  void SetCodigoSocio(int A) { FCodigoSocio = A; }
  const TDateTime& DataInicial() const { return FDataInicial; }
  void SetDataInicial(const TDateTime& A) { FDataInicial = A; }

  // The start date of the change the user gives; the zero date when none. A text that is no date
  // raises fw::Exception in the system's words.
  virtual TDateTime RetornarDataInicialAlteracao();
  // False when the user gives the change up.
  virtual bool ValidarDataInicialAlteracao();
  // Records the history of the values filled in, on the working connection and inside the
  // caller's transaction; a history already recorded is kept as it is. A company or partner that
  // does not exist is refused by the database.
  virtual void GravarHistoricoSocio();

 private:
  int FCodigoEmpresa = 0;
  int FCodigoSocio = 0;
  TDateTime FDataInicial;
};

}  // namespace fw
