#include "zelbrin/dicDDBREVANT_U.h"

#include <iostream>

#include "common/core/Exceptions.h"
#include "common/data/FieldDefinicao.h"
#include "common/data/ValidChars.h"
#include "common/kernel/Environment.h"
#include "common/kernel/PerModulo.h"
#include "zelbrin/CatalogoDicionario.h"

using namespace fw;

FW_IMPLEMENT_CLASS(TdicDDBREVANT)

namespace {

TnDMPtr<TdicDDBREVANT> gdicDDBREVANT;
int gNivel = 0;
bool gRegistrouTimeStamp = false;

void Acrescentar(TnField& AEntrada, const std::string& ALinha) {
  TnNomesValores nv = AEntrada.Definicao().NomesValores();
  nv.Add(ALinha);
  AEntrada.Definicao().NomesValores = std::move(nv);
}

void LigarFormatador(TnField& AEntrada, const std::string& AMetodo) {
  auto& h = AEntrada.Definicao().Handlers;
  for (auto& [evento, metodo] : h)
    if (SameName(evento, "onFormatLookupResult")) {
      metodo = AMetodo;
      return;
    }
  h.emplace_back("onFormatLookupResult", AMetodo);
}

}  // namespace

TdicDDBREVANT::TdicDDBREVANT() { SetName("dicDDBrevant"); }
TdicDDBREVANT::~TdicDDBREVANT() = default;

std::vector<TnEntradaDicionario> TdicDDBREVANT::CriarEntradas() { return ::CriarEntradas(CatalogoDicionario()); }

void TdicDDBREVANT::DataModuleCreate() {
  TnDMDicionario::DataModuleCreate();
  auto e = [this](const char* ANome) -> TnField& { return Entrada(ANome); };

  // 1. The last postal-code fill.
  FUltimoEstado.clear();
  FUltimoMunicipio = 0;

  // 2. Grid widths.
  for (const auto& [nome, largura] : std::initializer_list<std::pair<const char*, int>>{
           {"CHAVELCTOFISENT", 10}, {"CHAVELCTOFISSAI", 10}, {"CODIGOPRODUTO", 15}, {"CONTACTB", 10},
           {"CONTADRE", 10}, {"CONTACTBPADRAO", 10}, {"CODIGOIMPOSTO", 4}, {"VARIACAOIMPOSTO", 4}})
    e(nome).Definicao().DisplayWidth = largura;

  // 3. A municipality is typed by name too: its text handler resolves it.
  {
    TnField& f = e("CODIGOMUNIC");
    AceitarTodosValidChars(f);
    f.Definicao().CustomConstraint.Reset();
    f.Definicao().ConstraintErrorMessage.Reset();
    f.Definicao().DisplayWidth = 20;
    f.Definicao().MaxLength = 20;
  }

  // 4. Account and centre-of-cost codes take no arithmetic.
  for (const char* nome : {"CODIGOCENTROCUSTO", "CONTACTB", "CONTADRE", "CONTACTBPADRAO", "DICNUMERICO"})
    ExcluirValidChars(e(nome), "()*+-/^");
  e("DICNUMERICO").Definicao().DadoPrecisao = 32;

  // 5. The product modules, stored as their ordinal plus one.
  {
    TnField& lista = e("CODIGOMODULOLIST");
    TnField& modulo = e("CODIGOMODULO");
    TnField& auth = e("CODIGOMODULOAUTH");
    for (int i = 0; i < TnPerModuloCount; ++i) {
      std::string nome = STR_nPerModulo(i);
      if (nome.find_first_not_of(" \t") == std::string::npos) continue;
      std::string linha = nome + "=" + std::to_string(i + 1);
      if (i != 18 && i != 49 && i != 76 && i != 77) Acrescentar(lista, linha);
      Acrescentar(modulo, linha);
      Acrescentar(auth, linha);
    }
  }

  // 6. The customer-statistics modules show the trade name first.
  int atual = PegarModuloAtual();
  if (atual == 76 || atual == 77)
    e("CODIGOCLIENTE").Definicao().LinkLookupResultField = std::string("NOMEFANTASIACLIENTE;RAZAOSOCIALCLIENTE");

  // 7. Description formatters of the looked-up codes.
  for (const auto& [nome, metodo] : std::initializer_list<std::pair<const char*, const char*>>{
           {"CODIGOACERTO", "nSQLDataSetCODIGOACERTODefIntFormatLookupResult"},
           {"CODIGOCONTABANC", "nSQLDataSetCODIGOCONTABANCDefIntFormatLookupResult"},
           {"CODIGOENDERECO", "FormatarCODIGOENDERECO"},
           {"TESSARCODIGOCONFIGURACAO", "nSQLDataSetTESSARCODIGOCONFIGURACAODefIntFormatLookupResult"},
           {"CODIGOMUNICIPIO", "FormatarCODIGOMUNICIPIO"},
           {"CODIGOBAIRRO", "FormatarCODIGOBAIRRO"},
           {"CODIGOHISTCTBFPR", "nSQLDataSetCODIGOHISTCTBFPRDefIntFormatLookupResult"},
           {"CODIGOCONTA", "nSQLDataSetCODIGOCONTABANCDefIntFormatLookupResult"},
           {"CODIGOPAGARCAB", "FormatarCODIGOPAGARCAB"},
           {"CODIGOSEGMENTO", "FormatarCODIGOSEGMENTO"},
           {"CODIGOFUNCPESSOA", "nSQLDataSetCODIGOFUNCPESSOADefIntFormatLookupResult"},
           {"CODIGOFUNCPESSOAATIVO", "nSQLDataSetCODIGOFUNCPESSOAATIVODefIntFormatLookupResult"},
           {"CODIGOTERC", "nSQLDataSetCODIGOTERCDefIntFormatLookupResult"},
           {"CATEGORIALUMBRA", "nSQLDataSetCATEGORIALUMBRADefIntFormatLookupResult"},
           {"CODLFLUXO", "nSQLDataSetCODLFLUXODefIntFormatLookupResult"}})
    LigarFormatador(e(nome), metodo);

  // 8. Codes searched by name or postal code take any character.
  for (const char* nome : {"CODIGOENDERECO", "CODIGOMUNICIPIO", "CODIGOBAIRRO", "CODIGOTIPOLOGRADORO", "CODIGOLOGRADORO",
                           "CODIGOTIPOLOGRAD", "CODIGOORGAOEMISSOR", "CODIGOFUNCCONTR"})
    AceitarTodosValidChars(e(nome));

  // 9. A payroll period is also typed as "mm/aaaa".
  IncluirValidChars(e("CODIGOPERCALCULO"), "/");
  e("CODIGOPERCALCULO").Definicao().MaxLength = 10;

  // 10. Room for the typed names.
  for (const char* nome : {"CODIGOENDERECO", "CODIGOMUNICIPIO", "CODIGOBAIRRO", "CODIGOTIPOLOGRADORO", "CODIGOLOGRADORO",
                           "CODIGOTIPOLOGRAD", "CODIGOORGAOEMISSOR"})
    e(nome).Definicao().MaxLength = 20;

  // 11. A formatted CPF or CNPJ or a name is typed where the code is stored; the code keeps its digits.
  for (const char* nome : {"CODIGOPESSOAFIN", "CODIGOCLIENTE"}) {
    TnField& f = e(nome);
    AceitarTodosValidChars(f);
    f.Definicao().DadoEscala = f.Definicao().MaxLength();
    f.Definicao().DisplayWidth = 20;
    f.Definicao().MaxLength = 20;
  }

  // 12. Day lists and account numbers.
  SubstituirValidChars(e("DICNOTIFICACAOQTDDIAS"), ".0123456789;");
  SubstituirValidChars(e("NUMEROCONTAVARCHAR"), "0123456789");
  SubstituirValidChars(e("ESTABAGENCIA_NUMEROCONTAVARCHAR"), "0123456789");

  // 13. Title accounts hidden by the configuration: the filtered chart of accounts.
  e("CONTACTB").Definicao().LinkLookupDataSetNome =
      std::string(nConfig().GetContaCtbSemTitulo() ? "nCtbDCPlanoEspecFiltro" : "nCtbDCPlanoEspec");
}

void TdicDDBREVANT::DataModuleDestroy() {
  TnDMDicionario::DataModuleDestroy();
  FMascEvento.reset();
  FGradeOperacoesDIPJ.reset();
}

TfpaOMascEvento& TdicDDBREVANT::PegarMascEvento() {
  if (!FMascEvento) FMascEvento = CriarMascEvento();
  return *FMascEvento;
}

TdicDDBREVANT* dicDDBREVANT() { return gdicDDBREVANT.get(); }

std::string DicGetReferEventEx(int AFuncContr, int AEvento, double AValor, bool AFlag) {
  if (!gdicDDBREVANT) return "";
  return gdicDDBREVANT->PegarMascEvento().GetReferEventEx(AFuncContr, AEvento, AValor, AFlag);
}

std::string DicGetBaseEventEx(int AFuncContr, int AEvento, double AValor) {
  if (!gdicDDBREVANT) return "";
  return gdicDDBREVANT->PegarMascEvento().GetBaseEventEx(AFuncContr, AEvento, AValor);
}

void dicDDBREVANT_Inicializar() {
  if (gNivel++ > 0) return;
  // The framework may know the class already; a creator of ours would go with the library.
  gRegistrouTimeStamp = !FieldClassRegistered("TnSQLTimeStampField");
  if (gRegistrouTimeStamp)
    RegisterFieldClass("TnSQLTimeStampField", [] { return std::make_unique<TnSQLTimeStampField>(); });
  for (const auto& [nome, handler] : HandlersDicionario()) Dicionario().RegistrarHandler(nome, handler);
  try {
    auto m = TnDMPtr<TdicDDBREVANT>(new TdicDDBREVANT());
    m->Criar();
    gdicDDBREVANT = std::move(m);
  } catch (const std::exception& e) {
    // A library that cannot build its catalogue still loads; fields then stay undressed.
    std::cerr << "Dicionário de dados não carregado: " << e.what() << "\n";
    return;
  }
  onGetReferEventEx = DicGetReferEventEx;
  onGetBaseEventEx = DicGetBaseEventEx;
  SetDicionarioHook([](TnField& AField) { Dicionario().AplicarDefinicao(AField); });
}

void dicDDBREVANT_Finalizar() {
  if (gNivel <= 0 || --gNivel > 0) return;
  onGetReferEventEx = nullptr;
  onGetBaseEventEx = nullptr;
  SetDicionarioHook(nullptr);
  // Its code goes with the library: the instance cannot outlive the unload.
  gdicDDBREVANT.reset();
  Dicionario().LimparHandlers();
  if (gRegistrouTimeStamp) UnregisterFieldClass("TnSQLTimeStampField");
  gRegistrouTimeStamp = false;
}

int dicDDBREVANT_Nivel() { return gNivel; }

namespace {

struct Inicializacao {
  TnUnitRegistrar Registro{&TdicDDBREVANT::ClassType()};
  Inicializacao() { dicDDBREVANT_Inicializar(); }
  ~Inicializacao() { dicDDBREVANT_Finalizar(); }
} gInicializacao;

}  // namespace
