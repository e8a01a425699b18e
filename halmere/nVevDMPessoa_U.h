#pragma once
// The registry of the suppliers and customers that every company and product module shares
// (PESSOA, key CODIGOPESSOA): registration checks and masks, the "ISENTO" rule, the audit columns,
// the detail pages, the form's lookups, and what follows a saved person (ledger-account reservation
// per person group, the tax-book follow-up, the payroll copy of a rural producer). Other modules
// reach it by name ("nVevDMPessoa"); its menu action's right, "actTnVevDMPessoa", also governs the
// person satellites.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/core/Variant.h"
#include "common/data/DMClientDataSet.h"
#include "common/dmcadastro/UtilPessoa.h"
#include "common/kernel/Forms.h"
#include "common/kernel/PowerParam.h"

// One group's reservation in progress.
struct TRecordContaCtb {
  int64_t AIntCliIni = 0;
  int64_t AIntCliFim = 0;
  int64_t AIntForIni = 0;
  int64_t AIntForFim = 0;
  int64_t CodigoGrupoPessoa = 0;
  // The accounts chosen; exact (the interval bounds are 64-bit).
  int64_t ContaClie = 0;
  int64_t ContaFor = 0;
  void Limpar() { *this = TRecordContaCtb(); }
};

class TnVevDMPessoa : public fw::TnDMClientDataSet {
 public:
  struct TClass : fw::TnDMClientDataSet::TClass {
    const fw::TnRecursoForm* RecursoForm() const override;
    fw::TnPerModulos PegarModulos() const override;
    void GerarPrincAction(fw::TnActionList& AActionList, const fw::TNotifyEvent& AOnExecute,
                          const fw::TnPerModulos& AModulos) const override;
    int PegarTipoObjeto() const override { return fw::ntoCadastro; }
    std::string ChavePrimaria() const override { return "CODIGOPESSOA"; }

   protected:
    void DeclararMetodosWeb(fw::TnMetodosWeb& AMetodos) const override;
  };
  FW_CLASS(TnVevDMPessoa, fw::TnDMClientDataSet)

  TnVevDMPessoa();
  ~TnVevDMPessoa() override;

  // Protocol.
  void DataModuleCreate() override;
  void DataModuleDestroy() override;
  void AntesConfigurar(fw::TnForm* AForm) override;
  void DepoisConfigurar(fw::TnForm* AForm) override;
  void ConfigurarTabela() override;
  void ConfigurarCampo(fw::TnField& AField) override;
  void ConfigurarAutoValor(fw::TnClientDataSet& ASender) override;
  void ConfigurarAutoRequerido(fw::TnField& AField) override;
  void ConfigurarAutoFormato(fw::TnField& AField) override;
  void ValidarDado() override;
  void DepoisImportar(fw::TnComponent* ASender) override;
  void LimparChaveConfig() override;
  std::string PegarJsonConfigExtra() override;

  // Dataset and provider handlers.
  void nClientDataSetNewRecord(fw::TnClientDataSet& ADataSet) override;
  void nClientDataSetAfterInsert(fw::TnClientDataSet& ADataSet) override;
  void nClientDataSetBeforePost(fw::TnClientDataSet& ADataSet) override;
  void nClientDataSetAfterPost(fw::TnClientDataSet& ADataSet) override;
  void nClientDataSetAfterScroll(fw::TnClientDataSet& ADataSet) override;
  void nDataSetProviderAfterUpdateRecord(fw::TnChangeRecord& ADelta, fw::TnUpdateKind AUpdateKind) override;

  // Field handlers.
  void nClientDataSetCODIGOPESSOASetText(fw::TnField& ASender, const std::string& AText);
  void nClientDataSetINSCRFEDERALDefIntExit(fw::TnField& ASender);
  void nClientDataSetINSCRESTADDefIntExit(fw::TnField& ASender);
  void nClientDataSetINSCRPRODDefIntExit(fw::TnField& ASender);

  // The detail pages shown for the record's kind and producer flag.
  void ConfigurarPagesDetalhe();
  // The payroll copy of a rural producer (the person's values as the apply wrote them). A failure is
  // told to the user and changes nothing there; the person stays as saved.
  void CadastrarTerceiro(const std::map<std::string, fw::Variant>& APessoa);
  // The next free account of the group inside the interval (the column CONTACTBCLI or CONTACTBFOR);
  // an end + 1 says the interval is used up.
  int64_t VerificarIntervaloContaClienteFornecedor(const std::string& ACampo, int64_t AGrupo, int64_t AInicio,
                                                   int64_t AFim);
  int64_t ValidarIntervaloContaCliente(TRecordContaCtb& ARecord);
  int64_t ValidarIntervaloContaFornecedor(TRecordContaCtb& ARecord);

  // The company-data page of the web front-end: the text the data module gives for a registration.
  // Only for a user with the right of "actTnVevDMPessoa".
  std::string GetHTMLCloud(const std::string& AInscrFederal);

  // Form actions (the form shows copies of them).
  fw::TnActAbrirProcesso& nActInfoContasContabeis() const { return *FActInfoContasContabeis; }
  fw::TnActAbrirCadastro& nActInscrEstadual() const { return *FActInscrEstadual; }
  fw::TnActAbrirProcesso& nActBuscaDadosRFB() const { return *FActBuscaDadosRFB; }
  fw::TnActAbrirProcesso& nActDadosReceitaCloud() const { return *FActDadosReceitaCloud; }
  fw::TnActAbrirProcesso& nActBuscarDadosReceita() const { return *FActBuscarDadosReceita; }
  void actInscrEstadual(fw::TnAction& ASender);
  void actBuscaDadosRFB(fw::TnAction& ASender);
  void nActBuscarDadosReceitaExecute(fw::TnAction& ASender);
  void nActInfoContasContabeisExecute(fw::TnAction& ASender);

  fw::TnPageControl* PGDetalhe() const { return FPGDetalhe; }
  bool PesquisandoNorvalt() const { return FPesquisandoNorvalt; }
  bool InserirPessoaCtb() const { return FInserirPessoaCtb; }
  fw::TnUtilSPEDFIS0175& nUtilSPEDFIS0175() const { return *FUtilSPEDFIS0175; }
  const std::string& ChaveConfigMunic() const { return FChaveConfigMunic; }

 private:
  struct TnEstado {
    std::string Sigla;
    bool Cadastrado = false;
    int Brasil = 0;             // ESTADOBRASIL
    fw::Variant Mascara;        // MASCINSCRESTAD
  };
  // The state's lookup row (ESTADO) for the record's SIGLAESTADO.
  TnEstado Estado();
  std::string MascaraEstado();
  // A field sender, or none for the whole record.
  void AutoValor(fw::TnField* ACampo);
  void ConfigurarRegistro();
  void ConfigurarAutoFormatoRegistro(fw::TnField* ACampo);
  void ConfigurarMascaraMunicipio();
  void MostrarAuditoria();
  void CampoAlterado(fw::TnField& AField);
  void ValidarInscricaoSintegra(fw::TnField& AField, const std::string& AMensagem, bool AFormatarComMascara);
  void DefinirSeDiferente(fw::TnField& AField, const fw::Variant& AValor);
  int TipoInscr() const;
  // The person's contacts whose e-mail differs: offers to update them (a single one is written with
  // the person's apply).
  void VerificarEmailContatos();
  void GravarEmailContato(const fw::TnChangeRecord& ADelta);
  // The reservation of the person's accounts in every group; false when there is no group.
  bool ReservarContas(const fw::TnChangeRecord& ADelta, bool AMesmaConta);
  void CriarDetalhamentoTributacaoProdRural(fw::TnForm& AForm);
  std::string GetHTMLCloudWeb(const std::string& AJson);
  void FecharInfoContas();

  std::unique_ptr<fw::TnUtilSPEDFIS0175> FUtilSPEDFIS0175;
  std::string FChaveConfigMunic;
  bool FInserirPessoaCtb = false;
  fw::TnPageControl* FPGDetalhe = nullptr;
  bool FPesquisandoNorvalt = false;
  bool FPostando = false;
  bool FCodigoGerado = false;  // the insert being posted took its code from the generator
  // Contact e-mails to write with the person's apply, by record.
  std::map<fw::TnBookmark, std::pair<int64_t, std::string>> FEmailsContato;
  // Tells work queued for after a commit that the module is gone.
  std::shared_ptr<bool> FVivo = std::make_shared<bool>(true);

  // The ledger-account consultation the action opened (the module goes before its form).
  struct {
    std::unique_ptr<fw::TnForm> Form;
    fw::TnDMPtr<fw::TnDMPowerParam> Modulo;
  } FInfoContas;

  fw::TnActAbrirProcesso* FActInfoContasContabeis = nullptr;
  fw::TnActAbrirCadastro* FActInscrEstadual = nullptr;
  fw::TnActAbrirProcesso* FActBuscaDadosRFB = nullptr;
  fw::TnActAbrirProcesso* FActDadosReceitaCloud = nullptr;
  fw::TnActAbrirProcesso* FActBuscarDadosReceita = nullptr;
};
