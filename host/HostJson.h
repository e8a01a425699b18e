#pragma once
// The JSON that open and run print: typed values, fields with their states, datasets with their
// rows, the questions asked and the calls the stand-ins recorded.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/data/ClientDataSet.h"
#include "common/kernel/Chamadas.h"
#include "common/kernel/DataModule.h"
#include "common/kernel/Dialogs.h"

namespace host {

using json = nlohmann::ordered_json;

// A blob fetched on demand and not read yet (rows listed through a cursor that does not fetch): its
// value is unknown, which is not Null; it shows as kBlobNaoLido.
constexpr const char* kBlobNaoLido = "<blob não lido>";
bool BlobNaoLido(const fw::TnField& AField);
// Values keep their types: numbers, exact decimals as strings ("1234.50"), ISO dates, Null as null.
json ValorJson(const fw::TnField& AField);
// Each field: name, class, label, size, required, visible, readOnly, enabled, editMask and its value
// list ([{caption, value}]).
json CamposJson(const fw::TnClientDataSet& ADataSet);
// The rows the dataset shows (its index, filter and master link), without moving its cursor.
json LinhasVisiveisJson(const fw::TnClientDataSet& ADataSet);
// {name, module, state, recNo, fields, rows}.
json DataSetJson(const std::string& ANome, const std::string& AModulo, const fw::TnClientDataSet& ADataSet);
// The rows the dataset shows as text: its visible fields' display texts joined by " | ", a line each,
// after a header of their names.
std::vector<std::string> LinhasVisiveisTexto(const fw::TnClientDataSet& ADataSet);
// [{text, kind, buttons, answer, box}]; kind by name ("ntdConfirmacao"), box by name ("mensagem",
// "arquivo"...), and for a box also its title and value.
json PerguntasJson(const std::vector<fw::TnPergunta>& APerguntas);
// "Pergunta: TEXT -> ANSWER" (a box: "Caixa: TEXT -> VALUE"), a line each, on stdout.
void ImprimirPerguntas(const std::vector<fw::TnPergunta>& APerguntas);
// [{module, call, data}].
json ChamadasJson(const std::vector<fw::TnChamadaRegistrada>& AChamadas);

// The rights trees shown on the forms of these modules: [{module, selected, focused, nodes: [{index,
// name, hash, caption, value, text, kind, module, level, parent}]}]; a level node has name "" and value 0.
json ArvoresDireitosJson(const std::vector<const fw::TnDataModule*>& AModulos);
// The same as text: the module, then a line per node, indented by level.
std::vector<std::string> ArvoresDireitosTexto(const std::vector<const fw::TnDataModule*>& AModulos);

}  // namespace host
