#pragma once
// The rights tree of one product module for one access profile (GRUPOUSUARIODIREITO), with a search
// panel above it: the detail of the profile form, which asks it for the tree of the module of the
// chosen wizard step. It keeps a rights module of its own.
#include <string>

#include "common/data/DMClientDataSet.h"
#include "common/direitos/DMDireitoUsuario.h"
#include "common/kernel/Forms.h"

class TnVevDMGrupoUsuarioDireitosnBase : public fw::TnDMClientDataSet {
 public:
  struct TClass : fw::TnDMClientDataSet::TClass {
    const fw::TnRecursoForm* RecursoForm() const override;
    fw::TnPerModulos PegarModulos() const override { return {0}; }
    void GerarPrincAction(fw::TnActionList& AActionList, const fw::TNotifyEvent& AOnExecute,
                          const fw::TnPerModulos& AModulos) const override;
    int PegarTipoObjeto() const override { return fw::ntoCadastro; }
    std::string ChavePrimaria() const override { return "CODIGOGRUPOUSUARIO;CODIGOMODULO"; }
  };
  FW_CLASS(TnVevDMGrupoUsuarioDireitosnBase, fw::TnDMClientDataSet)

  TnVevDMGrupoUsuarioDireitosnBase();
  ~TnVevDMGrupoUsuarioDireitosnBase() override;

  void DataModuleCreate() override;
  void DataModuleDestroy() override;
  void DepoisConfigurar(fw::TnForm* AForm) override;
  void nClientDataSetAfterInsert(fw::TnClientDataSet& ADataSet) override;
  void nClientDataSetBeforePost(fw::TnClientDataSet& ADataSet) override;
  void nClientDataSetAfterPost(fw::TnClientDataSet& ADataSet) override;
  void nClientDataSetAfterScroll(fw::TnClientDataSet& ADataSet) override;

  // The operations the profile form calls (virtual: reached through the object from any library).
  // Replaces the tree with the one of that product module, on the module's row of the profile.
  virtual void CriarArvore(int AModulo);
  // Saves the tree for the profile (nothing while no profile above 0 is set) and reads the rows again.
  virtual void GravarDireitos();
  // Opens the rights module's dataset again.
  virtual void RefreshDireitos();
  virtual void SetModulo(int AModulo) { FModulo = AModulo; }

  // The search over the tree's captions; forward from the last match, or backward (from the last
  // node when none matched yet). Nothing happens while the search text is empty.
  virtual void Pesquisar(bool AProximo);
  // The search panel's layout for the form's width (the form's resize).
  virtual void RedimensionarFiltro();

  int Modulo() const { return FModulo; }
  int IndexItemFiltro() const { return FIndexItemFiltro; }
  fw::TnTreeViewDireitos* TreeView() const { return FnTreeView; }
  fw::TnDMDireitoUsuario* DireitosModulo() const { return FnDMDireitoUsuario; }

  // The profile whose rights are shown and written; set by the profile module.
  int FCodigoGrupoUsuario = 0;

 private:
  void CriarPainelFiltro(fw::TnForm& AForm, fw::TnControl& ACaixa);
  void LiberarArvore();
  void CarregarArvore();
  std::string NomeModulo() const;

  int FModulo = 0;
  fw::TnTreeViewDireitos* FnTreeView = nullptr;
  fw::TnDMDireitoUsuario* FnDMDireitoUsuario = nullptr;
  std::string FInstanciaDireitos;
  fw::TnPanel* FPnlFiltro = nullptr;
  fw::TnEdit* FEdtPesquisar = nullptr;
  fw::TnButton* FBtnProximo = nullptr;
  fw::TnButton* FBtnAnterior = nullptr;
  int FIndexItemFiltro = -1;
  bool FGravando = false;  // a write refreshes the rows, whose handler may write again
};
