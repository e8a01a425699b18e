/*
 * Helpers for the code-change tools, working on a table copier that the caller owns.
 * MontarFiltroModulosAviso produces the module list that GerarWhereAviso turns into a condition or
 * into an order to skip the table. GravarPlano and CriarBotaoExportar do nothing outside
 * internal-use mode.
 */
#include "cadrix/maintenance/nUtilTrocaCodigo_U.h"

#include <fstream>

#include "common/core/Exceptions.h"
#include "common/db/CopiarTabelas.h"
#include "common/kernel/Dialogs.h"
#include "common/kernel/Environment.h"
#include "common/kernel/Forms.h"
#include "common/kernel/PerModulo.h"
#include "common/kernel/PowerParam.h"
#include "common/kernel/UtilAviso.h"

namespace troca_codigo {

std::string MontarFiltroModulosAviso(bool AEstab) {
  // PegarNomeCampos takes no module argument, so the loop selects each one through the global; the
  // destructor restores it even when a call throws.
  struct TRestaurar {
    int Anterior = fw::FnPerModuloAtualManual;
    ~TRestaurar() { fw::FnPerModuloAtualManual = Anterior; }
  } restaurar;
  std::string filtro;
  for (int id = 0; id < fw::TnPerModuloCount; ++id) {
    fw::FnPerModuloAtualManual = id;
    std::string c1, c2, c3, c4;
    fw::UtilAviso().PegarNomeCampos(c1, c2, c3, c4);
    bool entra = AEstab ? (c1 == "CODIGOESTAB" || c2 == "CODIGOESTAB") : c1 == "CODIGOEMPRESA";
    // Ids count from 0 and the stored codes from 1: if ids 0 and 2 qualify, the result is "1,3".
    if (entra) filtro += (filtro.empty() ? "" : ",") + std::to_string(id + 1);
  }
  return filtro;
}

void GerarWhereAviso(const std::string& AFiltro, std::string& AWhere, bool& AIgnorar) {
  // An empty list would make "in()", which no engine takes: no module, no notice moves.
  if (AFiltro.empty()) {
    AIgnorar = true;
    return;
  }
  // The text opens with " and", so AWhere must already hold a condition.
  AWhere += " and CODIGOMODULO in(" + AFiltro + ")";
}

void GravarPlano(const std::string& AClasse, fw::TnCopiarTabelas& ACopiador) {
  if (!fw::EhModoUsoInterno()) return;
  std::ofstream out(AClasse + ".txt", std::ios::binary | std::ios::trunc);
  if (out) out << ACopiador.AsDisplayText() << "\r\n\r\n" << ACopiador.AsDisplayTextComandos();
}

void CriarBotaoExportar(fw::TnDMPowerParam& AModulo, fw::TnForm* AForm, fw::TnCopiarTabelas& ACopiador,
                        std::function<void()> ASetarValores) {
  if (!fw::EhModoUsoInterno()) return;
  auto* form = dynamic_cast<fw::TnFrmVisual*>(AForm);
  if (!form) return;
  // The handler runs long after this function returns: AModulo and ACopiador are held by reference
  // and must outlive the button, while ASetarValores is copied.
  form->CriarToolButton("Exportar", "Exportar (EhUsoInterno)", 35,
                        [&AModulo, &ACopiador, ASetarValores] {
                          std::string pasta = fw::SelecionarDiretorio("", "", true);
                          if (pasta.empty()) return;
                          // The panel's values are the parameters' already; keep the call's place.
                          AModulo.npqPowerParam().DisplayParamsSave();
                          // Cleared before the values are set, so that a second export does not
                          // build on the first.
                          ACopiador.Clear();
                          ASetarValores();
                          std::string caminho = pasta + "/_Count.txt";
                          std::ofstream out(caminho, std::ios::binary | std::ios::trunc);
                          if (!out) throw fw::Exception("Não foi possível gravar o arquivo " + caminho);
                          out << ACopiador.DisplayCount(true);
                          // Closed by hand because the last buffered bytes are written here; the
                          // destructor would hide a failure that the next test can still report.
                          out.close();
                          if (!out) throw fw::Exception("Não foi possível gravar o arquivo " + caminho);
                          ACopiador.ExportarDados(pasta);
                        },
                        "Ctrl+E");
}

}  // namespace troca_codigo
