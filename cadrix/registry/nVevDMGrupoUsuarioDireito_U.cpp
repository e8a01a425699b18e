/*
 * Describes the group rights table as an editable grid keyed by module and group, and checks the
 * rights text before a record is accepted. The class object supplies the action, query and fields,
 * while the data module adds only the validation, which parses the memo and ties a failure to its
 * field.
 */
#include "cadrix/registry/nVevDMGrupoUsuarioDireito_U.h"

#include "common/core/Exceptions.h"
#include "common/direitos/Direitos.h"

using namespace fw;

FW_IMPLEMENT_CLASS(TnVevDMGrupoUsuarioDireito)

void TnVevDMGrupoUsuarioDireito::TClass::GerarPrincAction(TnActionList& AActionList, const TNotifyEvent& AOnExecute,
                                                          const TnPerModulos& AModulos) const {
  if (!PegarModulos().Meets(AModulos)) return;
  TnAction* a = CriarAction(AActionList, AOnExecute);
  a->Category = "";
  a->Caption = "Grupo para Usuários - Direitos";
  a->CriarMenu = false;
  a->SetControlaDireito(false);
}

const TnRecursoForm* TnVevDMGrupoUsuarioDireito::TClass::RecursoForm() const {
  static const TnRecursoForm r{
      .CommandText = "Select t_t.CODIGOGRUPOUSUARIO,t_t.CODIGOMODULO,t_t.DIREITO from GRUPOUSUARIODIREITO t_t ORDER BY "
                     "t_t.CODIGOMODULO,t_t.CODIGOGRUPOUSUARIO",
      .Campos = {{"TnSmallIntField", "CODIGOGRUPOUSUARIO", 0, 0, pfDefault | pfInKey,
                  {.Dicionario = "CODIGOGRUPOUSUARIO", .DisplayLabel = "Grupo", .Required = true}},
                 {"TnSmallIntField", "CODIGOMODULO", 0, 0, pfDefault | pfInKey,
                  {.DisplayLabel = "Módulo", .Required = true, .MinValue = 0, .MaxValue = 191}},
                 {"TnMemoField", "DIREITO", 0, 0, pfDefault, {.DisplayLabel = "Direitos"}}},
      .TipoForm = ntfCadGrid,
      .Caption = "Grupo para Usuários - Direitos",
      .PodeAlterarChave = false,
      .Ordem = "CODIGOMODULO;CODIGOGRUPOUSUARIO"};
  return &r;
}

// The base checks run first, so the text is parsed only for a record that has passed them.
void TnVevDMGrupoUsuarioDireito::ValidarDado() {
  TnDMClientDataSet::ValidarDado();
  TnField& d = nClientDataSet().FieldByName("DIREITO");
  TnMapaDireitos direitos;
  try {
    // A parse failure is thrown again as a field error, which keeps the parser's message and names
    // DIREITO as its source.
    direitos = LerDireitos(d.AsString());
  } catch (const Exception& e) {
    throw EnField("DIREITO", e.what());
  }
  // One unacceptable value rejects the whole record, and the message gives its key and value.
  for (const auto& [hash, valor] : direitos)
    if (!DireitoValido(valor, 1))
      throw EnField("DIREITO", "Direito inválido para a chave " + std::to_string(hash) + ": " + std::to_string(valor) + ".");
}

static TnUnitRegistrar gRegistro{&TnVevDMGrupoUsuarioDireito::ClassType()};
