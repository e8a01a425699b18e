/*
 * Evaluates the expressions held in a field's definition against the current record of its
 * dataset. A context that looks names up in the dataset is built first, the expression's compiled
 * form runs against it, and a failure is reported and replaced by a default. The state,
 * requirement and action checks share one helper for this, while the value path handles its own
 * failures.
 */
#include "common/data/EstadoCampo.h"

#include "common/data/Fields.h"

namespace fw {
namespace {

bool Vazia(std::string_view A) { return A.find_first_not_of(" \t\r\n") == std::string_view::npos; }

// A failure gives APadrao, is reported once and, the first on this record, kept in AErro.
bool Condicao(const std::string& ATexto, const TnContextoExpressao& AContexto, bool APadrao, std::string& AErro) {
  try {
    return TnExpressao::Compilada(ATexto)->AvaliarLogico(AContexto);
  } catch (const EnExpressao& e) {
    ReportarErroExpressao(e);
    if (AErro.empty()) AErro = e.what();
    return APadrao;
  }
}

TnContextoExpressao ContextoDoCampo(const TnField& AField) {
  return AField.DataSet() ? ContextoExpressaoDataSet(*AField.DataSet()) : TnContextoExpressao{};
}

}  // namespace

TnContextoExpressao ContextoExpressaoDataSet(const TnClientDataSet& ADataSet) {
  TnContextoExpressao c;
  const TnClientDataSet* ds = &ADataSet;
  // The lookup keeps a bare pointer to the dataset, so the context must not outlive it. Values are
  // read when a name is asked for, from the record current at that moment.
  c.Campo = [ds](std::string_view ANome, Variant& AValor) {
    const TnField* f = ds->FindField(ANome);
    if (!f) return false;
    AValor = f->Value();
    return true;
  };
  return c;
}

TnEstadoCampo EstadoCampo(const TnField& AField) {
  const TnFieldDefinicao& d = AField.Definicao();
  TnEstadoCampo r;
  r.Enabled = d.Enabled;
  r.Visible = d.Visible;
  r.Required = d.Required;
  const TnExpressoes& ex = d.Expressoes;
  bool habilitar = r.Enabled && !Vazia(ex.Enabled), visivel = r.Visible && !Vazia(ex.Visible);
  bool requerido = !Vazia(d.ExpressaoRequired());
  // A field with nothing to evaluate leaves here, before a context is built. An enabled expression
  // on a field already disabled counts as nothing to evaluate.
  if (!habilitar && !visivel && !requerido) return r;
  TnContextoExpressao contexto = ContextoDoCampo(AField);
  if (habilitar) r.Enabled = Condicao(ex.Enabled, contexto, true, r.Erro);
  if (visivel) r.Visible = Condicao(ex.Visible, contexto, true, r.Erro);
  if (requerido) r.Required = Condicao(d.ExpressaoRequired, contexto, d.Required, r.Erro);
  return r;
}

bool CampoRequerido(const TnField& AField) {
  const TnFieldDefinicao& d = AField.Definicao();
  if (Vazia(d.ExpressaoRequired())) return d.Required;
  std::string erro;
  return Condicao(d.ExpressaoRequired, ContextoDoCampo(AField), d.Required, erro);
}

bool ValorExpressaoCampo(const TnField& AField, Variant& AValor) {
  const std::string& texto = AField.Definicao().Expressoes().Value;
  if (Vazia(texto)) return false;
  try {
    Variant v = TnExpressao::Compilada(texto)->Avaliar(ContextoDoCampo(AField));
    try {
      // The inner handler turns a conversion failure into an expression error, so the outer one
      // reports both kinds alike.
      AValor = AField.Convert(v);
    } catch (const EConvertError& e) {
      throw EnExpressao(texto, "Expressão \"" + texto + "\" do campo " + AField.FieldName() + ": " + e.what() + ".");
    }
    return true;
  } catch (const EnExpressao& e) {
    ReportarErroExpressao(e);
    return false;
  }
}

bool CondicaoAtendida(std::string_view ACondicao, const TnClientDataSet& ADataSet) {
  if (Vazia(ACondicao)) return true;
  std::string erro;
  return Condicao(std::string(ACondicao), ContextoExpressaoDataSet(ADataSet), true, erro);
}

}  // namespace fw
