/*
 * Checks run on a dataset's current record; a failed one throws EnField carrying the name of the
 * field at fault. The two reference checks ask the database through PegarTemRegistro whether the
 * row exists, while the registration check works on the text alone.
 */
#include "host/suite/CadastroSuite.h"

#include <string>

#include "common/core/Exceptions.h"
#include "common/db/SqlServices.h"
#include "common/text/InscrFederal.h"

using namespace fw;

namespace suite {

void ChecarEmpresa(TnClientDataSet& ADataSet, std::string_view ACampoEmpresa) {
  TnField& empresa = ADataSet.FieldByName(ACampoEmpresa);
  if (empresa.IsNull()) return;
  // Null has already returned above, so AsInteger reads a real code; a missing company is left to
  // the field's own required rule.
  if (!PegarTemRegistro("EMPRESA", "CODIGOEMPRESA", "CODIGOEMPRESA = " + ValorParaSQL(Variant(empresa.AsInteger()))))
    throw EnField(std::string(ACampoEmpresa), "Empresa " + empresa.AsString() + " não cadastrada.");
}

void ChecarEstab(TnClientDataSet& ADataSet, std::string_view ACampoEstab, std::string_view ACampoEmpresa) {
  TnField& estab = ADataSet.FieldByName(ACampoEstab);
  TnField& empresa = ADataSet.FieldByName(ACampoEmpresa);
  // Half a key cannot be looked up: a null company also ends the check here without an error.
  if (estab.IsNull() || empresa.IsNull()) return;
  std::string cond = "CODIGOEMPRESA = " + ValorParaSQL(Variant(empresa.AsInteger())) +
                     " AND CODIGOESTAB = " + ValorParaSQL(Variant(estab.AsInteger()));
  if (!PegarTemRegistro("ESTAB", "CODIGOESTAB", cond))
    throw EnField(std::string(ACampoEstab),
                  "Estabelecimento " + estab.AsString() + " não cadastrado na empresa " + empresa.AsString() + ".");
}

void ChecarInscricao(TnClientDataSet& ADataSet, std::string_view ACampoTipo, std::string_view ACampoInscr) {
  TnField& inscr = ADataSet.FieldByName(ACampoInscr);
  if (inscr.IsNull() || inscr.AsString().empty()) return;
  TnField& tipo = ADataSet.FieldByName(ACampoTipo);
  // A null kind counts as 0 and is refused like an unknown one, but only when a registration was
  // given.
  int t = tipo.IsNull() ? 0 : tipo.AsInteger();
  if (t != 1 && t != 2) throw EnField(std::string(ACampoTipo), "Tipo de inscrição inválido!");
  auto kind = t == 2 ? ntiCNPJ : ntiCPF;
  if (!ValidarInscrFederal(kind, inscr.AsString()))
    throw EnField(std::string(ACampoInscr), kind == ntiCNPJ ? "CNPJ inválido!" : "CPF inválido!");
}

}  // namespace suite
