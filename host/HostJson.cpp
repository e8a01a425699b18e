/*
 * Turns live datasets, recorded questions and calls, and rights trees into ordered JSON or lines
 * of text. DataSetJson joins the field descriptions of CamposJson with the rows of
 * LinhasVisiveisJson. Both row listings go through LerVisiveis, which reads a clone, so printing
 * leaves the caller's cursor where it was. Single values pass through ValorJson for JSON or
 * TextoCampo for text, and both look for an unread blob first and mask password fields. The two
 * tree printers share ArvoresDos, which collects the tree controls by walking the modules' forms.
 */
#include "host/HostJson.h"

#include <algorithm>

#include "common/direitos/ArvoreDireitos.h"
#include "common/direitos/Direitos.h"
#include "common/kernel/Forms.h"

#include <iostream>
#include <optional>
#include <unordered_map>

#include "common/data/EstadoCampo.h"
#include "common/data/FieldDefinicao.h"

namespace host {

// A field without a dataset, or whose dataset has a provider, counts as read, and the callers then
// go on to ask for its value.
bool BlobNaoLido(const fw::TnField& AField) {
  const fw::TnClientDataSet* ds = AField.DataSet();
  return AField.IsBlob() && ds && !ds->Provider() && ds->BlobsPending(ds->GetBookmark());
}

json ValorJson(const fw::TnField& AField) {
  // Tested before the value is asked for, so an unread blob gives its marker and is not taken for
  // a null or an empty blob.
  if (BlobNaoLido(AField)) return kBlobNaoLido;
  const fw::Variant& v = AField.Value();
  // Hidden input (a password) is never printed.
  if (!v.IsNull() && !AField.Definicao().PasswordChar().empty()) return "***";
  // A null password field also gets here and prints as null, so the output still tells an unset
  // password from a set one.
  switch (v.Kind()) {
    case fw::TVarKind::Null: return nullptr;
    case fw::TVarKind::Boolean: return v.AsBoolean();
    case fw::TVarKind::Integer: return v.AsInt64();
    case fw::TVarKind::Double: return v.AsDouble();
    case fw::TVarKind::Decimal: return v.AsDecimal().ToString();
    case fw::TVarKind::Date: return v.AsDateTime().IsoDate();
    case fw::TVarKind::DateTime: return v.AsDateTime().IsoDateTime();
    case fw::TVarKind::Blob: return "<blob " + std::to_string(v.BlobBytes().size()) + " bytes>";
    default: return v.AsString();
  }
}

json CamposJson(const fw::TnClientDataSet& ADataSet) {
  json fields = json::array();
  // The state is evaluated on the record the cursor is on, so required, visible and enabled can
  // differ from one call to the next. The readOnly value comes from the field itself and not from
  // that state.
  for (const auto& f : ADataSet.FieldList()) {
    const fw::TnFieldDefinicao& d = f->Definicao();
    json valores = json::array();
    const fw::TnNomesValores& nv = d.NomesValores;
    for (int i = 0; i < nv.Count(); ++i) valores.push_back({{"caption", nv.Caption(i)}, {"value", nv.Valor(i)}});
    // The state on the current record, expressions evaluated.
    fw::TnEstadoCampo estado = fw::EstadoCampo(*f);
    json x{{"name", f->FieldName()},   {"class", f->ClassName()},      {"label", f->DisplayLabel()},
           {"size", f->Size()},        {"required", estado.Required}, {"visible", estado.Visible},
           {"readOnly", f->ReadOnly()}, {"enabled", estado.Enabled},  {"editMask", d.EditMask()},
           {"values", std::move(valores)}};
    // The key exists only when an expression failed; readers of the JSON must test for it.
    if (!estado.Erro.empty()) x["expressionError"] = estado.Erro;
    fields.push_back(std::move(x));
  }
  return fields;
}

namespace {

// The visible records in the dataset's order: each is read on a clone (no scrolling of the dataset
// itself, so no events and no moves), in one pass over the rows.
template <class T, class F>
std::vector<T> LerVisiveis(const fw::TnClientDataSet& ADataSet, F AFazer) {
  // An inactive dataset gives an empty list before any bookmark or clone is asked for.
  std::vector<T> r;
  if (!ADataSet.Active()) return r;
  std::vector<fw::TnBookmark> ordem = ADataSet.VisibleRecords();
  // Maps each visible bookmark to its output position, because the clone may walk in another
  // order. If the visible order is 7, 3 and the clone meets 3 first, 3 goes to slot 1 and 7 to
  // slot 0, and the result is still 7, 3.
  std::unordered_map<fw::TnBookmark, size_t> posicao;
  for (size_t i = 0; i < ordem.size(); ++i) posicao.emplace(ordem[i], i);
  // A slot stays empty when the clone never meets its record; the last loop drops it, so no blank
  // row is printed.
  std::vector<std::optional<T>> linhas(ordem.size());
  auto c = ADataSet.CloneCursor();
  for (c->First(); !c->Eof(); c->Next()) {
    auto it = posicao.find(c->GetBookmark());
    if (it != posicao.end()) linhas[it->second] = AFazer(*c);
  }
  for (auto& l : linhas)
    if (l) r.push_back(std::move(*l));
  return r;
}

// Null is tested before the password mask, so an empty password prints as blank; the mask is
// tested before the blob size, so a hidden blob does not show its length.
std::string TextoCampo(const fw::TnField& AField) {
  if (BlobNaoLido(AField)) return kBlobNaoLido;
  if (AField.IsNull()) return "";
  if (!AField.Definicao().PasswordChar().empty()) return "***";
  if (AField.IsBlob()) return "<blob " + std::to_string(AField.AsBytes().size()) + " bytes>";
  return AField.DisplayText();
}

}  // namespace

json LinhasVisiveisJson(const fw::TnClientDataSet& ADataSet) {
  json rows = json::array();
  for (json& row : LerVisiveis<json>(ADataSet, [](const fw::TnClientDataSet& C) {
         // Starts as an object so that a record without fields prints {} and not null. Hidden
         // fields are included here, unlike in the text listing.
         json row = json::object();
         for (const auto& f : C.FieldList()) row[f->FieldName()] = ValorJson(*f);
         return row;
       }))
    rows.push_back(std::move(row));
  return rows;
}

std::vector<std::string> LinhasVisiveisTexto(const fw::TnClientDataSet& ADataSet) {
  std::string cab;
  for (const auto& f : ADataSet.FieldList())
    if (f->Visible()) cab += (cab.empty() ? "" : " | ") + f->FieldName();
  // The header is there even when the dataset is closed or has no rows, so the result has at least
  // one line.
  std::vector<std::string> r{cab};
  for (std::string& l : LerVisiveis<std::string>(ADataSet, [](const fw::TnClientDataSet& C) {
         std::string linha;
         // A flag, and not a test for an empty line, decides on the separator: a blank first field
         // followed by "x" must give " | x", or the columns would shift against the header.
         bool primeiro = true;
         for (const auto& f : C.FieldList()) {
           if (!f->Visible()) continue;
           linha += (primeiro ? "" : " | ") + TextoCampo(*f);
           primeiro = false;
         }
         return linha;
       }))
    r.push_back(std::move(l));
  return r;
}

json DataSetJson(const std::string& ANome, const std::string& AModulo, const fw::TnClientDataSet& ADataSet) {
  return {{"name", ANome},
          {"module", AModulo},
          {"state", fw::DataSetStateNome(ADataSet.State())},
          {"recNo", ADataSet.Active() ? ADataSet.RecNo() : 0},
          {"fields", CamposJson(ADataSet)},
          {"rows", LinhasVisiveisJson(ADataSet)}};
}

json PerguntasJson(const std::vector<fw::TnPergunta>& APerguntas) {
  static const char* const kTipos[] = {"ntdAviso", "ntdErro", "ntdInformacao", "ntdConfirmacao"};
  json r = json::array();
  for (const auto& q : APerguntas) {
    // The table is indexed by the kind's number, so its order must follow those numbers. A kind
    // outside 0 to 3 prints as its number: 7 gives "7".
    std::string tipo = q.Tipo >= 0 && q.Tipo < 4 ? kTipos[q.Tipo] : std::to_string(q.Tipo);
    // The answer is an index into the buttons; one outside the list, such as -1, gives an empty
    // text.
    std::string resposta =
        q.Resposta >= 0 && q.Resposta < static_cast<int>(q.Botoes.size()) ? q.Botoes[q.Resposta] : "";
    json item{{"text", q.Texto}, {"kind", tipo}, {"buttons", q.Botoes}, {"answer", resposta},
              {"box", fw::NomeTipoCaixa(q.Caixa)}};
    if (q.EhCaixa()) {
      item["title"] = q.Titulo;
      item["value"] = q.Valor;
    }
    r.push_back(std::move(item));
  }
  return r;
}

void ImprimirPerguntas(const std::vector<fw::TnPergunta>& APerguntas) {
  // A box answered with index 0 prints the value it received; a form box, or a box with another
  // answer, prints the caption of the chosen button.
  for (const auto& q : APerguntas)
    std::cout << (q.EhCaixa() ? "Caixa: " : "Pergunta: ") << q.Texto << " -> "
              << (q.EhCaixa() && q.Resposta == 0 && q.Caixa != fw::ncxFormulario ? q.Valor
                  : q.Resposta >= 0 && q.Resposta < static_cast<int>(q.Botoes.size()) ? q.Botoes[q.Resposta]
                                                                                      : "")
              << "\n";
}

json ChamadasJson(const std::vector<fw::TnChamadaRegistrada>& AChamadas) {
  json r = json::array();
  for (const auto& c : AChamadas) {
    // Parsing does not throw: empty data becomes {}, and text that is not valid JSON is kept as a
    // plain string, so a badly formed call is still listed.
    json dados = json::parse(c.Dados.empty() ? "{}" : c.Dados, nullptr, false);
    if (dados.is_discarded()) dados = c.Dados;
    r.push_back({{"module", c.Modulo}, {"call", c.Chamada}, {"data", std::move(dados)}});
  }
  return r;
}

namespace {

// Depth first, parents before children. The control passed in is not tested itself, only what it
// contains.
void Arvores(const fw::TnControl& AControl, std::vector<const fw::TnTreeViewDireitos*>& AArvores) {
  for (const fw::TnControl* c : AControl.Controls()) {
    if (auto* t = dynamic_cast<const fw::TnTreeViewDireitos*>(c)) AArvores.push_back(t);
    Arvores(*c, AArvores);
  }
}

std::vector<std::pair<const fw::TnDataModule*, const fw::TnTreeViewDireitos*>> ArvoresDos(
    const std::vector<const fw::TnDataModule*>& AModulos) {
  std::vector<std::pair<const fw::TnDataModule*, const fw::TnTreeViewDireitos*>> r;
  for (const fw::TnDataModule* m : AModulos) {
    if (!m || !m->Form()) continue;
    std::vector<const fw::TnTreeViewDireitos*> arvores;
    Arvores(*m->Form(), arvores);
    // Two modules can lead to the same tree; it is listed once, under the first of them in the
    // given order.
    for (auto* t : arvores)
      if (std::none_of(r.begin(), r.end(), [&](const auto& p) { return p.second == t; })) r.emplace_back(m, t);
  }
  return r;
}

}  // namespace

json ArvoresDireitosJson(const std::vector<const fw::TnDataModule*>& AModulos) {
  json r = json::array();
  for (const auto& [m, t] : ArvoresDos(AModulos)) {
    json nos = json::array();
    // The index written for each node is its position in the tree, the same numbering that
    // "selected" uses.
    for (int i = 0; i < t->Count(); ++i) {
      const fw::TnNoDireito& n = t->Items(i);
      nos.push_back({{"index", i},
                     {"name", n.Nome},
                     {"hash", n.Hash},
                     {"caption", n.Caption},
                     {"value", n.Direito},
                     {"text", n.TemAcao() ? fw::TextoDireito(n.Direito) : ""},
                     {"kind", n.TipoDireito},
                     {"module", n.Modulo},
                     {"level", n.Nivel},
                     {"parent", n.Pai}});
    }
    r.push_back({{"module", m->ClassName()}, {"selected", t->Selected()}, {"focused", t->Focado()},
                 {"nodes", std::move(nos)}});
  }
  return r;
}

std::vector<std::string> ArvoresDireitosTexto(const std::vector<const fw::TnDataModule*>& AModulos) {
  std::vector<std::string> r;
  for (const auto& [m, t] : ArvoresDos(AModulos)) {
    r.push_back("Árvore de direitos de " + m->ClassName() + " (" + std::to_string(t->Count()) + " nós):");
    for (int i = 0; i < t->Count(); ++i) {
      const fw::TnNoDireito& n = t->Items(i);
      // Two blanks plus two per level: level 0 is indented by 2 and level 2 by 6. The selected
      // node's mark comes after the indent, which moves its caption two places to the right.
      std::string l = std::string(2 + 2 * static_cast<size_t>(n.Nivel), ' ') + (i == t->Selected() ? "> " : "") + n.Caption;
      if (n.TemAcao()) l += " (" + n.Nome + ") = " + std::to_string(n.Direito) + " " + fw::TextoDireito(n.Direito);
      r.push_back(std::move(l));
    }
  }
  return r;
}

}  // namespace host
