#pragma once
// The selection dialog, headless: one control frame per field shown, in a scroll box. Whoever
// answers the modal form (a person at the host, a test) types into the frames and presses OK or
// Cancel; the dialog runs the selection's protocol around each of these.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/core/Variant.h"
#include "common/db/DbTypes.h"
#include "common/kernel/Dialogs.h"
#include "common/kernel/Forms.h"

namespace fw {

class TnDMSelecao;
class TnFrmDlgScrollBox;

// A field's control frame.
class TnFraControle : public TnControl {
 public:
  const char* ControlClass() const override { return "TnFraControle"; }
  std::string NomeCampo;
  TFieldType Tipo = TFieldType::ftUnknown;
  const std::string& Text() const { return FText; }
  void SetText(std::string AText) { FText = std::move(AText); }
  // The text as a value of the frame's type: empty gives Null; a text that does not convert
  // raises EConvertError naming the field.
  Variant Valor() const;
  bool CanFocus() const { return Visible && Enabled; }
  void SetFocus();
  bool Focado() const;
  // The value-report event: the frame tells what the user typed.
  std::function<void(TnFraControle& AControle)> OnValorInformado;

 private:
  std::string FText;
};

// The control frame of a field in the container (by field name, case ignored); nullptr when none.
TnFraControle* PegarFraControlPorNomeCampoCheck(TnControl* AContainer, std::string_view ANomeCampo);

class TnFrmDlgScrollBox : public TnForm {
 public:
  TnFrmDlgScrollBox();
  const char* ControlClass() const override { return "TnFrmDlgScrollBox"; }

  TnScrollBox* ScrollBox() const { return FScrollBox; }
  TnDMSelecao* Selecao = nullptr;
  TnFraControle* CriarFraControle(std::string ANomeCampo, std::string ACaption, TFieldType ATipo);
  // The frames in the order they were made.
  std::vector<TnFraControle*> Controles() const;
  TnFraControle* Controle(std::string_view ANomeCampo) const {
    return PegarFraControlPorNomeCampoCheck(FScrollBox, ANomeCampo);
  }

  int ModalResult = mrNone;
  bool Fechado() const { return FFechado; }
  TnFraControle* Focado() const { return FFocado; }
  void Focar(TnFraControle* AControle) { FFocado = AControle; }
  // The dialog's changed flag (VerificarAlterados after each value).
  bool Alterado = false;

  // A person typing into a field's frame: the frame takes the text and the field's parameter its
  // value, then the frame reports it, the selection checks the link (ValidarFraLink), the changes
  // (VerificarAlterados) and refreshes the field (Atualizar). An unknown field or a refused value
  // raises, and the parameter keeps what it had.
  void Digitar(std::string_view ANomeCampo, const std::string& ATexto);
  // OK: modal result 1 and the selection's close query. False when the dialog stays open: the close
  // query refused (its message in Recusa) or kept the dialog.
  bool Confirmar();
  // Cancel: modal result 2; the dialog closes whatever the close query says.
  void Cancelar();

  // The last refusal while the dialog was open: its message and the framework message identifier.
  std::string Recusa;
  std::string RecusaId;

 private:
  TnScrollBox* FScrollBox;
  TnFraControle* FFocado = nullptr;
  bool FFechado = false;
};

}  // namespace fw
