/*
 * Adds several branches to one company in a single run: the panel collects the company and a text
 * of CNPJs, and Executar turns the text into rows of ESTAB. The list is checked in full before the
 * first insert, so a bad item stops the run with nothing written. The inserts then share one
 * transaction, and the branch modules are refreshed after it commits.
 */
#include "host/suite/nVevDPCadastrarEstabEmLoteNorvalt_U.h"

#include <set>
#include <string>
#include <vector>

#include "common/core/Exceptions.h"
#include "common/db/SqlServices.h"
#include "common/db/nDMConexao.h"
#include "common/kernel/ModuleManager.h"
#include "common/text/InscrFederal.h"
#include "common/text/TextUtil.h"

using namespace fw;

FW_IMPLEMENT_CLASS(TnVevDPCadastrarEstabEmLoteNorvalt)

namespace {

// Splits at semicolons, commas and line breaks, trims the pieces and drops empty ones: "A; B;;C"
// gives A, B and C.
std::vector<std::string> DividirLista(const std::string& ATexto) {
  std::vector<std::string> r;
  std::string cur;
  auto fim = [&] {
    if (std::string item = Trim(cur); !item.empty()) r.push_back(std::move(item));
    cur.clear();
  };
  for (char c : ATexto) {
    if (c == ';' || c == '\n' || c == ',') fim();
    else cur += c;
  }
  // The last item has no separator after it, so it is closed here; without this call a single CNPJ
  // would be lost.
  fim();
  return r;
}

}  // namespace

void TnVevDPCadastrarEstabEmLoteNorvalt::DataModuleCreate() {
  TnDMPowerParam::DataModuleCreate();
  auto& p = npqPowerParam();
  p.Caption = "Cadastro de Estabelecimentos em Lote";
  auto& empresa = p.Add("pCodigoEmpresa", "Empresa", nppInteiro);
  empresa.Requerido = true;
  empresa.Dicionario = "CODIGOEMPRESA";
  auto& inscr = p.Add("pInscrFederal", "CNPJ das filiais");
  inscr.Requerido = true;
  inscr.TipoControle = ntcMemo;
  inscr.Hint = "Um CNPJ por linha, ou separados por \";\"";
  // The run opens its own transaction on the database.
  SetNaoCriarTrans(true);
}

void TnVevDPCadastrarEstabEmLoteNorvalt::Executar() {
  TnDMPowerParam::Executar();
  long long empresa = ParamItem("pCodigoEmpresa").AsInteger();
  if (!PegarTemRegistro("EMPRESA", "CODIGOEMPRESA", "CODIGOEMPRESA = " + ValorParaSQL(Variant(empresa))))
    throw EnParam("pCodigoEmpresa", "Empresa " + std::to_string(empresa) + " não cadastrada.");

  std::set<std::string> existentes;
  {
    // Stored and typed numbers go through the same formatter, so they are compared in one form.
    TnSQLCursor c(nDMConexao(), "SELECT INSCRFEDERAL FROM ESTAB WHERE CODIGOEMPRESA = :E AND INSCRFEDERAL IS NOT NULL",
                  {Variant(empresa)});
    while (c.Next()) existentes.insert(FormatarInscrFederal(ntiCNPJ, c.Value(0).AsString()));
  }
  std::vector<std::string> novos;
  for (const auto& item : DividirLista(Param("pInscrFederal"))) {
    if (!ValidarCNPJ(item)) throw EnParam("pInscrFederal", "CNPJ inválido: " + item + ".");
    std::string cnpj = FormatarInscrFederal(ntiCNPJ, item);
    // The insertion also records the new number, so a CNPJ repeated within the list is caught as
    // well as one already in the table.
    if (!existentes.insert(cnpj).second)
      throw EnParam("pInscrFederal", "CNPJ " + cnpj + " já cadastrado na empresa " + std::to_string(empresa) + ".");
    novos.push_back(cnpj);
  }
  // A text of separators alone, such as ";;", is not empty but gives no items.
  if (novos.empty()) throw EnParam("pInscrFederal", "Informe ao menos um CNPJ.");
  int proximo = static_cast<int>(PegarProximoCodigo("ESTAB", "CODIGOESTAB", "CODIGOEMPRESA = " + ValorParaSQL(Variant(empresa)),
                                                    32767, 1));
  // Codes run on from proximo without gaps, so the last one is proximo + count - 1. From 32766,
  // two branches end at 32767 and pass, while three would need 32768 and are refused.
  if (proximo + static_cast<int>(novos.size()) - 1 > 32767)
    throw EnParam("pInscrFederal", "Não há códigos de estabelecimento livres para " + std::to_string(novos.size()) + " filiais.");

  {
    TTransacao transacao;
    int codigo = proximo;
    for (const auto& cnpj : novos) {
      ExecutarSQLDireto("INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB, INSCRFEDERAL, DATAENCERATIV) "
                        "VALUES (:E, :C, :N, :I, :D)",
                        {Variant(empresa), Variant(codigo), Variant("Filial " + std::to_string(codigo)), Variant(cnpj),
                         Variant::DateValue(EncodeDate(2100, 12, 31))});
      ++codigo;
    }
    transacao.Commit();
  }
  MsgTree(ntMsgInformacao, std::to_string(novos.size()) + " estabelecimento(s) cadastrado(s) na empresa " +
                               std::to_string(empresa) + ".");
  // Runs after the commit, so the reloaded modules can see the new rows.
  AtualizarDM("TnVevDMEstab");
  AtualizarDM("TnVevDCEstab");
}

static TnUnitRegistrar gRegistro{&TnVevDPCadastrarEstabEmLoteNorvalt::ClassType()};
