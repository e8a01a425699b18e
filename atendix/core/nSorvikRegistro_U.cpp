/*
 * Answers registry-style questions from an ini file and decides from them whether the Internet
 * Explorer version is high enough. One walker reads the file line by line and hands sections and
 * values to a visitor; the existence check and the value look-up are two such visitors. The
 * version methods build on them and compare the major number with a minimum from the command line.
 * Nothing is cached, so each look-up opens the file again.
 */
#include "atendix/core/nSorvikRegistro_U.h"

#include <fstream>

#include "atendix/core/nParserParameters_U.h"
#include "atendix/core/nSorvikTexto_U.h"
#include "atendix/core/nSorvikUtils_U.h"

namespace atendix {

namespace {

const char* kChaveIE = "HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Internet Explorer";

// Walks the file; AVisitar(section, name, value) is called for each value line, and with an
// empty name for each section header. Answers false when the file cannot be read.
template <typename F>
bool PercorrerArquivo(F&& AVisitar) {
  std::ifstream in(TnRegistro::PegarArquivo());
  if (!in) return false;
  std::string linha, secao;
  while (std::getline(in, linha)) {
    std::string t = Trim(linha);
    if (t.empty() || t[0] == ';' || t[0] == '#') continue;
    if (t.front() == '[' && t.back() == ']') {
      secao = LowerCase(Trim(t.substr(1, t.size() - 2)));
      AVisitar(secao, std::string(), std::string());
      continue;
    }
    size_t igual = t.find('=');
    if (igual == std::string::npos) continue;
    // Section and name arrive in lower case, so visitors must lower what they seek; the value
    // keeps its case and any blank after the equals sign.
    AVisitar(secao, LowerCase(Trim(t.substr(0, igual))), t.substr(igual + 1));
  }
  return true;
}

}  // namespace

std::string TnRegistro::PegarArquivo() { return TnSorvikUtils::PegarDirPrograma() + "atendix.ini"; }

bool TnRegistro::ChaveExiste(const std::string& AChave) {
  std::string procurada = LowerCase(AChave);
  bool achou = false;
  PercorrerArquivo([&](const std::string& s, const std::string&, const std::string&) { achou |= s == procurada; });
  return achou;
}

std::optional<std::string> TnRegistro::LerValor(const std::string& AChave, const std::string& ANome) {
  std::string chave = LowerCase(AChave), nome = LowerCase(ANome);
  std::optional<std::string> valor;
  PercorrerArquivo([&](const std::string& s, const std::string& n, const std::string& v) {
    // The first match wins; the test for an empty name skips section headers.
    if (!n.empty() && s == chave && n == nome && !valor) valor = v;
  });
  return valor;
}

std::string TnVersaoIE::GetIEVersion() {
  // Without the key the version is 11.0, but a key with neither value gives 0, which falls below
  // the default minimum of 11.
  if (!TnRegistro::ChaveExiste(kChaveIE)) return "11.0";
  std::string v = Trim(TnRegistro::LerValor(kChaveIE, "svcVersion").value_or(""));
  if (v.empty()) v = Trim(TnRegistro::LerValor(kChaveIE, "Version").value_or(""));
  return v.empty() ? "0" : v;
}

int TnVersaoIE::GetIEVersionPrincipal() {
  std::string v = GetIEVersion();
  int principal = 0;
  // For 11.0.9600 the text before the first dot gives 11; without a dot the whole text is read,
  // and a non-number gives 0.
  return TryStrToInt(v.substr(0, v.find('.')), principal) ? principal : 0;
}

int TnVersaoIE::GetVersaoIEMinima() {
  std::string v = TnParserParameters::GetValue("VersaoIEMinima", "");
  return v.empty() ? 11 : StrToInt(v);
}

bool TnVersaoIE::EhNavegadorInternetExplorerVersaoInferior() { return GetIEVersionPrincipal() < GetVersaoIEMinima(); }

std::string TnVersaoIE::TextoPromptIEVersaoInferior() {
  std::string texto = "Este aplicativo não pode ser executado pois necessita do software Internet Explorer (versão " +
                      std::to_string(GetVersaoIEMinima()) + " ou superior).\n" +
                      "Deseja abrir o atendimento diretamente em seu navegador padrão?\n";
  if (GetIEVersionPrincipal() > 0) texto += "Versão IE atual: " + GetIEVersion();
  return texto;
}

}  // namespace atendix
