#include "common/db/ConsultasArmazenadas.h"

#include <cctype>
#include <optional>
#include <unordered_map>

#include "common/core/Exceptions.h"
#include "common/db/SqlText.h"

namespace fw {
namespace {

std::string SemComentarios(const std::string& ATexto) {
  std::string r;
  size_t pos = 0;
  while (pos < ATexto.size()) {
    size_t fim = ATexto.find('\n', pos);
    if (fim == std::string::npos) fim = ATexto.size();
    std::string linha = ATexto.substr(pos, fim - pos);
    std::string aparada = db::Trim(linha);
    if (!aparada.empty() && aparada.rfind("--", 0) != 0) r += linha + "\n";
    pos = fim + 1;
  }
  return db::Trim(r);
}

// Name (upper case) -> SQL, built once.
const std::unordered_map<std::string, std::string>& Consultas() {
  static const auto mapa = [] {
    std::unordered_map<std::string, std::string> m;
    for (const auto& a : ArquivosConsultas()) m.emplace(db::UpperAscii(a.Nome), SemComentarios(a.Texto));
    return m;
  }();
  return mapa;
}

}  // namespace

const std::string* ConsultaArmazenada(std::string_view ANome) {
  const auto& m = Consultas();
  auto it = m.find(db::UpperAscii(db::Trim(ANome)));
  return it == m.end() ? nullptr : &it->second;
}

bool PareceNomeConsulta(std::string_view ATexto) {
  std::string t = db::Trim(ATexto);
  if (t.empty()) return false;
  for (unsigned char c : t)
    if (!std::isalnum(c) && c != '_') return false;
  return true;
}

std::string TextoSQL(std::string_view ASqlOuNome) {
  if (!PareceNomeConsulta(ASqlOuNome)) return std::string(ASqlOuNome);
  if (const std::string* sql = ConsultaArmazenada(ASqlOuNome)) return *sql;
  throw Exception("Consulta armazenada \"" + db::Trim(ASqlOuNome) + "\" não encontrada.");
}

std::unique_ptr<TnSQLDataSet> ExecutarSQL(std::string_view ASql, const VariantArray& AValues, bool, bool,
                                          int APacketRecords, std::string_view AIndexFieldNames,
                                          TnDMConexao* AConexao, bool ATransacaoLeitura) {
  if (APacketRecords == 0 || APacketRecords < -1)
    throw EUsageError("Quantidade de registros por pacote inválida: " + std::to_string(APacketRecords));
  TnDMConexao& con = AConexao ? *AConexao : nDMConexao();
  auto ds = std::make_unique<TnSQLDataSet>(con, TextoSQL(ASql));
  ds->SetIndexFieldNames(std::string(AIndexFieldNames));
  ds->SetParams(AValues);
  std::optional<TTransacao> leitura;
  if (ATransacaoLeitura && !con.InTransaction()) leitura.emplace(con, true);
  ds->Open();
  if (leitura) leitura->Commit();
  return ds;
}

}  // namespace fw
