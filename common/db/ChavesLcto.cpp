#include "common/db/ChavesLcto.h"

#include <mutex>
#include <set>

#include "common/core/Exceptions.h"
#include "common/db/SqlServices.h"
#include "common/db/SqlText.h"
#include "common/db/nDMConexao.h"

namespace fw {
namespace {

struct TGeradorDinamico {
  const char* Base;
  const char* Tabela;
  const char* Coluna;
  bool Fiscal;
};

constexpr TGeradorDinamico kGeradores[] = {
    {"DYN_GENCHAVELCTOCTB", "LCTOCTB", "CHAVELCTOCTB", false},
    {"DYN_GENCHAVELCTOFISENT", "LCTOFISENT", "CHAVELCTOFISENT", true},
    {"DYN_GENCHAVELCTOFISSAI", "LCTOFISSAI", "CHAVELCTOFISSAI", true},
};

const TGeradorDinamico& Gerador(std::string_view ABase) {
  for (const auto& g : kGeradores)
    if (db::SameText(g.Base, db::Trim(ABase))) return g;
  throw Exception("Gerador dinâmico desconhecido: \"" + db::Trim(ABase) + "\".");
}

// Generators known to exist, by database and name: one catalogue look-up per generator and process.
struct TConhecidos {
  std::mutex Mutex;
  std::set<std::string> Nomes;
};
TConhecidos& Conhecidos() {
  static TConhecidos c;
  return c;
}

std::string ChaveCache(TnDMConexao& AConexao, const std::string& ANome) {
  const auto& p = AConexao.Connection().Params();
  return std::to_string(p.Kind) + "|" + p.Database + "|" + p.ConnInfo + "|" + ANome;
}

bool Existe(TnDMConexao& AConexao, const std::string& ANome) {
  auto st = AConexao.Prepare(AConexao.Dialeto().SequenceExistsSql());
  st->BindAll({Variant(AConexao.Dialeto().CatalogName(ANome))});
  auto cur = st->Open();
  bool existe = cur->Next();
  while (cur->Next()) {
  }
  return existe;
}

void Criar(TnDMConexao& AConexao, std::string_view ATabela, std::string_view AColuna, const std::string& ANome) {
  // The largest key as the caller sees it, its own uncommitted rows included.
  Variant maior = PegarValorCampo(AConexao, ATabela, "MAX(" + std::string(AColuna) + ")", "");
  int64_t inicio = (maior.IsNull() ? 0 : maior.AsInt64()) + 1;
  std::unique_ptr<TnDMConexao> propria;
  TnDMConexao* con = &AConexao;
  if (AConexao.InTransaction()) {
    propria = TnDMConexao::Abrir(AConexao.Connection().Params());
    con = propria.get();
  }
  try {
    TTransacao t(*con);
    // START WITH counts differently across Firebird versions (the first value is the start or the
    // one after it): starting one above the largest key is safe under both readings.
    con->ExecuteDirect(con->Dialeto().CreateSequenceSql(ANome) + " START WITH " + std::to_string(inicio));
    t.Commit();
  } catch (const EDatabaseError&) {
    if (Existe(*con, ANome)) return;  // created by another session meanwhile
    throw;
  }
}

}  // namespace

std::string NomeGeneratorDinamico(std::string_view ABase, int AEmpresa) {
  const TGeradorDinamico& g = Gerador(ABase);
  if (AEmpresa < 1) throw Exception("Código de empresa inválido para o gerador " + std::string(g.Base) + ": " +
                                    std::to_string(AEmpresa) + ".");
  return std::string(g.Base) + "_" + std::to_string(AEmpresa);
}

namespace {

int64_t ProximoValor(TnDMConexao& AConexao, const std::string& nome, std::string_view ATabela, std::string_view AColuna) {
  std::string chave = ChaveCache(AConexao, nome);
  auto& c = Conhecidos();
  bool conhecido;
  {
    std::lock_guard lock(c.Mutex);
    conhecido = c.Nomes.count(chave) > 0;
  }
  if (!conhecido) {
    if (!Existe(AConexao, nome)) Criar(AConexao, ATabela, AColuna, nome);
    std::lock_guard lock(c.Mutex);
    c.Nomes.insert(chave);
  }
  try {
    return PegarValorGenerator(AConexao, nome);
  } catch (const EDatabaseError&) {
    // A database recreated under the same name: look the generator up again next time.
    std::lock_guard lock(c.Mutex);
    c.Nomes.erase(chave);
    throw;
  }
}

}  // namespace

int64_t ProximoValorGeneratorDinamico(TnDMConexao& AConexao, std::string_view ABase, int AEmpresa) {
  const TGeradorDinamico& g = Gerador(ABase);
  return ProximoValor(AConexao, NomeGeneratorDinamico(g.Base, AEmpresa), g.Tabela, g.Coluna);
}

int64_t ProximoValorGeneratorTabela(TnDMConexao& AConexao, std::string_view AGenerator, std::string_view ATabela,
                                    std::string_view AColuna) {
  for (std::string_view n : {AGenerator, ATabela, AColuna})
    if (!db::IsIdentifier(n)) throw EUsageError("Nome inválido para o gerador: \"" + std::string(n) + "\"");
  return ProximoValor(AConexao, db::UpperAscii(AGenerator), ATabela, AColuna);
}

int64_t ProximaChaveLctoCtb(TnDMConexao& AConexao, int AEmpresa) {
  return ProximoValorGeneratorDinamico(AConexao, "DYN_GENCHAVELCTOCTB", AEmpresa);
}

int64_t ProximaChaveLctoCtb(int AEmpresa) { return ProximaChaveLctoCtb(nDMConexao(), AEmpresa); }

int64_t ProximaChaveLctoFis(TnDMConexao& AConexao, int AEmpresa, std::string_view ASequencia) {
  for (const auto& g : kGeradores)
    if (g.Fiscal && db::SameText(g.Base, db::Trim(ASequencia)))
      return ProximoValorGeneratorDinamico(AConexao, g.Base, AEmpresa);
  throw Exception("Sequência de lançamento fiscal desconhecida: \"" + db::Trim(ASequencia) +
                  "\" (use DYN_GENCHAVELCTOFISENT ou DYN_GENCHAVELCTOFISSAI).");
}

int64_t ProximaChaveLctoFis(int AEmpresa, std::string_view ASequencia) {
  return ProximaChaveLctoFis(nDMConexao(), AEmpresa, ASequencia);
}

bool GeneratorExiste(TnDMConexao& AConexao, std::string_view ANome) {
  std::string nome = db::Trim(ANome);
  return db::IsIdentifier(nome) && Existe(AConexao, nome);
}

Variant ProximoValorSequencia(TnDMConexao& AConexao, std::string_view ANomeSequence,
                              const std::function<bool(std::string_view ACampo, Variant& AValor)>& ACampo) {
  std::string nome = db::Trim(ANomeSequence);
  auto semSequencia = [&](const std::string& AGerador) {
    throw Exception("A sequência " + AGerador + " não existe no banco de dados.");
  };
  size_t abre = nome.find('(');
  if (abre == std::string::npos) {
    if (!GeneratorExiste(AConexao, nome)) semSequencia(nome);
    return Variant(static_cast<long long>(PegarValorGenerator(AConexao, nome)));
  }
  std::string base = db::Trim(std::string_view(nome).substr(0, abre));
  if (nome.back() != ')' || !db::IsIdentifier(base))
    throw Exception("Sequência inválida: \"" + nome + "\" (use GERADOR ou GERADOR(CAMPO)).");
  std::string campo = db::Trim(std::string_view(nome).substr(abre + 1, nome.size() - abre - 2));
  Variant valor;
  if (!ACampo(campo, valor)) throw Exception("A sequência " + nome + " usa o campo " + campo + ", que o registro não tem.");
  if (valor.IsNull()) return Variant();
  // Only a whole number completes the generator's name.
  if (valor.Kind() != TVarKind::Integer)
    throw Exception("A sequência " + nome + " precisa de um valor inteiro no campo " + campo + ".");
  int64_t n = valor.AsInt64();
  for (const auto& g : kGeradores)
    if (db::SameText(g.Base, base)) {
      if (n < 1 || n > INT32_MAX) throw Exception("Código inválido para a sequência " + nome + ": " + std::to_string(n) + ".");
      return Variant(static_cast<long long>(ProximoValorGeneratorDinamico(AConexao, g.Base, static_cast<int>(n))));
    }
  std::string gerador = base + "_" + std::to_string(n);
  if (!GeneratorExiste(AConexao, gerador)) semSequencia(gerador);
  return Variant(static_cast<long long>(PegarValorGenerator(AConexao, gerador)));
}

}  // namespace fw
