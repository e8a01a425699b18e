#include "common/servicos/SocioHistorico.h"

#include "common/core/Exceptions.h"
#include "common/db/SqlServices.h"
#include "common/db/nDMConexao.h"
#include "common/kernel/Dialogs.h"
#include "common/text/Formatacao.h"
#include "common/text/TextUtil.h"

namespace fw {

TDateTime TSocioHistoricoControle::RetornarDataInicialAlteracao() {
  std::string texto;
  if (!nInputQuery("Histórico do Sócio Responsável",
                   "Informe a data inicial da responsabilidade do novo sócio (dd/mm/aaaa):", texto))
    return TDateTime();
  texto = Trim(texto);
  if (texto.empty()) return TDateTime();
  TDateTime d;
  if (!TryParseDateText(texto, d)) throw Exception("Data inicial inválida: \"" + texto + "\". Informe a data como dd/mm/aaaa.");
  return d.DateOf();
}

bool TSocioHistoricoControle::ValidarDataInicialAlteracao() {
  std::string texto = "Confirma a alteração do sócio responsável pela empresa a partir de " + DateToStr(FDataInicial) + "?";
  return nMessageDlg(texto, ntdConfirmacao, {"Sim", "Não"}) == 0;
}

void TSocioHistoricoControle::GravarHistoricoSocio() {
  std::string cond = "CODIGOEMPRESA = " + ValorParaSQL(Variant(FCodigoEmpresa)) + " AND CODIGOSOCIO = " +
                     ValorParaSQL(Variant(FCodigoSocio)) + " AND DATAHISTORICO = " +
                     ValorParaSQL(Variant::DateValue(FDataInicial));
  TTransacao t;
  if (!PegarTemRegistro("EMPRESAHISTORICOSOC", "CODIGOSOCIO", cond))
    ExecutarSQLDireto("INSERT INTO EMPRESAHISTORICOSOC (CODIGOEMPRESA, CODIGOSOCIO, DATAHISTORICO) VALUES (:E, :S, :D)",
                      {Variant(FCodigoEmpresa), Variant(FCodigoSocio), Variant::DateValue(FDataInicial)});
  t.Commit();
}

}  // namespace fw
