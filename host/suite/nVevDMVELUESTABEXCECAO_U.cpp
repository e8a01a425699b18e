/*
 * Keeps the exceptions that point a branch's search to another branch, with company, branch and
 * search as the key. The resource describes the query and form, and ValidarDado passes both branch
 * codes through the shared branch check before comparing them with each other. No defaults are set
 * here, so a new row has the inherited ones.
 */
#include "host/suite/nVevDMVELUESTABEXCECAO_U.h"

#include "common/core/Exceptions.h"
#include "host/suite/CadastroSuite.h"

using namespace fw;

FW_IMPLEMENT_CLASS(TnVevDMVELUESTABEXCECAO)

const TnRecursoForm* TnVevDMVELUESTABEXCECAO::TClass::RecursoForm() const {
  // SEQUENCIAPESQUISA is shown but is outside the key, so it cannot tell two rows of one search
  // apart.
  static const TnRecursoForm r{
      .CommandText = "Select t_t.CODIGOEMPRESA,t_t.CODIGOESTAB,t_t.CODIGOPESQUISA,t_t.SEQUENCIAPESQUISA,"
                     "t_t.CODIGOESTABINDICADO from VELUESTABEXCECAO t_t "
                     "ORDER BY T_T.CODIGOEMPRESA,T_T.CODIGOESTAB,T_T.CODIGOPESQUISA",
      .Campos = {
          {"TnSmallIntField", "CODIGOEMPRESA", 0, 0, pfDefault, {.Required = true, .Visible = false}},
          {"TnSmallIntField", "CODIGOESTAB", 0, 0, pfDefault,
           {.DisplayLabel = "Estabelecimento", .Required = true, .LinkKeyFields = "CODIGOEMPRESA;CODIGOESTAB"}},
          {"TnIntegerField", "CODIGOPESQUISA", 0, 0, pfDefault, {.DisplayLabel = "Pesquisa", .Required = true}},
          {"TnIntegerField", "SEQUENCIAPESQUISA", 0, 0, pfDefault, {.DisplayLabel = "Sequência"}},
          {"TnSmallIntField", "CODIGOESTABINDICADO", 0, 0, pfDefault, {.DisplayLabel = "Estabelecimento Indicado"}},
      },
      .TipoForm = ntfCadGrid,
      .Caption = "Velu - Exceção de publicação de obrigação",
      .CadCons = "nVevDCVELUESTABEXCECAO",
      .PodeAlterarChave = false,
      .Ordem = "CODIGOEMPRESA;CODIGOESTAB;CODIGOPESQUISA"};
  return &r;
}

void TnVevDMVELUESTABEXCECAO::ValidarDado() {
  TnDMClientDataSet::ValidarDado();
  TnClientDataSet& ADataSet = nClientDataSet();
  suite::ChecarEstab(ADataSet, "CODIGOESTAB");
  suite::ChecarEstab(ADataSet, "CODIGOESTABINDICADO");
  TnField& estab = ADataSet.FieldByName("CODIGOESTAB");
  TnField& indicado = ADataSet.FieldByName("CODIGOESTABINDICADO");
  // The indicated branch is optional, and a null on either side skips the comparison. With branch
  // 3, indicating 5 passes this test and indicating 3 raises the error on CODIGOESTABINDICADO.
  if (!indicado.IsNull() && !estab.IsNull() && indicado.AsInteger() == estab.AsInteger())
    throw EnField("CODIGOESTABINDICADO", "O estabelecimento indicado deve ser outro estabelecimento da empresa.");
}

static TnUnitRegistrar gRegistro{&TnVevDMVELUESTABEXCECAO::ClassType()};
