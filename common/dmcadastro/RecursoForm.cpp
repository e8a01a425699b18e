/*
 * Turns a form declared as data into dataset fields, and checks such a declaration. Creation and
 * validation both set properties through AplicarPropriedadeCampo, so a value is judged by the same
 * conversion in both; creation stops at the first exception, while validation collects the
 * messages and goes on. The small parsers ahead of them split lists, convert text to each property
 * type and pick the column names out of a command text. Lookup class names are checked apart from
 * the rest, because that answer depends on which classes are registered when it is asked.
 */
#include "common/dmcadastro/RecursoForm.h"

#include <cctype>
#include <set>

#include "common/core/Exceptions.h"
#include "common/data/ProviderSql.h"
#include "common/kernel/ClassRegistry.h"
#include "common/kernel/KernelText.h"

namespace fw {

namespace {

std::string Aparar(std::string_view A) {
  size_t i = 0, j = A.size();
  while (i < j && std::isspace(static_cast<unsigned char>(A[i]))) ++i;
  while (j > i && std::isspace(static_cast<unsigned char>(A[j - 1]))) --j;
  return std::string(A.substr(i, j - i));
}

// At every separator outside parentheses; an empty text gives no item.
std::vector<std::string> Dividir(std::string_view A, char ASep) {
  std::vector<std::string> r;
  if (A.empty()) return r;
  int depth = 0;
  size_t ini = 0;
  // The loop runs one step past the last character so that the final item is closed too:
  // "a,f(b,c),d" split at "," gives "a", "f(b,c)" and "d". A trailing separator therefore yields
  // an empty last item, which the flag and order callers skip.
  for (size_t i = 0; i <= A.size(); ++i) {
    if (i < A.size() && A[i] == '(') ++depth;
    if (i < A.size() && A[i] == ')') --depth;
    if (i == A.size() || (A[i] == ASep && depth == 0)) {
      r.emplace_back(A.substr(ini, i - ini));
      ini = i + 1;
    }
  }
  return r;
}

// Works byte by byte, so the result keeps the length of the input; ColunasSelecionadas relies on
// this to use positions found in the upper-case copy on the original text.
std::string Maiusculas(std::string_view A) {
  std::string r(A);
  for (char& c : r) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return r;
}

// The Converter overloads are chosen by the type of the property being set. A property of a new
// type in FW_DEFINICAO_PROPS needs its own overload here, or AplicarPropriedadeCampo does not
// compile.
bool Converter(std::string_view A, std::string& AOut) {
  AOut = std::string(A);
  return true;
}
bool Converter(std::string_view A, int& AOut) {
  try {
    size_t n = 0;
    AOut = std::stoi(std::string(A), &n);
    // stoi stops at the first character that is no digit, so the count of characters used must
    // equal the length: "12" passes, "12px" is refused. Empty or out-of-range text throws and ends
    // as false.
    return n == A.size();
  } catch (...) {
    return false;
  }
}
bool Converter(std::string_view A, bool& AOut) {
  std::string u = Maiusculas(A);
  if (u == "1" || u == "TRUE") return AOut = true, true;
  if (u == "0" || u == "FALSE") return AOut = false, true;
  return false;
}
bool Converter(std::string_view A, Variant& AOut) {
  AOut = Variant(A);
  return true;
}
bool Converter(std::string_view A, TnTipoControle& AOut) { return TipoControlePorNome(A, AOut); }
bool Converter(std::string_view A, TnNomesValores& AOut) {
  AOut.SetText(A);
  return true;
}
// The position in the list becomes the enumeration value ("taCenter" is entry 2, so it yields 2).
// Each list must therefore follow the order of its enumeration, without gaps; an unknown name
// leaves AOut untouched.
template <class E, size_t N>
bool PorNome(std::string_view A, E& AOut, const char* const (&ANomes)[N]) {
  for (size_t i = 0; i < N; ++i)
    if (ktext::SameText(A, ANomes[i])) return AOut = static_cast<E>(i), true;
  return false;
}
bool Converter(std::string_view A, TnAlignment& AOut) {
  static const char* const n[] = {"taLeftJustify", "taRightJustify", "taCenter"};
  return PorNome(A, AOut, n);
}
bool Converter(std::string_view A, TnTipoData& AOut) {
  static const char* const n[] = {"ntdNenhum",     "ntdMesAno",          "ntdAno", "ntdDiaMes", "ntdCodigoCFOP",
                                  "ntdMinutoParaHoras", "ntdMinutoPara2Horas"};
  return PorNome(A, AOut, n);
}
bool Converter(std::string_view A, TnCharCase& AOut) {
  static const char* const n[] = {"ecNormal", "ecUpperCase", "ecLowerCase"};
  return PorNome(A, AOut, n);
}

bool ProviderFlagsDe(std::string_view A, TnProviderFlags& AOut) {
  // Names add up as bits, and an empty text is valid and means no flags. On an unknown name AOut
  // may already hold part of the list, so it is to be used only when the answer is true.
  AOut = 0;
  for (const std::string& p : Dividir(A, ';')) {
    std::string t = Aparar(p);
    if (t.empty()) continue;
    if (ktext::SameText(t, "pfInUpdate")) AOut |= pfInUpdate;
    else if (ktext::SameText(t, "pfInWhere")) AOut |= pfInWhere;
    else if (ktext::SameText(t, "pfInKey")) AOut |= pfInKey;
    else if (ktext::SameText(t, "pfHidden")) AOut |= pfHidden;
    else return false;
  }
  return true;
}

// The columns the command text selects (alias and AS names taken off), upper case; empty for "*".
std::set<std::string> ColunasSelecionadas(const std::string& ATexto) {
  std::set<std::string> r;
  std::string u = Maiusculas(ATexto);
  size_t sel = u.find("SELECT");
  size_t from = std::string::npos;
  int depth = 0;
  for (size_t i = sel == std::string::npos ? 0 : sel + 6; i + 4 <= u.size(); ++i) {
    if (u[i] == '(') ++depth;
    if (u[i] == ')') --depth;
    // Only a FROM outside parentheses ends the column list, so one inside a subquery is passed
    // over. The check of the preceding character keeps a name such as VALIDFROM from matching.
    if (depth == 0 && u.compare(i, 4, "FROM") == 0 && (i == 0 || !std::isalnum(static_cast<unsigned char>(u[i - 1])))) {
      from = i;
      break;
    }
  }
  // Without both words there is no list to read; the empty set makes the caller skip the column
  // check, just as "*" does.
  if (sel == std::string::npos || from == std::string::npos) return r;
  for (std::string item : Dividir(ATexto.substr(sel + 6, from - sel - 6), ',')) {
    item = Aparar(item);
    std::string iu = Maiusculas(item);
    // The last AS wins, so "cast(t_t.X as integer) as TOTAL" gives TOTAL and not the type inside
    // the cast.
    size_t as = iu.rfind(" AS ");
    if (as != std::string::npos) iu = Aparar(iu.substr(as + 4));
    size_t sp = iu.rfind(' ');
    // Handles a name given without AS: "T_T.NOME APELIDO" becomes APELIDO. Items with parentheses
    // are left alone, since their spaces may belong to the expression.
    if (sp != std::string::npos && iu.find('(') == std::string::npos) iu = iu.substr(sp + 1);
    size_t dot = iu.rfind('.');
    if (dot != std::string::npos) iu = iu.substr(dot + 1);
    if (iu == "*") return {};
    r.insert(iu);
  }
  return r;
}

}  // namespace

void AplicarPropriedadeCampo(TnField& AField, std::string_view APropriedade, std::string_view AValor) {
  // Does not return: it throws, which is why the callers need no return after it. The first letter
  // of the reason decides whether the value is quoted, so a message about a bad value has to begin
  // with "V".
  auto recusar = [&](const char* AMotivo) {
    throw EUsageError(std::string(AMotivo) + " \"" + std::string(APropriedade) + "\" no campo " + AField.FieldName() +
                      (AMotivo[0] == 'V' ? ": \"" + std::string(AValor) + "\"" : ""));
  };
  // ProviderFlags and Origin live on the field itself, not in its definition, so they are matched
  // before the generated comparisons.
  if (ktext::SameText(APropriedade, "ProviderFlags")) {
    TnProviderFlags f;
    if (!ProviderFlagsDe(AValor, f)) recusar("Valor inválido para a propriedade");
    AField.ProviderFlags = f;
    return;
  }
  if (ktext::SameText(APropriedade, "Origin")) {
    AField.Origin = std::string(AValor);
    return;
  }
  TnFieldDefinicao& d = AField.Definicao();
// Expands to one comparison for each property of the definition. The value is converted into a
// temporary first, so a refused text leaves the definition as it was.
#define FW_SET_PROP(T, N, D)                                                      \
  if (ktext::SameText(APropriedade, #N)) {                                        \
    T v{};                                                                        \
    if (!Converter(AValor, v)) recusar("Valor inválido para a propriedade");      \
    d.N = std::move(v);                                                           \
    return;                                                                       \
  }
  FW_DEFINICAO_PROPS(FW_SET_PROP)
#undef FW_SET_PROP
  recusar("Propriedade desconhecida");
}

void CriarCamposRecurso(const TnRecursoForm& ARecurso, TnClientDataSet& ADataSet) {
  for (const TnRecursoCampo& c : ARecurso.Campos) {
    TnFieldPtr f = CreateFieldByClassName(c.Classe, c.Nome);
    // Zero means not declared and keeps what the created field already has.
    if (c.Tamanho) f->SetSize(c.Tamanho);
    if (c.Precisao) f->SetPrecision(c.Precisao);
    for (const auto& [p, v] : c.Def) AplicarPropriedadeCampo(*f, p, v);
    // Ownership passes to the dataset only once the field is fully set up. If a property throws,
    // that field is discarded, but those added before it stay in the dataset.
    ADataSet.AddField(std::move(f));
  }
}

std::vector<std::string> ValidarRecursoForm(const TnRecursoForm& ARecurso) {
  std::vector<std::string> erros;
  std::set<std::string> nomes;
  for (const TnRecursoCampo& c : ARecurso.Campos) {
    if (c.Nome.empty()) erros.push_back("Campo sem nome.");
    // The name is recorded before the class is checked, so a field of unknown class still counts
    // as declared and causes no second message from the grid or order checks below.
    if (!nomes.insert(Maiusculas(c.Nome)).second) erros.push_back("Campo " + c.Nome + " declarado mais de uma vez.");
    if (!FieldClassRegistered(c.Classe)) {
      erros.push_back("Classe de campo \"" + c.Classe + "\" desconhecida em " + c.Nome + ".");
      continue;
    }
    try {
      // A scratch field, used to try the properties on and then dropped. The inner try lets the
      // remaining properties be checked after one fails.
      TnFieldPtr f = CreateFieldByClassName(c.Classe, c.Nome);
      std::set<std::string> props;
      for (const auto& [p, v] : c.Def) {
        if (!props.insert(Maiusculas(p)).second)
          erros.push_back("Propriedade " + p + " repetida no campo " + c.Nome + ".");
        try {
          AplicarPropriedadeCampo(*f, p, v);
        } catch (const std::exception& e) {
          erros.push_back(e.what());
        }
      }
    } catch (const std::exception& e) {
      erros.push_back(e.what());
    }
  }
  auto existe = [&](const std::string& ANome) { return nomes.count(Maiusculas(Aparar(ANome))) > 0; };
  for (const TnRecursoColuna& col : ARecurso.Colunas)
    if (!existe(col.Campo)) erros.push_back("Coluna da grade " + col.Campo + " não é campo do formulário.");
  for (const std::string& o : Dividir(ARecurso.Ordem, ';'))
    if (!Aparar(o).empty() && !existe(o)) erros.push_back("Ordem por " + o + ", que não é campo do formulário.");
  if (!ARecurso.CommandText.empty()) {
    try {
      TnComandoSQL c = AnalisarComandoSQL(ARecurso.CommandText);
      if (!ktext::SameText(c.Alias, "t_t")) erros.push_back("O comando SQL deve usar o apelido t_t para " + c.Tabela + ".");
      std::set<std::string> cols = ColunasSelecionadas(ARecurso.CommandText);
      // An empty set means the columns could not be listed, so no field is reported as missing.
      if (!cols.empty())
        for (const TnRecursoCampo& campo : ARecurso.Campos) {
          // A field is looked for under its own name unless Origin names another column; only the
          // part after the last dot counts, so "t_t.NOME" is compared as NOME.
          std::string origem = Maiusculas(campo.Nome);
          for (const auto& [p, v] : campo.Def)
            if (ktext::SameText(p, "Origin")) origem = Maiusculas(v.substr(v.rfind('.') == std::string::npos ? 0 : v.rfind('.') + 1));
          if (!cols.count(origem)) erros.push_back("O comando SQL não seleciona o campo " + campo.Nome + ".");
        }
    } catch (const std::exception& e) {
      erros.push_back(e.what());
    }
  }
  return erros;
}

std::vector<std::string> LookupsNaoResolvidos(const TnRecursoForm& ARecurso) {
  std::vector<std::string> r;
  // Empty names are no fault. A class named by several fields is listed once for each of them.
  auto checar = [&](const std::string& AClasse) {
    if (!AClasse.empty() && !FindClass(AClasse)) r.push_back(AClasse);
  };
  checar(ARecurso.CadCons);
  for (const TnRecursoCampo& c : ARecurso.Campos)
    for (const auto& [p, v] : c.Def)
      if (ktext::SameText(p, "LinkLookupCadastro") || ktext::SameText(p, "LinkLookupDataSetNome")) checar(v);
  return r;
}

}  // namespace fw
