#pragma once
// What the company and branch code changes share: the notice filter, the internal-use plan file and
// the export of what a run would touch.
#include <functional>
#include <string>

namespace fw {
class TnCopiarTabelas;
class TnDMPowerParam;
class TnEntidadeCopia;
class TnForm;
}  // namespace fw

namespace troca_codigo {

// The notice module codes (product-module id + 1) whose notice utility names CODIGOEMPRESA first
// (AEstab false) or CODIGOESTAB first or second (AEstab true), joined by ",". The manual current
// module is put back as it was on every path.
std::string MontarFiltroModulosAviso(bool AEstab);

// " and CODIGOMODULO in(...)" after the copier's where text; with no module, the notices stay out.
void GerarWhereAviso(const std::string& AFiltro, std::string& AWhere, bool& AIgnorar);

// In internal-use mode: the plan, CR LF CR LF and the second plan text, in "CLASS.txt" (a diagnostic:
// a file that cannot be written stops nothing).
void GravarPlano(const std::string& AClasse, fw::TnCopiarTabelas& ACopiador);

// In internal-use mode, the tool button "Exportar": asks for a folder and, when one is chosen, sets
// the copier's values with ASetarValores and writes "_Count.txt" and the rows there.
void CriarBotaoExportar(fw::TnDMPowerParam& AModulo, fw::TnForm* AForm, fw::TnCopiarTabelas& ACopiador,
                        std::function<void()> ASetarValores);

}  // namespace troca_codigo
