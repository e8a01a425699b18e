#pragma once
// What a field's expressions (Definicao.Expressoes, Definicao.ExpressaoRequired; the language of
// common/kernel/Expressoes.h) make of it on its dataset's current record: the state the form shows,
// the requirement the post checks and the value a new record takes.
//
// The definition's own Enabled and Visible stay in force (a field the module disabled stays
// disabled); an enabled or visible expression can only take the field away. A required expression,
// when there is one, decides instead of Required. An expression that fails leaves its part as the
// definition says (so the field stays enabled and visible), and the failure is reported once
// (ReportarErroExpressao), not once per record.
#include <string>
#include <string_view>

#include "common/data/ClientDataSet.h"
#include "common/kernel/Expressoes.h"

namespace fw {

struct TnEstadoCampo {
  bool Enabled = true;
  bool Visible = true;
  bool Required = false;
  std::string Erro;  // the first failing expression's message on this record; empty: none
};

// Names of the dataset's current record (fields, case ignored), then the external variables.
TnContextoExpressao ContextoExpressaoDataSet(const TnClientDataSet& ADataSet);

TnEstadoCampo EstadoCampo(const TnField& AField);
// The requirement alone (for the post's check).
bool CampoRequerido(const TnField& AField);
// The value expression's value on the current record, converted to the field's type; false when
// the field has none or it failed (reported once).
bool ValorExpressaoCampo(const TnField& AField, Variant& AValor);

// A form action's condition ("condIGUAL(STATUS;0)") over the dataset's current record. An empty
// condition holds; one that fails holds too (the action stays), reported once.
bool CondicaoAtendida(std::string_view ACondicao, const TnClientDataSet& ADataSet);

}  // namespace fw
