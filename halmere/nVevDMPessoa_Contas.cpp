// What follows the apply of a person: the reservation of its ledger accounts in every person group,
// the tax-book follow-up and the payroll copy of a rural producer; and the reservation after an import.
#include <map>

#include "common/core/Exceptions.h"
#include "common/core/Finally.h"
#include "common/data/DataSetProvider.h"
#include "common/db/SqlServices.h"
#include "common/kernel/Dialogs.h"
#include "common/kernel/Importacao.h"
#include "common/kernel/ModuleManager.h"
#include "common/kernel/PerModulo.h"
#include "common/kernel/PowerParam.h"
#include "common/text/TextUtil.h"
#include "common/kernel/Kxconsts.h"
#include "halmere/nVevDMPessoa_U.h"

using namespace fw;

namespace {

// The accounts a group already gives to the persons of the same CNPJ root (or the same CPF), in
// INSCRFEDERAL order: the first row of each group.
struct TContasExistentes {
  // Kept as a Variant so that an account left null in the table stays null here; ReservarContas
  // takes over the pair only when both accounts are filled.
  Variant Cliente;
  Variant Fornecedor;
};

std::string Numero(int64_t AValor) { return ValorParaSQL(Variant(static_cast<long long>(AValor))); }

// Copies the values of the delta by field name, so that they outlive it: CadastrarTerceiro uses
// them after the commit, when the delta of the apply may no longer exist.
std::map<std::string, Variant> Valores(const TnChangeRecord& ADelta) {
  std::map<std::string, Variant> r;
  for (int i = 0; i < ADelta.FieldCount(); ++i) {
    const std::string& n = ADelta.Field(i).FieldName();
    r[n] = ADelta.FieldByName(n).Value();
  }
  return r;
}

// A name the map does not hold gives a null Variant, the same as a null field, so callers have one
// case to handle.
Variant Valor(const std::map<std::string, Variant>& AValores, const std::string& ANome) {
  auto it = AValores.find(ANome);
  return it == AValores.end() ? Variant() : it->second;
}

}  // namespace

// Runs for each record applied, after the base step. An insert reserves the ledger accounts, a
// modify writes the contact e-mail accepted in ValidarDado and updates FUtilSPEDFIS0175, and an
// insert or a modify may end with the payroll question. An imported record stops right after the
// base step: DepoisImportar makes its reservation.
void TnVevDMPessoa::nDataSetProviderAfterUpdateRecord(TnChangeRecord& ADelta, TnUpdateKind AUpdateKind) {
  TnDMClientDataSet::nDataSetProviderAfterUpdateRecord(ADelta, AUpdateKind);
  if (FImportacao) return;
  if (AUpdateKind == TnUpdateKind::ukModify) GravarEmailContato(ADelta);

  if (AUpdateKind == TnUpdateKind::ukInsert) {
    std::string integracao, mesmaConta;
    bool temOpcoes = false;
    {
      // One row of options is expected: the first one decides and any further row is read and
      // dropped.
      TnSQLCursor c(nDMConexao(), "select USAINTEGRACAODOSWIN, USAMESMACONTACTBMATFIL from OPCAOSISTEMA");
      if (c.Next()) {
        temOpcoes = true;
        integracao = Trim(c.Value(0).AsString());
        mesmaConta = Trim(c.Value(1).AsString());
      }
      while (c.Next()) {
      }
    }
    // Leaves the whole handler, not just the reservation: without an options row, or with
    // USAINTEGRACAODOSWIN at "1", an insert also goes without the steps further down.
    if (!temOpcoes || integracao == "1") return;
    Variant codigo = PegarValorDelta(ADelta, "CODIGOPESSOA");
    if (!codigo.IsNull()) {
      try {
        // False means that there is no person group at all; an interval that overflowed still
        // gives true, and the handler goes on.
        if (!ReservarContas(ADelta, mesmaConta == "1")) return;
      } catch (const EAbort&) {
        // An abort passes unchanged; other errors are wrapped with a heading, and the original
        // text stays on the second line.
        throw;
      } catch (const std::exception& e) {
        throw Exception(KxTexto(Kxconsts::nCtbSContaNaoPodeApagarPlanoEspec) + "\n" + e.what());
      }
    }
  }

  if (AUpdateKind == TnUpdateKind::ukModify) {
    FUtilSPEDFIS0175->SetDelta(&ADelta);
    // The delta is lent for this one call. The pointer is taken back even when Atualizar throws,
    // so the module-wide object never keeps the address of a finished record.
    Finally soltar([&] { FUtilSPEDFIS0175->SetDelta(nullptr); });
    FUtilSPEDFIS0175->Atualizar();
  }

  int atual = PegarModuloAtual();
  if (atual == npmnFis || atual == npmnArq) {
    Variant c = PegarValorDelta(ADelta, "CODIGOPESSOA");
    Variant i = PegarValorDelta(ADelta, "INSCRFEDERAL");
    // -1 stands for a missing code. The update and the delete find their record by this code,
    // while the insert goes by the federal registration.
    double codigo = c.IsNull() ? -1 : static_cast<double>(c.AsInt64());
    std::string inscr = i.IsNull() ? "" : i.AsString();
    for (TnUtilPessoa* controle : {&ControlePessoa(), &ControlePessoaSPED()}) {
      switch (AUpdateKind) {
        case TnUpdateKind::ukModify: controle->AtualizarRegistro(codigo); break;
        case TnUpdateKind::ukInsert: controle->InserirRegisro(inscr); break;
        case TnUpdateKind::ukDelete: controle->ExcluirRegistro(codigo); break;
      }
    }
  }

  if (AUpdateKind == TnUpdateKind::ukDelete) return;
  Variant produtor = PegarValorDelta(ADelta, "PRODUTRURAL");
  bool produtorNovo = AUpdateKind == TnUpdateKind::ukInsert;
  // On a modify the producer counts as new only when INSCRPROD itself changed: editing just the
  // phone of a producer asks nothing, while filling in the registration does.
  if (!produtorNovo) {
    int k = ADelta.IndexOf("INSCRPROD");
    produtorNovo = k >= 0 && ADelta.Changed(k);
  }
  if (produtor.IsNull() || Trim(produtor.AsString()) != "1" || !produtorNovo) return;
  // The answer is the index of the button, so 0 is "Sim" and anything else leaves without the
  // copy.
  if (nMessageDlg("Deseja cadastrar este produtor rural automaticamente no módulo da folha de pagamento?", ntdConfirmacao,
                  {"Sim", "Não"}) != 0)
    return;
  // After the person is committed, in a transaction of its own: the copy never undoes the person.
  std::map<std::string, Variant> pessoa = Valores(ADelta);
  // The callback may run after this module is destroyed. The destructor sets the flag to false and
  // the weak pointer expires with its owner, so both are tested before this is used.
  std::weak_ptr<bool> vivo = FVivo;
  nDMConexao().AoConfirmar([this, vivo, pessoa] {
    auto v = vivo.lock();
    if (v && *v) CadastrarTerceiro(pessoa);
  });
}

// Gives the person one row in GRUPESSOACONTACTB for each group, inside the apply of the person. In
// each group the accounts are those of a related person when reuse applies, otherwise the highest
// in use plus one, and either kind must fit the interval of the group. Returns false only when
// there are no groups.
bool TnVevDMPessoa::ReservarContas(const TnChangeRecord& ADelta, bool AMesmaConta) {
  const int64_t codigo = PegarValorDelta(ADelta, "CODIGOPESSOA").AsInt64();
  const int tipo = PegarValorDelta(ADelta, "TIPOINSCR").AsInteger();
  const std::string inscr = PegarValorDelta(ADelta, "INSCRFEDERAL").AsString();

  // In group order on every engine: an overflow stops the walk, so which groups come first matters.
  auto maximos = ExecutarSQL(
      " select G.CODIGOGRUPESSOA, MAX(C.CONTACTBCLI) MAXCLI, MAX(C.CONTACTBFOR) MAXFOR from GRUPESSOA G left join "
      "GRUPESSOACONTACTB C on C.CODIGOGRUPESSOA = G.CODIGOGRUPESSOA group by G.CODIGOGRUPESSOA order by "
      "G.CODIGOGRUPESSOA ");
  Finally liberarMaximos([&] { DestruirSQL(maximos); });
  if (maximos->IsEmpty()) return false;
  auto intervalos = ExecutarSQLCDS(
      " select CODIGOGRUPESSOA, INTCONTACLIINI, INTCONTACLIFIM, INTCONTAFORINI, INTCONTAFORFIM from GRUPESSOA order by "
      "CODIGOGRUPESSOA ");
  // FindKey in the loop below searches by this index, so it must name the group column.
  intervalos->SetIndexFieldNames("CODIGOGRUPESSOA");

  // One read for every group: the first row of each, in INSCRFEDERAL order.
  std::map<int64_t, TContasExistentes> existentes;
  // Sharing needs the option on and a CPF (1) or CNPJ (2); the other kinds get accounts of their
  // own.
  bool reutilizar = AMesmaConta && (tipo == 1 || tipo == 2);
  if (reutilizar) {
    std::unique_ptr<TnSQLDataSet> mesmas;
    if (tipo == 2) {
      // The first ten characters of a formatted CNPJ are its root: "12.345.678/0001-90" gives
      // "12.345.678", which a branch "12.345.678/0002-71" has too.
      std::string raiz = inscr.substr(0, std::min<size_t>(10, inscr.size()));
      // A root holding the pattern's own characters finds nothing to share.
      if (raiz.find_first_of("%_") == std::string::npos)
        mesmas = ExecutarSQL(
            "select C.CODIGOGRUPESSOA, C.CONTACTBCLI, C.CONTACTBFOR from GRUPESSOACONTACTB C join PESSOA P on "
            "P.CODIGOPESSOA = C.CODIGOPESSOA where P.INSCRFEDERAL like :pRaiz order by C.CODIGOGRUPESSOA, "
            "P.INSCRFEDERAL, P.CODIGOPESSOA",
            {Variant(raiz + "%")});
    } else {
      mesmas = ExecutarSQL(
          "select C.CODIGOGRUPESSOA, C.CONTACTBCLI, C.CONTACTBFOR from GRUPESSOACONTACTB C join PESSOA P on "
          "P.CODIGOPESSOA = C.CODIGOPESSOA where P.INSCRFEDERAL = :pCPF order by C.CODIGOGRUPESSOA, P.CODIGOPESSOA",
          {Variant(inscr)});
    }
    if (mesmas) {
      Finally liberar([&] { DestruirSQL(mesmas); });
      for (mesmas->First(); !mesmas->Eof(); mesmas->Next()) {
        int64_t grupo = mesmas->FieldByName("CODIGOGRUPESSOA").AsLargeInt();
        // The rows come sorted by group, so the first one seen for a group wins and later ones are
        // skipped.
        if (existentes.count(grupo)) continue;
        existentes[grupo] = {mesmas->FieldByName("CONTACTBCLI").Value(), mesmas->FieldByName("CONTACTBFOR").Value()};
      }
    }
  }

  // Set anew for each person, as an overflow in an earlier one may have left it false.
  // ValidarIntervalo clears it, and the loop condition reads it.
  FInserirPessoaCtb = true;
  TRecordContaCtb rec;
  for (maximos->First(); !maximos->Eof() && FInserirPessoaCtb; maximos->Next()) {
    int64_t grupo = maximos->FieldByName("CODIGOGRUPESSOA").AsLargeInt();
    if (!intervalos->FindKey({Variant(static_cast<long long>(grupo))})) continue;
    const Variant& maxCli = maximos->FieldByName("MAXCLI").Value();
    const Variant& maxFor = maximos->FieldByName("MAXFOR").Value();
    // A group with no accounts yet has a null maximum from the left join, so it starts at 1; a
    // maximum of 1041 gives 1042.
    int64_t cli = (maxCli.IsNull() ? 0 : maxCli.AsInt64()) + 1;
    int64_t forn = (maxFor.IsNull() ? 0 : maxFor.AsInt64()) + 1;
    auto ex = existentes.find(grupo);
    // Both accounts are taken over together or not at all: a related person with only the client
    // account filled changes nothing here.
    if (ex != existentes.end() && !ex->second.Cliente.IsNull() && !ex->second.Fornecedor.IsNull()) {
      cli = ex->second.Cliente.AsInt64();
      forn = ex->second.Fornecedor.AsInt64();
    }
    rec.Limpar();
    rec.AIntCliIni = intervalos->FieldByName("INTCONTACLIINI").AsLargeInt();
    rec.AIntCliFim = intervalos->FieldByName("INTCONTACLIFIM").AsLargeInt();
    rec.AIntForIni = intervalos->FieldByName("INTCONTAFORINI").AsLargeInt();
    rec.AIntForFim = intervalos->FieldByName("INTCONTAFORFIM").AsLargeInt();
    rec.CodigoGrupoPessoa = grupo;
    rec.ContaClie = cli;
    rec.ContaFor = forn;
    // With an interval of 1000 to 1999 a first candidate of 1 falls outside, and a number inside
    // it is looked up instead. Reused accounts pass through the same test.
    if (cli < rec.AIntCliIni || cli > rec.AIntCliFim) rec.ContaClie = ValidarIntervaloContaCliente(rec);
    if (forn < rec.AIntForIni || forn > rec.AIntForFim) rec.ContaFor = ValidarIntervaloContaFornecedor(rec);
    // Tested after both checks, so client and supplier can each report an overflow, and before the
    // insert, so the filler number that an overflow returns is not stored.
    if (!FInserirPessoaCtb) break;
    ExecutarSQLDireto("insert into GRUPESSOACONTACTB (CODIGOGRUPESSOA, CODIGOPESSOA, CONTACTBCLI, CONTACTBFOR) values(" +
                      Numero(grupo) + ", " + Numero(codigo) + ", " + Numero(rec.ContaClie) + ", " + Numero(rec.ContaFor) +
                      ") ");
  }
  return true;
}

// PegarProximoCodigo is given the end of the interval before its start, the reverse of this
// method's own parameters; keep the order when changing the call.
int64_t TnVevDMPessoa::VerificarIntervaloContaClienteFornecedor(const std::string& ACampo, int64_t AGrupo,
                                                                int64_t AInicio, int64_t AFim) {
  return PegarProximoCodigo("GRUPESSOACONTACTB", ACampo, "CodigoGruPessoa = " + Numero(AGrupo), AFim, AInicio);
}

namespace {

// Common part of the client and supplier checks. AInserir is the module's FInserirPessoaCtb: on
// overflow it turns false and the result is a mere filler. For 1000 to 1999 with 2000 as the next
// number, the message appears and 1001 comes back, so callers must look at the flag before using
// the result.
int64_t ValidarIntervalo(TnVevDMPessoa& AModulo, bool& AInserir, const char* ACampo, const std::string& AInicioTexto,
                         int64_t AGrupo, int64_t AInicio, int64_t AFim) {
  int64_t proximo = AModulo.VerificarIntervaloContaClienteFornecedor(ACampo, AGrupo, AInicio, AFim);
  if (proximo >= AInicio && proximo <= AFim) return proximo;
  nMessageDlg(AInicioTexto + std::to_string(AGrupo) +
                  " estourou, e o cadastro na tabela GRUPESSOACONTACTB será Cancelado !\nAtenção: Verificar o Cadastro "
                  "GRUPESSOA !\nPróximo Valor: \"" +
                  std::to_string(proximo) + "\" Intervalo: \"" + std::to_string(AInicio) + " - " + std::to_string(AFim) +
                  "\"",
              ntdErro, {"OK"});
  AInserir = false;
  return AInicio + 1;
}

}  // namespace

int64_t TnVevDMPessoa::ValidarIntervaloContaCliente(TRecordContaCtb& ARecord) {
  return ValidarIntervalo(*this, FInserirPessoaCtb, "CONTACTBCLI",
                          "Os intervalos de numeração de Contas Contábeis para Cliente do Grupo Pessoa: ",
                          ARecord.CodigoGrupoPessoa, ARecord.AIntCliIni, ARecord.AIntCliFim);
}

int64_t TnVevDMPessoa::ValidarIntervaloContaFornecedor(TRecordContaCtb& ARecord) {
  return ValidarIntervalo(*this, FInserirPessoaCtb, "CONTACTBFOR",
                          "Os intervalos de numeração de contas Contábeis para Fornecedores do Grupo Pessoa:",
                          ARecord.CodigoGrupoPessoa, ARecord.AIntForIni, ARecord.AIntForFim);
}

// Copies a rural producer into the payroll register after the person has been committed. Errors
// therefore end in a message instead of being thrown: the person is already stored and stays so
// whatever happens here.
void TnVevDMPessoa::CadastrarTerceiro(const std::map<std::string, Variant>& APessoa) {
  auto texto = [&](const char* ANome) {
    Variant v = Valor(APessoa, ANome);
    return v.IsNull() ? Variant() : Variant(v.AsString());
  };
  // Unlike texto, which keeps a null as null, this turns a null into 0.
  auto inteiro = [&](const char* ANome) {
    Variant v = Valor(APessoa, ANome);
    return Variant(static_cast<long long>(v.IsNull() ? 0 : v.AsInt64()));
  };
  try {
    TnDMPtr<TnDMClientDataSet> terceiro = CriarDMNovo<TnDMClientDataSet>("TnFpaDMTerceiro");
    // A failure while releasing the module is swallowed, so that it neither hides an error already
    // under way nor turns a finished copy into a failed one.
    Finally liberar([&] {
      try {
        LiberarDM(terceiro);
      } catch (...) {
      }
    });
    TnProgressoGuard progresso = CriarProgresso(this);
    progresso->ConfigurarProgressoTotal(1, "Cadastrando o produtor rural na folha de pagamento");
    TnClientDataSet& ds = terceiro->nClientDataSet();
    const Variant cpf = texto("INSCRFEDERAL");
    const Variant inscrProd = texto("INSCRPROD");
    // Only the rows of this CPF are read.
    if (!ds.Active()) terceiro->FetchRegistros(ValorParaSQL("t_t.CPFTERC", cpf, "=", true));
    // The key holds the CPF and the producer registration, in the order FindKey gets them. The
    // same CPF under another registration is therefore appended as a row of its own.
    ds.SetIndexFieldNames("CPFTERC;INSCRPROD");
    if (ds.FindKey({cpf, inscrProd}))
      ds.Edit();
    else
      ds.Append();
    auto definir = [&](const char* ACampo, const Variant& AValor) { ds.FieldByName(ACampo).SetValue(AValor); };
    definir("NOMETERC", texto("NOMEPESSOA"));
    definir("DATANASC", Valor(APessoa, "DATANASC"));
    definir("CPFTERC", cpf);
    definir("LOGRADTERC", texto("LOGRADPESSOA"));
    definir("ENDERTERC", texto("ENDERECOPESSOA"));
    definir("NUMEROENDER", texto("NUMENDERPESSOA"));
    definir("COMPLENDER", texto("COMPLENDERPESSOA"));
    definir("BAIRROTERC", texto("BAIRROENDERPESSOA"));
    definir("SIGLAESTADO", texto("SIGLAESTADO"));
    definir("CODIGOMUNIC", inteiro("CODIGOMUNIC"));
    definir("DDDFONE", inteiro("DDDFONE"));
    definir("NUMEROFONE", inteiro("NUMEROFONE"));
    definir("CEPTERC", texto("CEPENDERPESSOA"));
    definir("PRODUTRURAL", texto("PRODUTRURAL"));
    definir("INSCRPROD", inscrProd);
    definir("ENDERELETR", texto("EMAIL"));
    // No field of the person feeds the values from here on, so they are constants.
    definir("CODIGOCARGO", Variant(0));
    definir("ESTADOCIVIL", Variant(0));
    definir("GRAUINSTR", Variant(0));
    definir("NACIONALIDADE", Variant(0));
    definir("EMITIRCARNE", Variant("0"));
    definir("CATEGORIA", Variant("0"));
    definir("SALCARNE", Variant(0));
    definir("MULTVINCTERC", Variant("0"));
    definir("FORMACALCULOIRRF", Variant(1));
    ds.Post();
    progresso->IncProgressoTotal();
    {
      TTransacao t;
      // An edit that changed nothing has no delta to apply. Any rejected record throws before the
      // Commit, with the reconcile text when there is one.
      if (ds.ChangeCount() > 0 && terceiro->ApplyUpdates(0) != 0)
        throw Exception(terceiro->ReconcileErros().empty() ? "Erro ao gravar o terceiro." : Trim(terceiro->ReconcileErros()));
      t.Commit();
    }
    AtualizarDM("TnFpaDMTerceiro");
  } catch (const EAbort&) {
  } catch (const std::exception& e) {
    nMessageDlg(std::string("O produtor rural não foi cadastrado no módulo da folha de pagamento: ") + e.what(), ntdErro,
                {"OK"});
  }
}

// Makes the reservation that the apply skips for imported persons, by running the batch process
// for the single code just imported. It acts only for this kind of import, in the npmnCtb module,
// with an import item as sender.
void TnVevDMPessoa::DepoisImportar(TnComponent* ASender) {
  TnDMClientDataSet::DepoisImportar(ASender);
  auto* item = dynamic_cast<TnItemImportacao*>(ASender);
  if (!EhImportacaoMirtal() || PegarModuloAtual() != npmnCtb || !item) return;
  const std::string chave = Trim(item->Chave);
  if (chave.empty()) return;
  const std::string prefixo = "Erro ao gerar as reservas de contas: ";
  // Eighteen digits fit a 64-bit integer whatever they are, while some numbers of nineteen do not.
  // "000123" passes; "12A" raises the error below.
  bool numero = chave.size() <= 18;
  for (char c : chave) numero = numero && c >= '0' && c <= '9';
  if (!numero) throw Exception(prefixo + "a chave \"" + chave + "\" do item importado não é um código de pessoa.");
  const char* classe = "TnCtbDPGerarGruPessoaContaCtb";
  try {
    // Registered before the module is created, so the "Imp" instance is destroyed on each way out,
    // errors included.
    Finally liberar([&] { DestruirDM(classe, "Imp"); });
    auto* processo = dynamic_cast<TnDMPowerParam*>(CriarDM(classe, nullptr, "Imp"));
    if (!processo) throw Exception(std::string("O módulo ") + classe + " não é um processo.");
    processo->npqPowerParam().SetValor("pTipoProcesso", "1");
    processo->npqPowerParam().SetValor("pValidarDecricao", "0");
    processo->npqPowerParam().SetValor("pCodigoGruPessoa", "0");
    processo->npqPowerParam().SetValor("pCodigoPessoa", chave);
    // Must be accepted before the process runs; if the property is missing, the import item fails
    // here instead of starting the process without it.
    if (!processo->DefinirPropriedadePublicada("IgnoraPerguntas", Variant(true)))
      throw Exception(std::string("O módulo ") + classe + " não tem a propriedade IgnoraPerguntas.");
    processo->ExecutarProcesso();
  } catch (const EAbort&) {
    throw;
  } catch (const std::exception& e) {
    throw Exception(prefixo + e.what());
  }
}
