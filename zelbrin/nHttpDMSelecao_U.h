#pragma once
// The HTTP host's combined selection (product module 14): one instance serves every request. When
// the installation shares modules it owns the selections of the product modules, merges their
// parameters into its own list, forwards each request to them, publishes the merged context and
// switches the actions of three product modules; it traces its request validation to the log.
#include <memory>
#include <string>
#include <vector>

#include "common/kernel/Selecao.h"

class TnHttpDMSelecao : public fw::TnDMSelecao {
  FW_CLASS(TnHttpDMSelecao, fw::TnDMSelecao)
  ~TnHttpDMSelecao() override;
  void DataModuleCreate() override;

  bool Checar(const std::vector<std::string>& ACampos, int AUltimo) override;
  void DepoisConfirmacao(fw::TnFrmDlgScrollBox* ADialogo) override;
  void ValidarParametros(fw::TnDocumentoSelecao& ADocumento, std::string& ATexto,
                         fw::TnActionList* AActionList) override;
  void SetarParametros(const fw::TnDocumentoSelecao& ADocumento) override;
  std::string SelecaoTextoExibir() override;
  int QuantidadeDeParametrosMostrar() override { return 5; }
  void GravarSelecao() override;

  // The module selections it made, in creation order (empty when modules are not shared).
  const std::vector<fw::TnDMPtr<fw::TnDMSelecao>>& ModulosSelecao() const { return FModulosSelecao; }
  bool CompartilhaModulos() const { return FCompartilha; }
  fw::TnActionList* ActionList() const { return FnActionList; }
  // The tax-books selection's action enabler (company, branch, start and end date texts, list),
  // which its unit installs when the library has it; until then that step switches nothing.
  static inline void (*HabilitarActionsFis)(std::string_view, std::string_view, std::string_view, std::string_view,
                                            fw::TnActionList*) = nullptr;

 private:
  void CopiarDe(fw::TnDMSelecao& ASelecao);

  fw::TnActionList* FnActionList = nullptr;
  std::vector<fw::TnDMPtr<fw::TnDMSelecao>> FModulosSelecao;
  bool FCompartilha = false;
};
