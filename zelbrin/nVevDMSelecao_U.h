#pragma once
// The company-management selection: the working context of product module 0 (company and branch),
// and the switching of the company-management actions by the installation's settings.
#include "common/kernel/Selecao.h"

class TnVevDMSelecao : public fw::TnDMSelecao {
  FW_CLASS(TnVevDMSelecao, fw::TnDMSelecao)
  void DataModuleCreate() override;
  void FormCloseQuery(fw::TnFrmDlgScrollBox& ADialogo, bool& APodeFechar) override;
  void DepoisConfirmacao(fw::TnFrmDlgScrollBox* ADialogo) override;
  void ValidarParametros(fw::TnDocumentoSelecao& ADocumento, std::string& ATexto,
                         fw::TnActionList* AActionList) override;
  void SetarParametros(const fw::TnDocumentoSelecao& ADocumento) override;
  std::string SelecaoTextoExibir() override;

  // Enables or disables the company-management actions of the list (none: nothing changes).
  static void HabilitarActionsMenu(fw::TnActionList* AActionList);
};
