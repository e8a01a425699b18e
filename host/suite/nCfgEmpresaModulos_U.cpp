/*
 * Describes the settings tables of eight product modules to the framework. Each class's
 * RecursoForm hands out a static resource that RecursoConfiguracao builds from a table name, a
 * caption and a column list, so the Select and the form's fields come from the same list and
 * cannot drift apart. Empresa supplies the company column they all begin with. The registrar at
 * the end takes all eight classes.
 */
#include "host/suite/nCfgEmpresaModulos_U.h"

using namespace fw;

FW_IMPLEMENT_CLASS(TnCtbDMCfgEmpresaCtb)
FW_IMPLEMENT_CLASS(TnPatDMCfgEmpresaPat)
FW_IMPLEMENT_CLASS(TnProDMCfgEstabPro)
FW_IMPLEMENT_CLASS(TnInvDMCfgEmpresaInv)
FW_IMPLEMENT_CLASS(TnOrgDMCfgEmpresaOrg)
FW_IMPLEMENT_CLASS(TnFisDMCfgEmpresaFis)
FW_IMPLEMENT_CLASS(TnCtrDMCfgEmpresaCtr)
FW_IMPLEMENT_CLASS(TnFpaDMCfgEmpresaFpaOpcaoVev)

namespace {

// The company is part of the key in each table, hence required, but it is hidden because the page
// follows the company already shown.
TnCampoRecurso Empresa() {
  return {"TnSmallIntField", "CODIGOEMPRESA", 0, 0, pfDefault,
          {.DisplayLabel = "Empresa", .Required = true, .Visible = false, .LinkLookupDataSetNome = "nVevDCEmpresa"}};
}

// Assumes that AOrdem names columns of the table, separated by semicolons when there are several.
// The default suits the tables keyed by company alone.
TnRecursoForm RecursoConfiguracao(std::string ATabela, std::string ACaption, std::vector<TnCampoRecurso> ACampos,
                      std::string AOrdem = "CODIGOEMPRESA") {
  std::string colunas;
  // Only the first name goes without a comma. The branch table gives
  // "t_t.CODIGOEMPRESA,t_t.CODIGOESTAB".
  for (const auto& c : ACampos) colunas += (colunas.empty() ? "t_t." : ",t_t.") + c.Nome;
  std::string ordem = "t_t." + AOrdem;
  // Turns the semicolon list into SQL: "CODIGOEMPRESA;CODIGOESTAB" becomes
  // "t_t.CODIGOEMPRESA,t_t.CODIGOESTAB". The text put in holds no semicolon, so the loop ends
  // after the last separator.
  for (size_t p = ordem.find(';'); p != std::string::npos; p = ordem.find(';', p)) ordem.replace(p, 1, ",t_t.");
  // The column text must be complete by now, because ACampos is moved into the result. Ordem keeps
  // the semicolons; only the SQL gets commas.
  return TnRecursoForm{.CommandText = "Select " + colunas + " from " + ATabela + " t_t ORDER BY " + ordem,
                       .Campos = std::move(ACampos),
                       .TipoForm = ntfCadScrollBox,
                       .Caption = std::move(ACaption),
                       .PodeAlterarChave = false,
                       .Ordem = AOrdem};
}

}  // namespace

const TnRecursoForm* TnCtbDMCfgEmpresaCtb::TClass::RecursoForm() const {
  // Built once, on the first call, and kept until the program ends, so the pointer returned stays
  // valid. The OPTANTEIFRS box shows "Sim" and "Não" and stores "1" and "0".
  static const TnRecursoForm r = RecursoConfiguracao(
      "CFGEMPRESACTB", "Configuração da Empresa - Contabilidade",
      {Empresa(),
       {"TnDateField", "DATAINICIALEXERC", 0, 0, pfDefault, {.DisplayLabel = "Início do Exercício Social"}},
       {"TnDateField", "DATAFINALEXERC", 0, 0, pfDefault, {.DisplayLabel = "Fim do Exercício Social"}},
       {"TnDateField", "DATAOPCAOSPED", 0, 0, pfDefault, {.DisplayLabel = "Data de Opção pelo SPED"}},
       {"TnStringField", "OPTANTEIFRS", 1, 0, pfDefault,
        {.DisplayLabel = "Optante IFRS", .TipoControle = TnTipoControle::ntcComboBox,
         .NomesValores = TnNomesValores{{"Sim", "1"}, {"Não", "0"}}}}});
  return &r;
}

const TnRecursoForm* TnPatDMCfgEmpresaPat::TClass::RecursoForm() const {
  // The company column alone: a row says no more than that the company has an entry.
  static const TnRecursoForm r = RecursoConfiguracao("CFGEMPRESAPAT", "Configuração da Empresa - Patrimônio", {Empresa()});
  return &r;
}

const TnRecursoForm* TnProDMCfgEstabPro::TClass::RecursoForm() const {
  // This table is kept per branch, so the order is passed explicitly and has to agree with the
  // two-column ChavePrimaria in the header. Unlike the company, the branch is left visible.
  static const TnRecursoForm r =
      RecursoConfiguracao("CFGESTABPRO", "Configuração dos Estabelecimentos - Protocolo",
              {Empresa(), {"TnSmallIntField", "CODIGOESTAB", 0, 0, pfDefault,
                           {.DisplayLabel = "Estabelecimento", .Required = true}}},
              "CODIGOEMPRESA;CODIGOESTAB");
  return &r;
}

const TnRecursoForm* TnInvDMCfgEmpresaInv::TClass::RecursoForm() const {
  static const TnRecursoForm r = RecursoConfiguracao(
      "CFGEMPRESAINV", "Configuração da Empresa - Inventário",
      {Empresa(),
       {"TnSmallIntField", "PERIODOINVENTARIO", 0, 0, pfDefault, {.DisplayLabel = "Período do Inventário"}},
       {"TnDateField", "DATAINICIOINV", 0, 0, pfDefault, {.DisplayLabel = "Início do Inventário"}}});
  return &r;
}

const TnRecursoForm* TnOrgDMCfgEmpresaOrg::TClass::RecursoForm() const {
  static const TnRecursoForm r = RecursoConfiguracao("CFGEMPRESAORG", "Configuração da Empresa - Organizacional", {Empresa()});
  return &r;
}

const TnRecursoForm* TnFisDMCfgEmpresaFis::TClass::RecursoForm() const {
  static const TnRecursoForm r = RecursoConfiguracao("CFGEMPRESAFIS", "Configuração da Empresa - Fiscal", {Empresa()});
  return &r;
}

const TnRecursoForm* TnCtrDMCfgEmpresaCtr::TClass::RecursoForm() const {
  static const TnRecursoForm r = RecursoConfiguracao("CFGEMPRESACTR", "Configuração da Empresa - Controle de Tributos", {Empresa()});
  return &r;
}

const TnRecursoForm* TnFpaDMCfgEmpresaFpaOpcaoVev::TClass::RecursoForm() const {
  // PORTEEMP is free text of up to two characters; no list of accepted values is declared.
  static const TnRecursoForm r =
      RecursoConfiguracao("CFGEMPRESAFPAOPCAO", "Configuração da Empresa - Folha de Pagamento",
              {Empresa(), {"TnStringField", "PORTEEMP", 2, 0, pfDefault, {.DisplayLabel = "Porte da Empresa"}}});
  return &r;
}

// A further settings class needs an entry here as well as its FW_IMPLEMENT_CLASS line above.
static TnUnitRegistrar gRegistro{&TnCtbDMCfgEmpresaCtb::ClassType(),         &TnPatDMCfgEmpresaPat::ClassType(),
                                 &TnProDMCfgEstabPro::ClassType(),           &TnInvDMCfgEmpresaInv::ClassType(),
                                 &TnOrgDMCfgEmpresaOrg::ClassType(),         &TnFisDMCfgEmpresaFis::ClassType(),
                                 &TnCtrDMCfgEmpresaCtr::ClassType(),         &TnFpaDMCfgEmpresaFpaOpcaoVev::ClassType()};
