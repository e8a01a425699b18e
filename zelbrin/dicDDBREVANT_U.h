#pragma once
// The dictionary module: the suite-wide catalogue of field definitions (dicDDBrevant.txt) as live
// entries, the adjustments that data alone cannot state, and the payroll event-text hooks. The
// library keeps one instance from load to unload; it publishes the catalogue in Dicionario().
#include <memory>
#include <string>
#include <vector>

#include "common/data/ClientDataSet.h"
#include "common/data/Dicionario.h"
#include "common/kernel/Forms.h"
#include "common/kernel/ServicosFolha.h"

class TdicDDBREVANT : public fw::TnDMDicionario {
  FW_CLASS(TdicDDBREVANT, fw::TnDMDicionario)
  TdicDDBREVANT();
  ~TdicDDBREVANT() override;

  // Inherited first (the entries from the catalogue), then the adjustments, in their order.
  void DataModuleCreate() override;
  // Inherited first, then the event-mask object and the DIPJ operations grid go.
  void DataModuleDestroy() override;

  // The event-mask object, made on the first call and kept by the module.
  fw::TfpaOMascEvento& PegarMascEvento();
  bool TemMascEvento() const { return static_cast<bool>(FMascEvento); }
  // The DIPJ rule assistant's operations grid while it is open (owned here).
  void SetGradeOperacoesDIPJ(std::unique_ptr<fw::TnForm> AForm) { FGradeOperacoesDIPJ = std::move(AForm); }
  fw::TnForm* GradeOperacoesDIPJ() const { return FGradeOperacoesDIPJ.get(); }

  // The state and municipality of the last postal-code fill.
  std::string FUltimoEstado;
  int FUltimoMunicipio = 0;

 protected:
  std::vector<fw::TnEntradaDicionario> CriarEntradas() override;

 private:
  std::unique_ptr<fw::TfpaOMascEvento> FMascEvento;
  std::unique_ptr<fw::TnForm> FGradeOperacoesDIPJ;
};

// A label beside an editor whose text is computed, not read: its name chooses the text
// ("LabelDataAdm", "LabelSitFunc", "LabelSituacaoeSocial"). It is bound to the editor's dataset and
// field; the registry module whose dataset that is gives the context.
class TnDBText : public fw::TnLabel {
 public:
  const char* ControlClass() const override { return "TnDBText"; }
  fw::TnClientDataSet* DataSet = nullptr;
  std::string DataField;
  // The font colour the text asks for (a TColor value).
  int CorFonte = 0;

  // The label's text; never raises (a failure leaves what was computed, and the internal-use log
  // says why). Also sets Caption and CorFonte.
  virtual std::string GetLabelText();

 protected:
  // The bound field's text, as a plain label shows it ("" without a field or a record).
  std::string TextoCampo() const;
};

// The library's instance (nullptr before the unit's initialization and after its finalization).
TdicDDBREVANT* dicDDBREVANT();

// The unit's initialization and finalization: a nesting counter makes only the first initialization
// and the last finalization act. The library runs them at load and unload.
void dicDDBREVANT_Inicializar();
void dicDDBREVANT_Finalizar();
int dicDDBREVANT_Nivel();

// The payroll event-text hooks, through the instance's event-mask object.
std::string DicGetReferEventEx(int AFuncContr, int AEvento, double AValor, bool AFlag);
std::string DicGetBaseEventEx(int AFuncContr, int AEvento, double AValor);

// The field handlers the catalogue binds by published name, for the module to put into the
// dictionary's handler table.
const std::vector<std::pair<std::string, fw::TnHandlerDicionario>>& HandlersDicionario();
