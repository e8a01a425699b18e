/*
 * Keeps the dictionary module alive while the library is loaded and computes the text of labels
 * bound to datasets. A static object at the end runs the initialization, which creates the module,
 * and only then installs the event-text hooks and the hook that applies definitions to fields.
 * Creating the module builds the catalogue entries and then adjusts them in place. Finalization
 * removes the hooks before it destroys the module. The labels do not use the module instance: they
 * find their context among the live modules.
 */
#include "zelbrin/dicDDBREVANT_U.h"

#include <iostream>

#include "common/core/Exceptions.h"
#include "common/data/DMClientDataSet.h"
#include "common/data/FieldDefinicao.h"
#include "common/data/ValidChars.h"
#include "common/kernel/Environment.h"
#include "common/kernel/ModuleManager.h"
#include "common/kernel/PerModulo.h"
#include "common/text/Formatacao.h"
#include "zelbrin/CatalogoDicionario.h"

using namespace fw;

FW_IMPLEMENT_CLASS(TdicDDBREVANT)

namespace {

TnDMPtr<TdicDDBREVANT> gdicDDBREVANT;
int gNivel = 0;
// True only when this unit registered the class itself, so finalization does not remove a
// registration that belongs to someone else.
bool gRegistrouTimeStamp = false;

// The list is copied, extended and assigned back as a whole, which keeps the lines the entry
// already had.
void Acrescentar(TnField& AEntrada, const std::string& ALinha) {
  TnNomesValores nv = AEntrada.Definicao().NomesValores();
  nv.Add(ALinha);
  AEntrada.Definicao().NomesValores = std::move(nv);
}

// Replaces the method of an existing onFormatLookupResult, so a formatter named by the catalogue
// gives way to this one. A new pair is added only when the event is not there yet.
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

// The leading :: reaches the free function, which this member of the same name would otherwise
// hide.
std::vector<TnEntradaDicionario> TdicDDBREVANT::CriarEntradas() { return ::CriarEntradas(CatalogoDicionario()); }

// The inherited call has to come first: it builds the entries, and each step below changes one of
// them through Entrada.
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
      // A module without a name gets no line, but its number is still used up, so the stored codes
      // of the modules after it do not shift.
      if (nome.find_first_not_of(" \t") == std::string::npos) continue;
      std::string linha = nome + "=" + std::to_string(i + 1);
      // Ordinals 18, 49, 76 and 77, stored as 19, 50, 77 and 78, are left out of this list only.
      // The other two lists keep them, so a stored code can still be shown by name.
      if (i != 18 && i != 49 && i != 76 && i != 77) Acrescentar(lista, linha);
      Acrescentar(modulo, linha);
      Acrescentar(auth, linha);
    }
  }

  // 6. The customer-statistics modules show the trade name first.
  int atual = PegarModuloAtual();
  // Compared as bare ordinals, without the plus one that step 5 adds to stored codes.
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
  // "mm/aaaa" takes 7 characters, so it fits.
  e("CODIGOPERCALCULO").Definicao().MaxLength = 10;

  // 10. Room for the typed names.
  for (const char* nome : {"CODIGOENDERECO", "CODIGOMUNICIPIO", "CODIGOBAIRRO", "CODIGOTIPOLOGRADORO", "CODIGOLOGRADORO",
                           "CODIGOTIPOLOGRAD", "CODIGOORGAOEMISSOR"})
    e(nome).Definicao().MaxLength = 20;

  // 11. A formatted CPF or CNPJ or a name is typed where the code is stored; the code keeps its digits.
  for (const char* nome : {"CODIGOPESSOAFIN", "CODIGOCLIENTE"}) {
    TnField& f = e(nome);
    AceitarTodosValidChars(f);
    // Must run before MaxLength is overwritten below: it saves the code's own length. With a
    // MaxLength of 9, DadoEscala becomes 9 and the editor then accepts 20. A formatted CNPJ takes
    // 18 characters and a CPF 14, so both fit.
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

// The reference stays valid until DataModuleDestroy releases the object, so callers should not
// keep it beyond that.
TfpaOMascEvento& TdicDDBREVANT::PegarMascEvento() {
  if (!FMascEvento) FMascEvento = CriarMascEvento();
  return *FMascEvento;
}

// Also nullptr when the module could not be created at initialization, so callers must test it
// even while the library is loaded.
TdicDDBREVANT* dicDDBREVANT() { return gdicDDBREVANT.get(); }

// A plain function, because the hook is called without an instance. Without the module it answers
// an empty text; otherwise the first call may create the event-mask object.
std::string DicGetReferEventEx(int AFuncContr, int AEvento, double AValor, bool AFlag) {
  if (!gdicDDBREVANT) return "";
  return gdicDDBREVANT->PegarMascEvento().GetReferEventEx(AFuncContr, AEvento, AValor, AFlag);
}

std::string DicGetBaseEventEx(int AFuncContr, int AEvento, double AValor) {
  if (!gdicDDBREVANT) return "";
  return gdicDDBREVANT->PegarMascEvento().GetBaseEventEx(AFuncContr, AEvento, AValor);
}

void dicDDBREVANT_Inicializar() {
  // The old level decides: the first call sees 0 and goes on, a second sees 1 and only leaves the
  // level at 2.
  if (gNivel++ > 0) return;
  // The framework may know the class already; a creator of ours would go with the library.
  gRegistrouTimeStamp = !FieldClassRegistered("TnSQLTimeStampField");
  if (gRegistrouTimeStamp)
    RegisterFieldClass("TnSQLTimeStampField", [] { return std::make_unique<TnSQLTimeStampField>(); });
  for (const auto& [nome, handler] : HandlersDicionario()) Dicionario().RegistrarHandler(nome, handler);
  try {
    // The global pointer is filled only after Criar succeeds. If it throws, the half-made module
    // goes with m and the global stays empty.
    auto m = TnDMPtr<TdicDDBREVANT>(new TdicDDBREVANT());
    m->Criar();
    gdicDDBREVANT = std::move(m);
  } catch (const std::exception& e) {
    // A library that cannot build its catalogue still loads; fields then stay undressed.
    std::cerr << "Dicionário de dados não carregado: " << e.what() << "\n";
    // The hooks stay unset, but the level remains counted, so the matching finalization still
    // clears the handlers and the field class registered above.
    return;
  }
  onGetReferEventEx = DicGetReferEventEx;
  onGetBaseEventEx = DicGetBaseEventEx;
  SetDicionarioHook([](TnField& AField) { Dicionario().AplicarDefinicao(AField); });
}

// Undoes the initialization from the outside in: the hooks go first, so the framework can no
// longer call in while the module is being destroyed. A call at level 0 does nothing, which keeps
// the level from going negative.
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

// ---- TnDBText ----

namespace {

// A TColor holds blue, green and red from high byte to low, so red is the lowest byte.
constexpr int clRed = 0x0000FF;
constexpr int clGreen = 0x008000;

// The registry module whose dataset the label shows.
TnDMClientDataSet* ModuloDoDataSet(const TnClientDataSet* ADataSet) {
  // Matches by the dataset's address, not by name, so two modules of the same class are told
  // apart. A dataset that no live module owns gives nullptr, and the label then works without
  // module context.
  if (!ADataSet) return nullptr;
  for (TnDataModule* m : ModulosVivos())
    if (auto* c = dynamic_cast<TnDMClientDataSet*>(m); c && &c->nClientDataSet() == ADataSet) return c;
  return nullptr;
}

// The class name that chooses the branch: without its leading "T", "AreaTrabalho" removed.
std::string NomeModulo(const TnDMClientDataSet& AModulo) {
  // "TnFpaDMFuncContratoAreaTrabalho" loses its "T" and then the 12 letters of "AreaTrabalho",
  // leaving "nFpaDMFuncContrato". Both variants of a module therefore take the same branch.
  std::string n = AModulo.ClassName();
  if (!n.empty() && (n[0] == 'T' || n[0] == 't')) n.erase(0, 1);
  for (size_t p; (p = n.find("AreaTrabalho")) != std::string::npos;) n.erase(p, 12);
  return n;
}

// In these modules the label reads the company and admission date from the module's own dataset.
// In the others it reads them through the lookup of the bound field.
bool EhModuloContrato(const std::string& ANome) {
  for (const char* c : {"nFpaDMFuncContrato", "nFpaDMFuncContratoCompleto", "nFpaDMFuncContratoRetificacao"})
    if (SameName(ANome, c)) return true;
  return false;
}

// A value as the framework's variant-to-text conversion writes it.
std::string VariantParaTexto(const Variant& AValor) {
  switch (AValor.Kind()) {
    case TVarKind::Null: return "";
    case TVarKind::Date: return FormatDateTime("dd/mm/yyyy", AValor.AsDateTime());
    case TVarKind::DateTime: return FormatDateTime("dd/mm/yyyy hh:nn:ss", AValor.AsDateTime());
    default: return AValor.AsString();
  }
}

// Anything that is not a whole 32-bit number gives 0, which callers treat as no code. Eleven
// characters hold a sign and ten digits, so stoll cannot overflow; "3000000000" passes that test
// but exceeds INT32_MAX and gives 0.
int InteiroOuZero(const std::string& ATexto) {
  std::string t = ATexto;
  while (!t.empty() && t.front() == ' ') t.erase(0, 1);
  while (!t.empty() && t.back() == ' ') t.pop_back();
  if (t.empty() || t.size() > 11) return 0;
  size_t i = (t[0] == '-' || t[0] == '+') ? 1 : 0;
  if (i == t.size()) return 0;
  for (size_t j = i; j < t.size(); ++j)
    if (t[j] < '0' || t[j] > '9') return 0;
  long long v = std::stoll(t);
  return (v < INT32_MIN || v > INT32_MAX) ? 0 : static_cast<int>(v);
}

// A company of 0 means the module gave none, and the session's gCodigoEmpresa is used instead. The
// result can still be 0 when that variable holds no number.
int EmpresaDoContexto(int AEmpresa) { return AEmpresa != 0 ? AEmpresa : InteiroOuZero(PegarValorExternalVar("gCodigoEmpresa")); }

}  // namespace

std::string TnDBText::TextoCampo() const {
  if (!DataSet || !DataSet->Active() || DataField.empty()) return "";
  const TnField* f = DataSet->FindField(DataField);
  return f ? f->DisplayText() : "";
}

// The label's name picks one branch, and a branch that lacks its data leaves the text empty. The
// text is declared outside the try block so that it survives a failure and still reaches Caption.
std::string TnDBText::GetLabelText() {
  std::string texto;
  try {
    TnDMClientDataSet* m = ModuloDoDataSet(DataSet);
    std::string n = m ? NomeModulo(*m) : "";
    bool contrato = EhModuloContrato(n);
    auto lookup = [&](const char* AColuna) { return m ? m->EdFindValueDataSetLookup(DataField, AColuna) : Variant(); };
    // With false it uses m directly, so a module must exist; the callers test m first. With true
    // it goes through lookup, which answers an empty Variant when there is no module.
    auto empresa = [&](bool APorLookup) {
      if (!APorLookup) return m->nClientDataSet().FieldByName("CodigoEmpresa").AsInteger();
      Variant v = lookup("CodigoEmpresa");
      return v.IsNull() ? 0 : v.AsInteger();
    };
    // Tested before the label names, so in this module all labels stay empty.
    if (SameName(n, "NFPADMPROVISAOFERIASEMDIAS")) {
      // nothing beside the editor
    } else if (SameName(Name(), "LabelDataAdm")) {
      // Reading m here needs no test: without a module the name is empty, and contrato is then
      // false.
      Variant v = contrato ? m->nClientDataSet().FieldByName("DataAdm").Value() : lookup("DataAdm");
      std::string t = VariantParaTexto(v);
      if (!t.empty()) texto = "[Adm:" + t + "]";
    } else if (SameName(Name(), "LabelSitFunc")) {
      int funcContr = InteiroOuZero(TextoCampo());
      int cod = EmpresaDoContexto(m ? empresa(!contrato) : 0);
      // Both codes must be positive before the status is asked for, so an empty or non-numeric
      // field shows nothing.
      if (cod >= 1 && funcContr >= 1) {
        TnSituacaoFuncionario sit = PegarSituacaoFuncionario(cod, funcContr);
        texto = sit.Texto;
        CorFonte = sit.Cor;
      }
    } else if (SameName(Name(), "LabelSituacaoeSocial")) {
      int cod = EmpresaDoContexto(m ? empresa(true) : 0);
      Variant v = lookup("Compet");
      TDateTime data;
      if (!v.IsNull()) {
        // A value that is not a date is dropped here, leaving data as constructed. Without this
        // inner catch it would reach the outer one and be logged as a failure.
        try {
          data = v.AsDateTime();
        } catch (const EConvertError&) {
        }
      }
      if (data.Micros() > 0) {
        // The receipt doubles as the state: a text means the period is closed and is shown, an
        // empty one means it is open.
        std::string recibo = CompetenciaEstaFechamento(cod, data, "RECIBO");
        if (!recibo.empty()) {
          texto = "Período Fechado. Recibo: " + recibo;
          CorFonte = clRed;
        } else {
          texto = "Período Aberto";
          CorFonte = clGreen;
        }
      }
    }
  } catch (const std::exception& e) {
    LogarDicionario("TnDBText " + Name() + ": " + e.what());
  }
  Caption = texto;
  return texto;
}

namespace {

// Registro is a member, so the class is registered before the constructor body creates the module,
// and it is released after the destructor body. The object must stay below the globals it uses:
// those in this unit are constructed earlier and destroyed later, so they are valid in both calls.
struct Inicializacao {
  TnUnitRegistrar Registro{&TdicDDBREVANT::ClassType()};
  Inicializacao() { dicDDBREVANT_Inicializar(); }
  ~Inicializacao() { dicDDBREVANT_Finalizar(); }
} gInicializacao;

}  // namespace
