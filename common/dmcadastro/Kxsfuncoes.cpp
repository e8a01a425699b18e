/*
 * Turns what a user types into municipality and person codes, builds the audit and origin texts of
 * a record, and tells whether the record differs from its stored values. The two SetText handlers
 * share one order: empty text clears, plain digits go in as a code, and the rest is looked up in
 * the database, raising an Exception when nothing fits. The handlers write to the field they
 * receive, while the text helpers just return strings.
 */
#include "common/dmcadastro/Kxsfuncoes.h"

#include "common/core/Exceptions.h"
#include "common/data/DMClientDataSet.h"
#include "common/db/SqlServices.h"
#include "common/kernel/ModuleManager.h"
#include "common/kernel/PowerParam.h"
#include "common/text/Formatacao.h"
#include "common/text/InscrFederal.h"
#include "common/text/TextUtil.h"

namespace fw {
namespace {

// Empty text answers false, so a caller may take true as at least one digit.
bool SoDigitos(const std::string& AText) {
  if (AText.empty()) return false;
  for (char c : AText)
    if (c < '0' || c > '9') return false;
  return true;
}

// Typed and stored names both go through this key, so accents and case cannot make them differ.
std::string ChaveNome(std::string_view ANome) { return AnsiUpperCase(LimparString(LimparAcentuacao(ANome), true)); }

// The position is the stored origin code, so the order must not change: 2 gives "Digitado", and
// new origins go at the end.
constexpr const char* kOrigens[] = {"Nenhum",        "Automático",           "Digitado", "Importado",
                                    "Ajuste Manual", "Lançamento Analítico", "CRM",      "Varnel",
                                    "Analista Contábil", "Apuração",          "MIRTAL"};

}  // namespace

void CODIGOMUNICSetText(TnField& AField, const std::string& AText, const TnField* AEstado) {
  std::string t = Trim(AText);
  if (t.empty()) {
    AField.Clear();
    return;
  }
  if (SoDigitos(t)) {
    AField.SetAsString(t);
    return;
  }
  std::string estado = AEstado ? Trim(AEstado->AsString()) : "";
  if (estado.empty()) throw Exception("Informe o estado antes de digitar o nome do município.");
  std::string procurado = ChaveNome(t);
  // An exact name wins over prefixes, since a full name may also begin a longer one. Every row is
  // read before deciding, because an exact match may come after a prefix match.
  Variant exato, unico;
  std::vector<std::string> comecam;
  TnSQLCursor c(nDMConexao(), "select CODIGOMUNIC, NOMEMUNIC from MUNICIPIO where SIGLAESTADO = :SIGLAESTADO order by NOMEMUNIC",
                {Variant(estado)});
  while (c.Next()) {
    std::string nome = c.Value(1).AsString();
    std::string chave = ChaveNome(nome);
    if (chave == procurado) exato = c.Value(0);
    if (chave.compare(0, procurado.size(), procurado) == 0) {
      unico = c.Value(0);
      comecam.push_back(nome);
    }
  }
  if (!exato.IsNull()) {
    AField.SetValue(exato);
    return;
  }
  if (comecam.size() == 1) {
    AField.SetValue(unico);
    return;
  }
  if (comecam.empty()) throw Exception("Município \"" + t + "\" não encontrado no estado " + estado + ".");
  std::string lista;
  for (const auto& n : comecam) lista += (lista.empty() ? "" : ", ") + n;
  throw Exception("Mais de um município do estado " + estado + " começa com \"" + t + "\": " + lista + ".");
}

void CODIGOPESSOASetText(TnField& AField, const std::string& AText) {
  std::string t = Trim(AText);
  if (t.empty()) {
    AField.Clear();
    return;
  }
  // The limit of 8 digits tells a code from an unpunctuated registration: 1234 is stored as a
  // code, while 11 digits go on to the search.
  if (SoDigitos(t) && t.size() <= 8) {
    AField.SetAsString(t);
    return;
  }
  std::string digitos = LimparStrToInteger(t, "");
  // The digit count picks the type: 14 is CNPJ, 12 is CEI, and other lengths are treated as CPF.
  TnTipoInscrFederal tipo = digitos.size() == 14 ? ntiCNPJ : digitos.size() == 12 ? ntiCEI : ntiCPF;
  std::string inscr = FormatarInscrFederal(tipo, t);
  // MIN settles duplicates on the lowest code and yields Null when no person matches, which the
  // next check relies on.
  TValorCampo codigo = PegarValorCampo("PESSOA", "MIN(CODIGOPESSOA)", ValorParaSQL("INSCRFEDERAL", Variant(inscr), "=", true));
  if (codigo.IsNull()) throw Exception("Fornecedor/Cliente não encontrado: " + t + ".");
  AField.SetValue(codigo);
}

std::string FormatarNomeDataCadastro(const Variant& ACodigoUsuario, const Variant& ADataHora) {
  if (ACodigoUsuario.IsNull() && ADataHora.IsNull()) return "";
  std::string r = "Cadastrado/alterado por: ";
  if (ACodigoUsuario.IsNull()) {
    r += "(usuário não informado)";
  } else {
    r += ACodigoUsuario.AsString();
    // Without the main connection the line still comes out, with the code alone.
    if (TemConexaoPrincipal()) {
      TValorCampo nome = PegarValorCampo("USUARIO", "NOMEUSUARIO", ValorParaSQL("CODIGOUSUARIO", Variant(ACodigoUsuario.AsInt64()), "=", true));
      if (!nome.IsNull()) r += " - " + Trim(nome.AsString());
    }
  }
  if (!ADataHora.IsNull()) r += " em " + DateTimeToStr(ADataHora.AsDateTime());
  return r;
}

std::string FormatarOrigemDado(const Variant& AOrigem) {
  if (AOrigem.IsNull()) return "";
  int64_t v = AOrigem.AsInt64();
  // A code outside the list, such as 11, is shown as its number instead of indexing past the end.
  if (v >= 0 && v < static_cast<int64_t>(std::size(kOrigens))) return std::string("Origem: ") + kOrigens[v];
  return "Origem: " + std::to_string(v);
}

bool HouveAlteracoes(const TnClientDataSet& ADataSet) {
  if (ADataSet.State() == TnDataSetState::dsInsert) return ADataSet.Modified();
  if (ADataSet.State() != TnDataSetState::dsEdit) return false;
  for (const auto& f : ADataSet.FieldList()) {
    if (f->FieldKind() != TnFieldKind::fkData) continue;
    Variant antes = f->OldValue();
    // The kind is compared too, so values that test equal but differ in kind count as a change.
    // Typing the original value back gives no change.
    if (!(antes == f->Value()) || antes.Kind() != f->Value().Kind()) return true;
  }
  return false;
}

void PegarDadosRFB(TnDataModule& AModulo) {
  const char* classe = "TnVevDPPegarDadosRFB";
  if (!ClasseRegistrada(classe)) throw Exception(std::string("Módulo ") + classe + " não disponível.");
  TnDMPtr<TnDMPowerParam> processo = CriarDMNovo<TnDMPowerParam>(classe);
  // A module of another type runs the process without a master dataset.
  if (auto* cadastro = dynamic_cast<TnDMClientDataSet*>(&AModulo)) processo->SetDataSetMestre(&cadastro->nClientDataSet());
  processo->ExecutarProcesso();
  LiberarDM(processo);
}

void CorrigirDisplayLabel(TnField& AField) { AField.SetDisplayLabel(Trim(AField.DisplayLabel())); }

}  // namespace fw
