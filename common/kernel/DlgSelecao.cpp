/*
 * Runs the selection dialog without a screen: text typed into a frame is converted, stored in the
 * matching parameter and passed through the selection's checks, and OK or Cancel goes through its
 * close query. Frames find their dialog by walking up their parents, so focus is kept once, in the
 * dialog. After Confirmar or Cancelar has closed it, Digitar throws. With no Selecao set, a typed
 * value is only converted and reported.
 */
#include "common/kernel/DlgSelecao.h"

#include "common/core/Exceptions.h"
#include "common/kernel/KernelText.h"
#include "common/kernel/Kxconsts.h"
#include "common/kernel/Selecao.h"

namespace fw {
namespace {

TnFrmDlgScrollBox* DialogoDe(const TnControl* AControle) {
  for (TnControl* c = AControle->Parent(); c; c = c->Parent())
    if (auto* d = dynamic_cast<TnFrmDlgScrollBox*>(c)) return d;
  return nullptr;
}

}  // namespace

Variant TnFraControle::Valor() const {
  if (FText.empty()) return Variant();
  try {
    return ConverterParaTipo(Variant(FText), Tipo);
  } catch (const EConvertError&) {
    throw EConvertError("Valor inválido para " + (Caption.empty() ? NomeCampo : Caption) + ": \"" + FText + "\".");
  }
}

void TnFraControle::SetFocus() {
  if (auto* d = DialogoDe(this)) d->Focar(this);
}

bool TnFraControle::Focado() const {
  auto* d = DialogoDe(this);
  return d && d->Focado() == this;
}

// Searches depth first, so a match nested inside an earlier child wins over a later sibling.
TnFraControle* PegarFraControlPorNomeCampoCheck(TnControl* AContainer, std::string_view ANomeCampo) {
  if (!AContainer) return nullptr;
  for (TnControl* c : AContainer->Controls()) {
    if (auto* f = dynamic_cast<TnFraControle*>(c); f && ktext::SameText(f->NomeCampo, ANomeCampo)) return f;
    if (auto* f = PegarFraControlPorNomeCampoCheck(c, ANomeCampo)) return f;
  }
  return nullptr;
}

TnFrmDlgScrollBox::TnFrmDlgScrollBox() {
  Caption = "Seleção";
  FScrollBox = CriarControle<TnScrollBox>("ScrollBox");
}

TnFraControle* TnFrmDlgScrollBox::CriarFraControle(std::string ANomeCampo, std::string ACaption, TFieldType ATipo) {
  // The control's name is built before ANomeCampo is moved from below; "Total" gives "FraTotal".
  auto* f = FScrollBox->CriarControle<TnFraControle>("Fra" + ANomeCampo);
  f->NomeCampo = std::move(ANomeCampo);
  f->Caption = std::move(ACaption);
  f->Tipo = ATipo;
  return f;
}

std::vector<TnFraControle*> TnFrmDlgScrollBox::Controles() const {
  std::vector<TnFraControle*> r;
  for (TnControl* c : FScrollBox->Controls())
    if (auto* f = dynamic_cast<TnFraControle*>(c)) r.push_back(f);
  return r;
}

void TnFrmDlgScrollBox::Digitar(std::string_view ANomeCampo, const std::string& ATexto) {
  if (FFechado) throw EUsageError("O diálogo de seleção já foi fechado");
  TnFraControle* f = Controle(ANomeCampo);
  if (!f) throw Exception("O campo " + std::string(ANomeCampo) + " não está no diálogo de seleção.");
  if (!f->Enabled) throw Exception("O campo " + f->Caption + " está desabilitado.");
  // Text and parameter value are saved before anything changes, because a throw from the
  // conversion, the handler or a check has to put them back.
  std::string antes = f->Text();
  TnParamSelecao* p = Selecao ? Selecao->Params().FindParam(f->NomeCampo) : nullptr;
  Variant valorAntes = p ? p->Valor : Variant();
  f->SetText(ATexto);
  try {
    // Converting first means that text of the wrong type throws before the parameter, the focus or
    // the handler is touched.
    Variant v = f->Valor();
    if (p) p->SetValor(v);
    FFocado = f;
    if (f->OnValorInformado) f->OnValorInformado(*f);
    if (!Selecao) return;
    if (!Selecao->ValidarFraLink(*f)) throw Exception("Valor inválido para " + f->Caption + ": \"" + ATexto + "\".");
    Alterado = Selecao->VerificarAlterados(*this);
    Selecao->Atualizar(*this, f->NomeCampo);
  } catch (...) {
    f->SetText(antes);
    // The list may have changed under the handlers; the parameter is looked up again.
    if (TnParamSelecao* q = Selecao ? Selecao->Params().FindParam(f->NomeCampo) : nullptr; q && q == p)
      q->Valor = valorAntes;
    throw;
  }
}

bool TnFrmDlgScrollBox::Confirmar() {
  if (FFechado) throw EUsageError("O diálogo de seleção já foi fechado");
  // Set before the close query, which receives the dialog and can read the result; a refusal puts
  // it back to mrNone.
  ModalResult = mrOk;
  bool podeFechar = true;
  try {
    if (Selecao) Selecao->FormCloseQuery(*this, podeFechar);
  } catch (const EnKxMensagem& e) {
    // This exception carries a message identifier; the general case below clears RecusaId so that
    // an older one is not paired with the new message.
    Recusa = e.what();
    RecusaId = e.Id();
    podeFechar = false;
  } catch (const std::exception& e) {
    Recusa = e.what();
    RecusaId.clear();
    podeFechar = false;
  }
  if (!podeFechar) {
    ModalResult = mrNone;
    return false;
  }
  FFechado = true;
  return true;
}

void TnFrmDlgScrollBox::Cancelar() {
  // A second cancel, or one after an accepted OK, leaves the first result standing.
  if (FFechado) return;
  ModalResult = mrCancel;
  bool podeFechar = true;
  try {
    if (Selecao) Selecao->FormCloseQuery(*this, podeFechar);
  } catch (...) {
    // Cancelling always closes: what the close query has to say about a cancel changes nothing.
  }
  // Set again because the close query had the dialog in hand and may have changed the result.
  ModalResult = mrCancel;
  FFechado = true;
}

}  // namespace fw
