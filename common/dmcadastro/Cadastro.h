#pragma once
// What the host and the modules use around the registry module base (common/data/DMClientDataSet.h):
// the host's open of a registry or lookup module with its form, checks of form resources as data,
// in-memory lookups and the audit stamp.
//
// A module declares its static form beside its unit, as the class's resource:
//
//   const fw::TnRecursoForm* TnVevDMEstab::TClass::RecursoForm() const {
//     static const fw::TnRecursoForm r{
//         .CommandText = "Select t_t.CODIGOEMPRESA,t_t.CODIGOESTAB,t_t.NOMEESTAB from ESTAB t_t",
//         .Campos = {{"TnSmallIntField", "CODIGOEMPRESA", 0, 0, fw::pfDefault, {.Required = true}},
//                    {"TnSmallIntField", "CODIGOESTAB", 0, 0, fw::pfDefault, {.AutoIncrementar = true}},
//                    {"TnStringField", "NOMEESTAB", 100, 0, fw::pfDefault, {.DisplayLabel = "Nome",
//                                                                            .DisplayWidth = 300}}},
//         .TipoForm = fw::ntfCadGrid,
//         .Caption = "Estabelecimentos",
//         .CadCons = "nVevDCEstab",
//         .PodeAlterarChave = false,
//         .Ordem = "CODIGOEMPRESA;CODIGOESTAB"};
//     return &r;
//   }
//
// The grid shows the visible fields in declaration order, titled by their labels and as wide as
// their DisplayWidth.
//
// A unit with details declares them once, as the class's table (TnTabelaDetalhes): the web routes
// and the desktop pages are both made from it by the registry base:
//
//   const fw::TnTabelaDetalhes* TnVevDMEmpresa::TClass::TabelaDetalhes() const {
//     static const fw::TnTabelaDetalhes t{
//         .CampoMestre = "CODIGOEMPRESA", .Flag1 = true, .Flag3 = true,
//         .Itens = {{.Classe = "TnVevDMEstab", .Rota = "Estab", .CaptionWeb = "Estabelecimentos",
//                    .CaptionDesktop = "Estabelecimentos (&1)"},
//                   {.Classe = "TnVevDPBaixarSocio", .Aba = "Sócios (&2)", .CaptionDesktop = "Baixar Sócios",
//                    .Processo = true}}};
//     return &t;
//   }
#include <memory>
#include <string>
#include <vector>

#include "common/data/DMClientDataSet.h"
#include "common/data/GradeDados.h"
#include "common/kernel/Forms.h"

namespace fw {

// The host's open: a form of the resource's kind with its properties, then the module's protocol
// (TnDMClientDataSet::Configurar): AntesConfigurar, the form's editors and grid built, the dataset
// opened, ConfigurarTabela, ConfigurarCampo for each field, DepoisConfigurar. The module keeps a
// pointer to the form: free the form after the module, or clear it first with SetForm(nullptr).
std::unique_ptr<TnForm> ConfigurarCadastro(TnDMClientDataSet& AModulo);

struct TnColunaGrid {
  std::string Campo;
  std::string Titulo;
  int Largura = 0;
  bool Visivel = true;
  bool SomenteLeitura = false;
  bool Habilitada = true;
  std::string Alinhamento;
  std::string Formato;
  std::string TipoControle;
  bool Lookup = false;
};
// The grid columns of the form's grid, in display order.
std::vector<TnColunaGrid> ColunasGrid(const TnForm& AForm);

// CriarDetalhe: a detail registry module shown in a panel of a form. The module is created by class
// name, configured with a form of its own (ConfigurarCadastro) and linked to the master form's module
// on ACamposLigacao (the same names on both sides, ";" separated). AParent a page control: the detail
// gets a new tab titled ACaption (else the detail form's caption); another control: the detail form
// fills it; none: the caller places the form (SetParent). The framework keeps the module under ANome
// (CriarDM of its class finds it); the entry, the module and its form belong to the form that holds
// AParent (else the master form) and go with it, newest first, the module before its form. A class
// the host does not know leaves the panel saying so ("Módulo X não disponível.") and answers nullptr;
// a master form without a registry module raises EUsageError. Answers the detail's form.
TnForm* CriarDetalhe(std::string_view AClasse, std::string_view ACamposLigacao, TnForm& AFormMestre,
                     std::string ANome = "", TnControl* AParent = nullptr, bool AFlag = false, std::string ACaption = "");

// The control frame of a dictionary entry (the entry dresses a field of that name, when the
// dictionary is installed): a label, a code edit "edt" + entry and, for ntcLink, the link control
// "lnk" + entry. The frame belongs to AOwner and shows in AParent, at ALeft and ATop (-1: the
// framework's place, below the parent's last control), aligned as AAlign says.
TnFraFields* CriarControlsFraFields(std::string_view ADicionario, TnTipoControle ATipoControle, TnComponent& AOwner,
                                    TnControl* AParent, int ATop, int ALeft, std::string AAlign);

// For modules that stamp their rows, from their before-post handler: CODIGOUSUARIO takes the logged
// user and DATAHORALCTO the program clock's Now, where the dataset has them.
void CarimbarAuditoria(TnClientDataSet& ADataSet);

// An in-memory lookup, after the inherited creation: SQL preparation, change log and AutoInsert off,
// no provider, the dataset created empty (its AfterOpen handler, set before, fills the rows). A
// refresh then does nothing.
void TornarEmMemoria(TnDMClientDataSet& AModulo);

// Faults of a form resource, in the system's words (empty: none): repeated or unknown field names,
// unknown field classes, a DicListaProperty naming no property, an order naming no field, a command
// text without the t_t alias or that does not select a declared field. (The properties themselves
// are typed: a misspelt one does not compile.)
std::vector<std::string> ValidarRecursoForm(const TnRecursoForm& ARecurso);
// The twin and the fields' registry and lookup classes that the class registry does not know.
std::vector<std::string> LookupsNaoResolvidos(const TnRecursoForm& ARecurso);

}  // namespace fw
