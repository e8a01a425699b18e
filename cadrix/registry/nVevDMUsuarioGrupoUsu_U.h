#pragma once
// "Usuários por Grupo" (USUARIOGRUPOUSU): the users of the group chosen in the form's selector, and
// its variant over the customer-statistics database, which owns two connections of its own there.
#include <memory>
#include <string>

#include "common/data/DMClientDataSet.h"
#include "common/db/nDMConexao.h"
#include "common/dmcadastro/DMSQLDataSet.h"

class TnVevDMUsuarioGrupoUsu : public fw::TnDMClientDataSet {
 public:
  struct TClass : fw::TnDMClientDataSet::TClass {
    const fw::TnRecursoForm* RecursoForm() const override;
    fw::TnPerModulos PegarModulos() const override { return {0, 50, 76}; }
    void GerarPrincAction(fw::TnActionList& AActionList, const fw::TNotifyEvent& AOnExecute,
                          const fw::TnPerModulos& AModulos) const override;
    int PegarTipoObjeto() const override { return fw::ntoCadastro; }
    std::string ChavePrimaria() const override { return "CODIGOGRUPOUSUARIO;CODIGOUSUARIO"; }
    // Memberships give a user a group's rights: changing them is the groups' administration.
    std::string AcaoDireitoAlteracao() const override { return "actTnVevDMGrupoUsuario"; }
  };
  FW_CLASS(TnVevDMUsuarioGrupoUsu, fw::TnDMClientDataSet)

  TnVevDMUsuarioGrupoUsu();
  ~TnVevDMUsuarioGrupoUsu() override;

  void DataModuleCreate() override;
  void DepoisConfigurar(fw::TnForm* AForm) override;
  void nClientDataSetAfterInsert(fw::TnClientDataSet& ADataSet) override;
  void nClientDataSetAfterScroll(fw::TnClientDataSet& ADataSet) override;

  // The dictionary entry of the group selector, and the lookup module descriptions are read on.
  virtual std::string PegarNomeCampoGrupo() const { return "CodigoGrupoUsuario"; }
  virtual fw::TnDMSQLDataSet& PegarDMSQLDataSet();

  // Shows the rows of the group of that code text (an integer; anything else, or nothing, is "0").
  void MostrarCodigoGrupo(const std::string& ACodigo);
  void MostrarDescrGrupo();
  const std::string& CodigoGrupoAtivo() const { return FCodigoGrupoAtivo; }
  fw::TnEdit* EdDescrGrupo() const { return FEdDescrGrupo; }
  fw::TnFraFields* FraGrupo() const { return FFraGrupo; }

 protected:
  fw::TnEdit* FEdDescrGrupo = nullptr;
  std::string FCodigoGrupoAtivo;

 private:
  void nClientDataSetBeforeInsert(fw::TnClientDataSet& ADataSet);
  fw::TnFraFields* FFraGrupo = nullptr;
};

class TnVevDMUsuarioGrupoUsuPTX : public TnVevDMUsuarioGrupoUsu {
 public:
  struct TClass : TnVevDMUsuarioGrupoUsu::TClass {
    void GerarPrincAction(fw::TnActionList& AActionList, const fw::TNotifyEvent& AOnExecute,
                          const fw::TnPerModulos& AModulos) const override;
  };
  FW_CLASS(TnVevDMUsuarioGrupoUsuPTX, TnVevDMUsuarioGrupoUsu)

  ~TnVevDMUsuarioGrupoUsuPTX() override;
  // Both connections go to the statistics database; without one configured the module does not open.
  void AfterConstruction() override;
  void DataModuleDestroy() override;
  std::string PegarNomeCampoGrupo() const override { return "CodigoGrupoUsuarioPTX"; }
  fw::TnDMSQLDataSet& PegarDMSQLDataSet() override;

  fw::TnDMConexao* ConexaoPTX() const { return FConexaoPTX.get(); }

 private:
  void Liberar();
  std::unique_ptr<fw::TnDMConexao> FConexaoPTX;
  fw::TnDMPtr<fw::TnDMSQLDataSet> FDMSqlDatasetPTX;
};
