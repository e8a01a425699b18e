/*
 * Turns the dictionary's catalogue text into live field entries in two stages. LerCatalogo splits
 * the text into plain blocks and checks its form: counts, pairs and repeated properties.
 * CriarEntrada then makes a field from each block, and only there are property values converted
 * and judged. CatalogoDicionario holds the one parsed copy that the dictionary module passes to
 * CriarEntradas. Errors in either stage surface as EUsageError, so a caller needs a single catch.
 */
#include "zelbrin/CatalogoDicionario.h"

#include <mutex>

#include "common/core/Exceptions.h"
#include "common/data/Fields.h"

using namespace fw;

namespace {

[[noreturn]] void Erro(int ALinha, const std::string& AMotivo) {
  throw EUsageError("Catálogo do dicionário, linha " + std::to_string(ALinha) + ": " + AMotivo);
}

// Accepts one to six decimal digits and nothing else, so n stays at or below 999999 and cannot
// overflow. "120" builds up as 1, 12, 120. A sign or a space is refused, which means a catalogue
// can never write the -1 that marks an entry without a value list.
int Numero(int ALinha, std::string_view AChave, std::string_view AValor) {
  if (AValor.empty() || AValor.size() > 6) Erro(ALinha, std::string(AChave) + " sem número");
  int n = 0;
  for (char c : AValor) {
    if (c < '0' || c > '9') Erro(ALinha, std::string(AChave) + " sem número");
    n = n * 10 + (c - '0');
  }
  return n;
}

// Splits on commas and trims spaces around each name: "pfInUpdate, pfInWhere" cuts at 10, sets the
// first bit, then trims " pfInWhere" and adds the second. Empty items are skipped and an empty
// value gives 0, but an unknown name raises.
TnProviderFlags ProviderFlagsDe(const std::string& ANome, std::string_view AValor) {
  TnProviderFlags r = 0;
  while (!AValor.empty()) {
    size_t corte = AValor.find(',');
    std::string_view item = AValor.substr(0, corte);
    while (!item.empty() && item.front() == ' ') item.remove_prefix(1);
    while (!item.empty() && item.back() == ' ') item.remove_suffix(1);
    if (SameName(item, "pfInUpdate")) r |= pfInUpdate;
    else if (SameName(item, "pfInWhere")) r |= pfInWhere;
    else if (SameName(item, "pfInKey")) r |= pfInKey;
    else if (SameName(item, "pfHidden")) r |= pfHidden;
    else if (!item.empty()) throw EUsageError("ProviderFlags inválido na entrada " + ANome + ": " + std::string(item));
    // The last item has no comma. Without this exit, npos + 1 would wrap to 0, nothing would be
    // removed and the loop would never end.
    if (corte == std::string_view::npos) break;
    AValor.remove_prefix(corte + 1);
  }
  return r;
}

bool Logico(const std::string& ANome, std::string_view AChave, std::string_view AValor) {
  if (SameName(AValor, "True")) return true;
  if (SameName(AValor, "False")) return false;
  throw EUsageError(std::string(AChave) + " inválido na entrada " + ANome + ": " + std::string(AValor));
}

}  // namespace

std::vector<TnEntradaCatalogo> LerCatalogo(std::string_view ATexto) {
  std::vector<TnEntradaCatalogo> r;
  int linha = 0;
  while (!ATexto.empty()) {
    size_t nl = ATexto.find('\n');
    std::string_view l = ATexto.substr(0, nl);
    // Consumes the line and its newline before any check, so each continue below still moves
    // forward. A last line without a newline takes all that is left.
    ATexto.remove_prefix(nl == std::string_view::npos ? ATexto.size() : nl + 1);
    // Blank and comment lines count too, so a reported number matches the one a text editor shows.
    ++linha;
    if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
    if (l.empty() || l.front() == '#') continue;
    if (l.front() == '[') {
      if (l.size() < 3 || l.back() != ']') Erro(linha, "nome de entrada mal escrito");
      TnEntradaCatalogo e;
      e.Nome = std::string(l.substr(1, l.size() - 2));
      e.Linha = linha;
      r.push_back(std::move(e));
      continue;
    }
    if (r.empty()) Erro(linha, "propriedade antes da primeira entrada");
    size_t eq = l.find('=');
    // Only the first "=" splits, so "Valor=Sim=1" gives the value "Sim=1". The value may be empty,
    // the name may not.
    if (eq == std::string_view::npos || eq == 0) Erro(linha, "use Propriedade=valor");
    std::string_view chave = l.substr(0, eq), valor = l.substr(eq + 1);
    TnEntradaCatalogo& e = r.back();
    if (chave == "Classe") {
      e.Classe = std::string(valor);
    } else if (chave == "Componente") {
      e.Componente = std::string(valor);
    } else if (chave == "Valores") {
      e.ValoresDeclarados = Numero(linha, chave, valor);
    } else if (chave == "Valor") {
      // The count must come before its rows: with the initial -1, even the first Valor is refused.
      // After Valores=2 a third row is refused, while fewer rows than declared are accepted.
      if (static_cast<int>(e.Valores.size()) >= e.ValoresDeclarados)
        Erro(linha, "mais linhas do que a lista de " + e.Nome + " declara");
      e.Valores.emplace_back(valor);
    } else if (chave == "Estilos") {
      e.EstilosDeclarados = Numero(linha, chave, valor);
    } else if (chave == "Estilo") {
      if (static_cast<int>(e.Estilos.size()) >= e.EstilosDeclarados)
        Erro(linha, "mais estilos do que " + e.Nome + " declara");
      e.Estilos.emplace_back(valor);
    } else if (chave == "Evento") {
      size_t b = valor.find(' ');
      // Both halves are required: "onChange " fails because nothing follows the space.
      if (b == std::string_view::npos || b == 0 || b + 1 >= valor.size()) Erro(linha, "use Evento=EVENTO método");
      e.Eventos.emplace_back(std::string(valor.substr(0, b)), std::string(valor.substr(b + 1)));
    } else {
      for (const auto& p : e.Propriedades)
        if (SameName(p.first, chave)) Erro(linha, std::string(chave) + " repetida em " + e.Nome);
      e.Propriedades.emplace_back(std::string(chave), std::string(valor));
    }
  }
  // Checked after the whole text is read, because Classe and Componente may stand anywhere in
  // their block. An entry CODIGOPRODUTO without a component gets "nSQLDataSetCODIGOPRODUTO".
  for (const auto& e : r) {
    if (e.Classe.empty()) Erro(e.Linha, "a entrada " + e.Nome + " não tem Classe");
    if (e.Componente.empty()) const_cast<TnEntradaCatalogo&>(e).Componente = "nSQLDataSet" + e.Nome;
  }
  return r;
}

// If the reading throws, call_once leaves the flag unset: the error reaches the caller and the
// next call tries again. The reading is counted only once it has succeeded.
const std::vector<TnEntradaCatalogo>& CatalogoDicionario() {
  static std::once_flag lido;
  static std::vector<TnEntradaCatalogo> catalogo;
  std::call_once(lido, [] {
    catalogo = LerCatalogo(TextoCatalogoDicionario());
    Dicionario().ContarLeitura();
  });
  return catalogo;
}

TnEntradaDicionario CriarEntrada(const TnEntradaCatalogo& AEntrada) {
  TnEntradaDicionario r;
  r.Campo = CreateFieldByClassName(AEntrada.Classe, AEntrada.Nome);
  r.Componente = AEntrada.Componente;
  TnField& f = *r.Campo;
  TnFieldDefinicao& d = f.Definicao();
  try {
    for (const auto& [chave, valor] : AEntrada.Propriedades) {
      unsigned campo = PropriedadeEntradaPorNome(chave);
      // Each known property is one bit, so the entry records which ones the catalogue stated, even
      // when the stated value equals the field's default. A name that maps to 0 adds no bit and
      // goes to the definition by name.
      r.Propriedades |= campo;
      switch (campo) {
        case 0: d.SetPropriedade(chave, valor); break;
        case npeSize: f.SetSize(Numero(AEntrada.Linha, chave, valor)); break;
        case npePrecision: f.SetPrecision(Numero(AEntrada.Linha, chave, valor)); break;
        case npeFixedChar: f.SetFixedChar(Logico(AEntrada.Nome, chave, valor)); break;
        case npeOrigin: f.Origin = valor; break;
        case npeProviderFlags: f.ProviderFlags = ProviderFlagsDe(AEntrada.Nome, valor); break;
        case npeAutoGenerateValue:
          if (SameName(valor, "arAutoInc")) f.AutoGenerateValue = TnAutoGenerateValue::arAutoInc;
          else if (SameName(valor, "arDefault")) f.AutoGenerateValue = TnAutoGenerateValue::arDefault;
          else f.AutoGenerateValue = TnAutoGenerateValue::arNone;
          break;
        case npeKeyFields: f.KeyFields = valor; break;
        case npeLookupKeyFields: f.LookupKeyFields = valor; break;
        case npeLookupResultField: f.LookupResultField = valor; break;
        case npeBlobType: break;  // the memo class carries it
      }
    }
  } catch (const EUsageError& e) {
    throw EUsageError("Entrada " + AEntrada.Nome + " do dicionário: " + e.what());
  }
  r.ValoresDeclarados = AEntrada.ValoresDeclarados;
  // A list whose rows are not known is left unset, so a field that takes the entry keeps its own.
  if (!AEntrada.Valores.empty()) {
    TnNomesValores nv;
    for (const auto& v : AEntrada.Valores) nv.Add(v);
    d.NomesValores = std::move(nv);
  }
  r.EstilosDeclarados = AEntrada.EstilosDeclarados;
  if (!AEntrada.Estilos.empty()) {
    std::string estilos;
    // The separator goes before each style after the first: "A" and "B" become "A\r\nB", with no
    // trailing break.
    for (const auto& s : AEntrada.Estilos) estilos += (estilos.empty() ? "" : "\r\n") + s;
    d.Styles = std::move(estilos);
  }
  for (const auto& ev : AEntrada.Eventos) d.Handlers.push_back(ev);
  return r;
}

// Keeps the catalogue's order. The first entry that fails ends the whole build, so no partial list
// is returned.
std::vector<TnEntradaDicionario> CriarEntradas(const std::vector<TnEntradaCatalogo>& ACatalogo) {
  std::vector<TnEntradaDicionario> r;
  r.reserve(ACatalogo.size());
  for (const auto& e : ACatalogo) r.push_back(CriarEntrada(e));
  return r;
}
