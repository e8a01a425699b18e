#pragma once
// The payroll selection: the working context of product module 2 (company, calculation period and
// competence range, and the date filters derived from the range), the period loaded from the
// database, the offer to configure a company without payroll configuration, the notifications after
// a confirmation, and the switching of the payroll actions by the company's configuration.
#include <memory>
#include <string>

#include "common/db/nSQLDataSet.h"
#include "common/kernel/Selecao.h"

class TnFpaDMSelecaoFiltro : public fw::TnDMSelecao, public fw::IPeriodoSelecaoFiltro {
  FW_CLASS(TnFpaDMSelecaoFiltro, fw::TnDMSelecao)
  TnFpaDMSelecaoFiltro();
  ~TnFpaDMSelecaoFiltro() override;
  using fw::TnDMSelecao::Atualizar;
  using fw::TnDMSelecao::ShowSelecionar;

  void DataModuleCreate() override;
  void DataModuleDestroy() override;
  bool Supports(std::string_view AInterfaceName) const override;

  bool PegarValor(std::string_view ANome, fw::Variant& AValor) override;
  bool Atualizar(fw::TnFrmDlgScrollBox& ADialogo, std::string_view ANomes) override;
  void FormCloseQuery(fw::TnFrmDlgScrollBox& ADialogo, bool& APodeFechar) override;
  bool ShowSelecionar(const std::vector<std::string>& ACampos, int AUltimo) override;
  void DepoisConfirmacao(fw::TnFrmDlgScrollBox* ADialogo) override;
  void DepoisCriarControles(fw::TnFrmDlgScrollBox& ADialogo) override;
  void LimparSelecao() override;
  void HabilitarDesabilitarMenus(fw::TnActionList* AActionList) override;
  void ValidarParametros(fw::TnDocumentoSelecao& ADocumento, std::string& ATexto,
                         fw::TnActionList* AActionList) override;
  void SetarParametros(const fw::TnDocumentoSelecao& ADocumento) override;
  std::string SelecaoTextoExibir() override;
  int QuantidadeDeParametrosMostrar() override { return 4; }

  // The calculation period last selected (0: none); writing it selects the period.
  int CodigoPerCalculo() const { return FCodigoPerCalculo; }
  void SetCodigoPerCalculo(int ACodigoPerCalculo) override;

  // Enables, disables, shows and hides the payroll actions of the list and the menu window's
  // entries by the active company's payroll configuration (none: nothing changes).
  static void HabilitarDesabilitarActions(fw::TnActionList* AActionList);

  // The derived date filters: parameters 4, 6 and 8 take parameter 2, 5, 7 and 9 parameter 3, and
  // every one from index 10 on (but the two extra ones) 1 January of parameter 2's year; Null
  // when the competence is Null.
  static void DerivarDatas(fw::TnParamsSelecao& AParams);
  // The two extra parameters, "CODIGOFUNCCONTR" and "COMPLEMENTAR", appended when missing.
  static void AdicionarExtras(fw::TnParamsSelecao& AParams);

 private:
  void PublicarSete();
  void MostrarNotificacoes();
  void OferecerConfiguracao(int ACodigoEmpresa);
  void CompletarListaMostrada();
  void RemoverPeriodo();

  std::unique_ptr<fw::TnParamsSelecao> FParams;
  // The list as it was when the dialog opened: what a cancel gives back (FParams takes the values
  // typed at each refresh).
  std::unique_ptr<fw::TnParamsSelecao> FParamsOriginais;
  std::unique_ptr<fw::TnSQLDataSet> FcurPeriodoCalculo;
  std::unique_ptr<fw::TnComponent> FDonoPeriodo;
  int FCodigoPerCalculo = 0;
  std::string FUltimaEmpresa;
};
