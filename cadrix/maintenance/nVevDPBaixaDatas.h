#pragma once
// What the two closing tools share: a tabbed grid of end dates loaded from the database (31/12/2100,
// "still open", shown empty), in which the user changes only the date; the rows the user changed
// turn green and set the unsaved-changes mark until they are saved or cancelled.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "common/core/Variant.h"
#include "common/kernel/PowerParam.h"

class TnVevDPBaixaDatas : public fw::TnDMPowerParamTab {
 public:
  FW_CLASS(TnVevDPBaixaDatas, fw::TnDMPowerParamTab)

  void DataModuleCreate() override;
  void AntesConfigurar(fw::TnForm* AForm) override;
  void DepoisConfigurar(fw::TnForm* AForm) override;
  // Loads the list.
  void Executar() override;
  void actCancelarExecute() override;
  void ConfigurarDBGrid() override;

 protected:
  struct TnCamposBaixa {
    const char* CampoCodigo;     // "CodigoEstab"
    const char* LabelCodigo;     // "Filial"
    const char* DicCodigo;       // "CODIGOESTAB"
    const char* CampoData;       // "DataEncerAtiv"
    const char* LabelData;       // "Data Encer. Ativ."
    const char* Tabela;          // "Estab"
    const char* AliasCodigo;     // "pCodigoEstab"
    const char* Aba;             // "Baixa de Filiais"
    const char* CaptionPainel;   // the parameter panel's caption
    bool EmpresaRequerida;
  };
  virtual const TnCamposBaixa& Campos() const = 0;

  // A grid row to write: its company and code, the date the user set (Null: open) and the date it
  // had when it was loaded.
  struct TnLinhaBaixa {
    int CodigoEmpresa = 0;
    int Codigo = 0;
    fw::Variant Data;
  };
  // The companies the grid lists, for the condition of what is read ("CODIGOEMPRESA IN (...)").
  std::string CondicaoEmpresas() const;
  // The skip rule: a row whose loaded and last-posted dates agree and whose date is the one the
  // database holds now is left alone. ADataBanco as the database holds it.
  bool Inalterada(const fw::TnClientDataSet& AGrade, const fw::Variant& ADataBanco) const;
  // After a save: the grid holds what the database holds, and nothing is pending.
  void GradeGravada();
  // An end date as the grid shows it: 31/12/2100 (and Null) are empty.
  static fw::Variant DataGrade(const fw::Variant& ADataBanco);
  // An end date as the database keeps it: empty is 31/12/2100.
  static fw::TDateTime DataBanco(const fw::Variant& ADataGrade);
  // The system's message, then the database's reason.
  static std::string ComMotivo(const std::string& AMensagem, const std::string& AMotivo);

  bool FInManut = false;

 private:
  void CriarGrade();
  void HabilitarColunas(bool AHabilitadas);
};
