#pragma once
// The user groups ("níveis", GRUPOUSUARIO) with the rights tree of every product module on their
// form: a group and its rights are edited and saved together. Serves the framework's rights
// interface InDireitoUsuario.
#include <map>
#include <memory>
#include <string>

#include "common/data/DMClientDataSet.h"
#include "common/direitos/DMDireitoUsuario.h"

class TnVevDMGrupoUsuario : public fw::TnDMClientDataSet, public fw::InDireitoUsuario {
 public:
  struct TClass : fw::TnDMClientDataSet::TClass {
    const fw::TnRecursoForm* RecursoForm() const override;
    fw::TnPerModulos PegarModulos() const override { return {0, 2, 15, 50, 76}; }
    void GerarPrincAction(fw::TnActionList& AActionList, const fw::TNotifyEvent& AOnExecute,
                          const fw::TnPerModulos& AModulos) const override;
    int PegarTipoObjeto() const override { return fw::ntoCadastro; }
    std::string ChavePrimaria() const override { return "CODIGOGRUPOUSUARIO"; }
  };
  FW_CLASS(TnVevDMGrupoUsuario, fw::TnDMClientDataSet)

  TnVevDMGrupoUsuario();
  ~TnVevDMGrupoUsuario() override;

  void DataModuleCreate() override;
  void DataModuleDestroy() override;
  void DepoisConfigurar(fw::TnForm* AForm) override;
  void nClientDataSetAfterInsert(fw::TnClientDataSet& ADataSet) override;
  void nClientDataSetBeforePost(fw::TnClientDataSet& ADataSet) override;
  void nClientDataSetAfterPost(fw::TnClientDataSet& ADataSet) override;
  void nClientDataSetAfterScroll(fw::TnClientDataSet& ADataSet) override;
  void nDataSetProviderBeforeUpdateRecord(fw::TnChangeRecord& ADelta, fw::TnUpdateKind AUpdateKind) override;
  void nDataSetProviderAfterUpdateRecord(fw::TnChangeRecord& ADelta, fw::TnUpdateKind AUpdateKind) override;

  bool Supports(std::string_view AInterfaceName) const override {
    return fw::SameInterface(AInterfaceName, fw::InDireitoUsuario::NomeInterface) ||
           fw::TnDMClientDataSet::Supports(AInterfaceName);
  }
  // Applies the values (by rights-machinery action name) to the group's rights and saves the group
  // and its rights in one transaction; an unknown group changes nothing. A failure cancels the edit.
  void SetarDireitos(int ACodigoGrupoUsuario, const std::map<std::string, int>& ADireitos) override;

  fw::TnTreeViewDireitos* nTreeView() const { return FnTreeView; }
  fw::TnDMDireitoUsuario* FnDMDireitoUsuarioModulo() const { return FnDMDireitoUsuario; }

  // The tool buttons: the help of the selected node, and the rights-key export (internal use).
  void AjudaItemClick();
  void ExportarClick();

 private:
  // Brings the tree to the current group; AForcar loads it again even on the same group.
  void SeguirGrupo(bool AForcar);
  int CodigoAtual() const;
  fw::TnDMDireitoUsuario* Direitos() const;

  fw::TnTreeViewDireitos* FnTreeView = nullptr;
  fw::TnDMDireitoUsuario* FnDMDireitoUsuario = nullptr;
  // The tree's values of each posted group, written in the apply of its record.
  std::map<int, std::map<int, fw::TnMapaDireitos>> FDireitosPendentes;
  // The tree's place when the module has no form (SetarDireitos from the framework).
  std::unique_ptr<fw::TnPanel> FPainelSemForm;
};
