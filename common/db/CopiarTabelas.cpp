#include "common/db/CopiarTabelas.h"

#include <algorithm>
#include <fstream>
#include <set>

#include "common/core/Exceptions.h"
#include "common/db/SqlServices.h"
#include "common/db/SqlText.h"
#include "common/db/nDMConexao.h"

namespace fw {

namespace {

std::string Maiusculo(std::string_view A) { return db::UpperAscii(db::Trim(A)); }

std::vector<std::string> ListaCampos(std::string_view ALista) {
  std::vector<std::string> r;
  for (const auto& c : db::SplitTopLevel(ALista, ','))
    if (!db::Trim(c).empty()) r.push_back(Maiusculo(c));
  return r;
}

std::string Juntar(const std::vector<std::string>& AItens, std::string_view ASep) {
  std::string r;
  for (const auto& i : AItens) r += (r.empty() ? "" : std::string(ASep)) + i;
  return r;
}

// The literal kind of a root column, from its catalogue type.
TFieldType TipoDoCampo(const std::string& ATipoSql) {
  std::string t = db::UpperAscii(ATipoSql);
  if (t.find("INT") != std::string::npos) return TFieldType::ftLargeint;
  if (t.rfind("NUMERIC", 0) == 0 || t.rfind("DECIMAL", 0) == 0) return TFieldType::ftFMTBcd;
  if (t == "DATE") return TFieldType::ftDate;
  if (t.rfind("TIMESTAMP", 0) == 0) return TFieldType::ftDateTime;
  if (t.find("CHAR") != std::string::npos || t == "TEXT") return TFieldType::ftString;
  return TFieldType::ftUnknown;
}

// A filter field's values as the statements write them.
struct TValor {
  bool Definido = false;
  bool Igual = false;  // the new value is the old one
  std::string Antigo, Novo;
};

enum class TModo { Mover, Manter, Deletar };

TValor ValorDe(const std::vector<TnCopiarTabelas::TFiltro>& AFiltros, const std::string& ACampo) {
  TValor v;
  for (const auto& f : AFiltros) {
    if (f.Campo != ACampo) continue;
    TFieldType tipo = TipoDoCampo(f.TipoSql);
    v.Definido = true;
    v.Antigo = ValorParaSQL(f.Antigo, tipo);
    v.Novo = ValorParaSQL(f.Novo, tipo);
    v.Igual = v.Antigo == v.Novo;
  }
  return v;
}

}  // namespace

// The tree as one run sees it: per table, the relations that carry moved columns, which columns
// move, which of them others refer to, and the write order (parents first).
struct TnCopiarTabelas::TPlano {
  struct TMapa {
    std::string Campo;
    std::string Filtro;  // the root key field whose value the column carries
  };
  struct TRel {
    std::string Nome;  // foreign key, or "" for key fields
    std::string Pai;
    std::vector<TMapa> Pares;
  };
  struct TTab {
    TnEntidadeCopia* Ent = nullptr;
    const TnTabelaCatalogo* Cat = nullptr;
    std::vector<TRel> Rels;
    std::set<std::string> Movidas;
    std::set<std::string> Referidas;
    std::vector<const TnChaveEstrangeira*> AutoRefs;  // self-references carrying moved columns
    std::vector<std::string> Nulas;                   // per self-reference, the column inserted empty
    std::vector<std::string> Chave;                   // primary key, else the first unique index
    int Nivel = 0;
    using TRelacao = TRel;
    bool Copiada() const {
      for (const auto& c : Movidas)
        if (Referidas.count(c)) return true;
      return false;
    }
  };
  std::vector<TTab> Tabelas;  // write order
};

namespace {

// Writes the statements of one table for one run.
class TGerador {
 public:
  TGerador(const db::TDialect& ADialeto, std::function<TValor(const std::string&)> AValor)
      : FD(ADialeto), FValor(std::move(AValor)) {}

  std::string Q(std::string_view ANome) const { return FD.QuoteIdent(ANome); }
  std::string Q(std::string_view AAlias, std::string_view ANome) const {
    return AAlias.empty() ? Q(ANome) : std::string(AAlias) + "." + Q(ANome);
  }
  TValor Valor(const std::string& AFiltro) const { return FValor(AFiltro); }

  template <class TRel>
  std::string Cond(const TRel& ARel, std::string_view AAlias, bool ANovo) const {
    std::vector<std::string> termos;
    for (const auto& p : ARel.Pares) {
      TValor v = Valor(p.Filtro);
      if (!v.Definido) continue;
      termos.push_back(Q(AAlias, p.Campo) + " = " + (ANovo ? v.Novo : v.Antigo));
    }
    return "(" + Juntar(termos, " AND ") + ")";
  }
  template <class TRel>
  std::string Ou(const std::vector<const TRel*>& ARels, std::string_view AAlias, bool ANovo) const {
    std::vector<std::string> r;
    for (const auto* rel : ARels) {
      std::string c = Cond(*rel, AAlias, ANovo);
      if (std::find(r.begin(), r.end(), c) == r.end()) r.push_back(c);
    }
    return r.size() == 1 ? r.front() : "(" + Juntar(r, " OR ") + ")";
  }

 private:
  const db::TDialect& FD;
  std::function<TValor(const std::string&)> FValor;
};

}  // namespace

TnCopiarTabelas::TnCopiarTabelas(TnDMConexao* AConexao) : FConexao(AConexao) {}
TnCopiarTabelas::~TnCopiarTabelas() = default;

TnDMConexao& TnCopiarTabelas::Conexao() const { return FConexao ? *FConexao : nDMConexao(); }

const TnCatalogo& TnCopiarTabelas::Catalogo() {
  if (!FCatalogo) FCatalogo = std::make_unique<TnCatalogo>(TnCatalogo::Ler(Conexao()));
  return *FCatalogo;
}

int TnCopiarTabelas::IndiceEntidade(std::string_view ATabela) const {
  std::string t = Maiusculo(ATabela);
  for (size_t i = 0; i < FEntidades.size(); ++i)
    if (FEntidades[i]->Tabela() == t) return static_cast<int>(i);
  return -1;
}

// --- the tree -----------------------------------------------------------------------------------

void TnCopiarTabelas::AddEntityByTable(std::string_view ATabela, bool AMesclar, std::string_view, std::string_view) {
  if (AMesclar) throw EUsageError("O copiador de tabelas não faz mesclagens");
  if (!FRaiz.empty()) throw EUsageError("O copiador já tem a tabela raiz " + FRaiz);
  const TnTabelaCatalogo& t = Catalogo().ChecarTabela(ATabela);
  if (t.ChavePrimaria.empty()) throw Exception("A tabela " + t.Nome + " não tem chave primária");
  FRaiz = t.Nome;
  FCamposRaiz = t.ChavePrimaria;
  auto raiz = std::make_unique<TnEntidadeCopia>(t.Nome, false);
  raiz->CamposChave = FCamposRaiz;
  raiz->Opcao = false;
  FEntidades.push_back(std::move(raiz));
  ExpandirArvore();
  Planejar();  // a plan that cannot run is refused now
}

void TnCopiarTabelas::ExpandirArvore() {
  const TnCatalogo& cat = Catalogo();
  // Moved columns per table, as far as the tree knows them.
  std::map<std::string, std::set<std::string>> movidas;
  auto porChave = [&](const TnEntidadeCopia& AE) { return !AE.Opcao || AE.Relacoes.empty(); };
  for (const auto& e : FEntidades)
    if (porChave(*e)) movidas[e->Tabela()].insert(e->CamposChave.begin(), e->CamposChave.end());
  bool mudou = true;
  while (mudou) {
    mudou = false;
    for (const auto& k : cat.ChavesEstrangeiras()) {
      if (std::find(FExcluidas.begin(), FExcluidas.end(), k.Tabela) != FExcluidas.end()) continue;
      if (IndiceEntidade(k.TabelaReferida) < 0) continue;
      const auto& pai = movidas[k.TabelaReferida];
      bool algum = false;
      for (const auto& pc : k.CamposReferidos) algum = algum || pai.count(pc) > 0;
      if (!algum) continue;
      int i = IndiceEntidade(k.Tabela);
      if (i < 0) {
        auto e = std::make_unique<TnEntidadeCopia>(k.Tabela, false);
        if (const auto* t = cat.Tabela(k.Tabela)) e->CamposChave = t->ChavePrimaria;
        FEntidades.push_back(std::move(e));
        i = static_cast<int>(FEntidades.size()) - 1;
        mudou = true;
      }
      TnEntidadeCopia& e = *FEntidades[static_cast<size_t>(i)];
      if (e.Adicionada() || (!e.Opcao && e.Tabela() != FRaiz)) continue;
      auto rel = std::find_if(e.Relacoes.begin(), e.Relacoes.end(), [&](const TnRelacaoCopia& r) { return r.Nome == k.Nome; });
      if (rel == e.Relacoes.end()) {
        TnRelacaoCopia r{k.Nome, k.TabelaReferida, {}};
        for (size_t p = 0; p < k.Campos.size(); ++p) r.Pares.push_back({k.Campos[p], k.CamposReferidos[p], false});
        e.Relacoes.push_back(std::move(r));
        rel = std::prev(e.Relacoes.end());
        mudou = true;
      }
      auto& mov = movidas[k.Tabela];
      for (auto& p : rel->Pares) {
        if (!pai.count(p.CampoReferido)) continue;
        p.Flag = true;
        mudou = mov.insert(p.Campo).second || mudou;
      }
    }
  }
}

TnEntidadeCopia& TnCopiarTabelas::AddEntity(std::string_view ATabela, std::string_view ACamposChave) {
  if (FRaiz.empty()) throw EUsageError("AddEntity antes da tabela raiz (AddEntityByTable)");
  const TnTabelaCatalogo& t = Catalogo().ChecarTabela(ATabela);
  if (IndiceEntidade(t.Nome) >= 0) throw EUsageError("A tabela " + t.Nome + " já está no plano de cópia");
  auto campos = ListaCampos(ACamposChave);
  if (campos.empty() || campos.size() > FCamposRaiz.size())
    throw EUsageError("A tabela " + t.Nome + " precisa de 1 a " + std::to_string(FCamposRaiz.size()) +
                      " campos chave para a cópia");
  for (const auto& c : campos) Catalogo().ChecarCampo(t.Nome, c);
  auto e = std::make_unique<TnEntidadeCopia>(t.Nome, true);
  e->CamposChave = campos;
  e->Opcao = false;
  FEntidades.push_back(std::move(e));
  TnEntidadeCopia& r = *FEntidades.back();
  FExcluidas.erase(std::remove(FExcluidas.begin(), FExcluidas.end(), t.Nome), FExcluidas.end());
  ExpandirArvore();
  return r;
}

void TnCopiarTabelas::DeleteEntity(std::string_view ATabela) {
  std::string t = Maiusculo(ATabela);
  if (t == FRaiz) throw EUsageError("A tabela raiz não pode sair do plano de cópia");
  if (std::find(FExcluidas.begin(), FExcluidas.end(), t) == FExcluidas.end()) FExcluidas.push_back(t);
  std::set<std::string> fora{t};
  bool mudou = true;
  while (mudou) {
    mudou = false;
    for (auto it = FEntidades.begin(); it != FEntidades.end();) {
      TnEntidadeCopia& e = **it;
      if (fora.count(e.Tabela())) {
        it = FEntidades.erase(it);
        mudou = true;
        continue;
      }
      auto antes = e.Relacoes.size();
      std::erase_if(e.Relacoes, [&](const TnRelacaoCopia& r) { return fora.count(r.TabelaReferida) > 0; });
      // A table that followed only what left goes with it.
      if (antes > 0 && e.Relacoes.empty() && e.Opcao && !e.Adicionada() && e.Tabela() != FRaiz) {
        fora.insert(e.Tabela());
        mudou = true;
      }
      ++it;
    }
  }
}

TnEntidadeCopia* TnCopiarTabelas::ProcurarEntity(std::string_view ATabela) {
  int i = IndiceEntidade(ATabela);
  return i < 0 ? nullptr : FEntidades[static_cast<size_t>(i)].get();
}

TnCopiarTabelas::TPlano TnCopiarTabelas::Planejar() {
  if (FRaiz.empty()) throw EUsageError("O copiador não tem tabela raiz (AddEntityByTable)");
  const TnCatalogo& cat = Catalogo();
  std::map<std::string, size_t> indice;
  for (size_t i = 0; i < FEntidades.size(); ++i) indice[FEntidades[i]->Tabela()] = i;
  auto porChave = [&](const TnEntidadeCopia& AE) { return !AE.Opcao || AE.Relacoes.empty(); };

  // Which root key field each column carries, followed through the relations to a fixed point.
  std::vector<std::map<std::string, std::string>> filtro(FEntidades.size());
  for (size_t i = 0; i < FEntidades.size(); ++i) {
    const auto& e = *FEntidades[i];
    if (!porChave(e)) continue;
    if (e.CamposChave.empty() || e.CamposChave.size() > FCamposRaiz.size())
      throw EUsageError("A tabela " + e.Tabela() + " precisa de 1 a " + std::to_string(FCamposRaiz.size()) +
                        " campos chave para a cópia");
    for (size_t k = 0; k < e.CamposChave.size(); ++k) {
      std::string c = Maiusculo(e.CamposChave[k]);
      cat.ChecarCampo(e.Tabela(), c);
      filtro[i][c] = FCamposRaiz[k];
    }
  }
  for (bool mudou = true; mudou;) {
    mudou = false;
    for (size_t i = 0; i < FEntidades.size(); ++i) {
      const auto& e = *FEntidades[i];
      if (porChave(e) && i != 0) continue;
      for (const auto& r : e.Relacoes) {
        auto pai = indice.find(r.TabelaReferida);
        if (pai == indice.end()) continue;
        for (const auto& p : r.Pares) {
          auto f = filtro[pai->second].find(p.CampoReferido);
          if (f == filtro[pai->second].end() || filtro[i].count(p.Campo)) continue;
          filtro[i][p.Campo] = f->second;
          mudou = true;
        }
      }
    }
  }

  std::vector<TPlano::TTab> tabs(FEntidades.size());
  for (size_t i = 0; i < FEntidades.size(); ++i) {
    auto& t = tabs[i];
    t.Ent = FEntidades[i].get();
    t.Cat = &cat.ChecarTabela(t.Ent->Tabela());
    t.Chave = t.Cat->ChavePrimaria;
    if (t.Chave.empty() && !t.Cat->IndicesUnicos.empty()) t.Chave = t.Cat->IndicesUnicos.front().Campos;
    if (porChave(*t.Ent)) {
      TPlano::TRel r{"", "", {}};
      for (size_t k = 0; k < t.Ent->CamposChave.size(); ++k)
        r.Pares.push_back({Maiusculo(t.Ent->CamposChave[k]), FCamposRaiz[k]});
      t.Rels.push_back(std::move(r));
    }
    // The root follows its own self-references besides its key.
    if (!porChave(*t.Ent) || i == 0) {
      for (const auto& rel : t.Ent->Relacoes) {
        auto pai = indice.find(rel.TabelaReferida);
        if (pai == indice.end()) continue;
        TPlano::TRel r{rel.Nome, rel.TabelaReferida, {}};
        for (const auto& p : rel.Pares) {
          auto f = filtro[pai->second].find(p.CampoReferido);
          if (f != filtro[pai->second].end()) r.Pares.push_back({p.Campo, f->second});
        }
        auto mesma = [&](const TPlano::TRel& AOutra) {
          if (AOutra.Pares.size() != r.Pares.size()) return false;
          for (size_t k = 0; k < r.Pares.size(); ++k)
            if (AOutra.Pares[k].Campo != r.Pares[k].Campo || AOutra.Pares[k].Filtro != r.Pares[k].Filtro) return false;
          return true;
        };
        if (!r.Pares.empty() && std::none_of(t.Rels.begin(), t.Rels.end(), mesma)) t.Rels.push_back(std::move(r));
      }
    }
    for (const auto& r : t.Rels)
      for (const auto& p : r.Pares) t.Movidas.insert(p.Campo);
  }

  // Write order from the catalogue's references between tables of the tree (parents first).
  std::vector<std::set<size_t>> filhos(tabs.size());
  std::vector<int> grau(tabs.size(), 0);
  for (size_t i = 0; i < tabs.size(); ++i) {
    for (const auto* k : cat.ChavesDe(tabs[i].Ent->Tabela())) {
      auto pai = indice.find(k->TabelaReferida);
      if (pai == indice.end()) continue;
      auto& p = tabs[pai->second];
      bool movida = false;
      for (const auto& pc : k->CamposReferidos)
        if (p.Movidas.count(pc)) {
          movida = true;
          p.Referidas.insert(pc);
        }
      if (!movida) continue;
      if (pai->second == i) {
        tabs[i].AutoRefs.push_back(k);
      } else if (filhos[pai->second].insert(i).second) {
        ++grau[i];
      }
    }
  }
  std::vector<size_t> ordem;
  std::vector<bool> feito(tabs.size(), false);
  while (ordem.size() < tabs.size()) {
    size_t proximo = tabs.size();
    for (size_t i = 0; i < tabs.size() && proximo == tabs.size(); ++i)
      if (!feito[i] && grau[i] == 0) proximo = i;
    if (proximo == tabs.size()) {
      std::vector<std::string> ciclo;
      for (size_t i = 0; i < tabs.size(); ++i)
        if (!feito[i]) ciclo.push_back(tabs[i].Ent->Tabela());
      throw Exception("As tabelas " + Juntar(ciclo, ", ") +
                      " referem-se umas às outras em ciclo: o plano de cópia não pode ser montado");
    }
    feito[proximo] = true;
    ordem.push_back(proximo);
    for (size_t f : filhos[proximo]) {
      --grau[f];
      tabs[f].Nivel = std::max(tabs[f].Nivel, tabs[proximo].Nivel + 1);
    }
  }

  TPlano plano;
  for (size_t i : ordem) {
    auto& t = tabs[i];
    if (t.Copiada()) {
      for (const auto& u : t.Cat->IndicesUnicos) {
        bool tem = false;
        for (const auto& c : u.Campos) tem = tem || t.Movidas.count(c) > 0;
        if (!tem)
          throw Exception("A tabela " + t.Ent->Tabela() + " tem o índice único " + u.Nome +
                          " sem a coluna movida: o plano de cópia não pode ser montado");
      }
    }
    for (const auto* k : t.AutoRefs) {
      // One column of the self-reference goes in empty and is set once every new row is there;
      // a column that does not move is preferred.
      std::string escolhida;
      for (int passo = 0; passo < 2 && escolhida.empty(); ++passo)
        for (const auto& c : k->Campos) {
          const auto* campo = t.Cat->Campo(c);
          bool naChave = std::find(t.Chave.begin(), t.Chave.end(), c) != t.Chave.end();
          if (!campo || campo->Obrigatorio || naChave) continue;
          if (passo == 0 && t.Movidas.count(c)) continue;
          escolhida = c;
          break;
        }
      if (escolhida.empty() || t.Chave.empty())
        throw Exception("A tabela " + t.Ent->Tabela() + " refere-se a si mesma por " + k->Nome +
                        " sem coluna que aceite nulo: o plano de cópia não pode ser montado");
      t.Nulas.push_back(escolhida);
    }
    plano.Tabelas.push_back(std::move(t));
  }
  return plano;
}

// --- each run -------------------------------------------------------------------------------------

void TnCopiarTabelas::Clear() { FFiltros.clear(); }

const TnCopiarTabelas::TFiltro* TnCopiarTabelas::Filtro(std::string_view ACampo) const {
  for (const auto& f : FFiltros)
    if (db::SameText(f.Campo, db::Trim(ACampo))) return &f;
  return nullptr;
}

void TnCopiarTabelas::SetarValorFiltro(std::string_view ACampo, const Variant& AAntigo, const Variant& ANovo) {
  std::string campo = Maiusculo(ACampo);
  if (std::find(FCamposRaiz.begin(), FCamposRaiz.end(), campo) == FCamposRaiz.end())
    throw EUsageError("O campo " + std::string(ACampo) + " não é chave da tabela " + FRaiz);
  if (AAntigo.IsNull() || ANovo.IsNull())
    throw Exception("O valor do campo " + campo + " não pode ser vazio na cópia");
  TFiltro f{campo, AAntigo, ANovo, Catalogo().ChecarCampo(FRaiz, campo).TipoSql};
  // Converted now, so a value of the wrong kind is refused before anything runs.
  ValorParaSQL(AAntigo, TipoDoCampo(f.TipoSql));
  ValorParaSQL(ANovo, TipoDoCampo(f.TipoSql));
  std::erase_if(FFiltros, [&](const TFiltro& AF) { return AF.Campo == campo; });
  FFiltros.push_back(std::move(f));
}

Variant TnCopiarTabelas::PegarValorFiltro(std::string_view ACampo) const {
  const TFiltro* f = Filtro(ACampo);
  return f ? f->Novo : Variant();
}

Variant TnCopiarTabelas::PegarValor(std::string_view ACampo, const Variant& AValor) const {
  const TFiltro* f = Filtro(ACampo);
  if (!f || AValor.IsNull()) return AValor;
  TFieldType tipo = TipoDoCampo(f->TipoSql);
  return ValorParaSQL(AValor, tipo) == ValorParaSQL(f->Antigo, tipo) ? f->Novo : AValor;
}

namespace {

// One table of a run: which relations act, which columns change, and its statements per phase.
struct TExec {
  const TnCopiarTabelas* Dono = nullptr;
  bool Preparada = false;
  bool Ignorar = false;
  bool Copiar = false;
  std::vector<std::string> Fase1, Fase2, Fase4;  // inserts (and what follows them), updates, deletes
  std::string Contagem;  // the rows it touches
  std::string Leitura;   // their export
};

}  // namespace

namespace {

template <class TTab>
class TMontagem {
 public:
  TMontagem(const TGerador& AG, const TTab& AT, TModo AModo) : G(AG), T(AT), Modo(AModo) {}

  void Montar(TExec& AE) {
    using TRel = typename TTab::TRelacao;
    for (const auto& r : T.Rels) {
      bool definido = false, muda = false;
      for (const auto& p : r.Pares) {
        TValor v = G.Valor(p.Filtro);
        definido = definido || v.Definido;
        if (v.Definido && !v.Igual) {
          muda = true;
          Mudam.insert(p.Campo);
        }
      }
      if (Modo == TModo::Deletar ? definido : muda) Ativas.push_back(&r);
    }
    if (Ativas.empty()) {
      AE.Ignorar = true;
      return;
    }
    std::string pt = W(G.Ou(Ativas, "", false), AE);
    if (AE.Ignorar) return;
    AE.Contagem = "SELECT COUNT(*) FROM " + G.Q(T.Ent->Tabela()) + " WHERE " + pt;
    AE.Leitura = "SELECT * FROM " + G.Q(T.Ent->Tabela()) + " WHERE " + pt + T.Ent->Ordem;
    const std::string tab = G.Q(T.Ent->Tabela());

    if (Modo == TModo::Deletar) {
      for (const auto& n : T.Nulas) AE.Fase4.push_back("UPDATE " + tab + " SET " + G.Q(n) + " = NULL WHERE " + pt);
      AE.Fase4.push_back("DELETE FROM " + tab + " WHERE " + pt);
      return;
    }

    // The columns whose change makes a new row: those others refer to (move), or those of a unique
    // index (keep origin, where the old rows stay).
    std::set<std::string> chave;
    if (Modo == TModo::Mover) {
      chave = T.Referidas;
    } else {
      for (const auto& u : T.Cat->IndicesUnicos) chave.insert(u.Campos.begin(), u.Campos.end());
      if (chave.empty())
        for (const auto& c : T.Cat->Campos) chave.insert(c.Nome);
    }
    std::vector<const TRel*> relChave;
    for (const auto* r : Ativas)
      for (const auto& p : r->Pares)
        if (Mudam.count(p.Campo) && chave.count(p.Campo) && !G.Valor(p.Filtro).Igual) {
          relChave.push_back(r);
          break;
        }

    if (relChave.empty()) {
      // Copied rows would keep every key of their old ones.
      if (Modo == TModo::Manter)
        throw Exception("A tabela " + T.Ent->Tabela() + " tem o índice único " + T.Cat->IndicesUnicos.front().Nome +
                        " sem a coluna movida: o plano de cópia não pode ser montado");
      std::vector<std::string> sets;
      for (const auto& c : Mudam) sets.push_back(G.Q(c) + " = " + Expr(c, ""));
      AE.Fase2.push_back("UPDATE " + tab + " SET " + Juntar(sets, ", ") + " WHERE " + pt);
      return;
    }

    AE.Copiar = true;
    // Every new row must differ from its old one in each unique index.
    for (const auto& u : T.Cat->IndicesUnicos)
      for (const auto* r : relChave) {
        bool tem = false;
        for (const auto& p : r->Pares)
          tem = tem || (std::find(u.Campos.begin(), u.Campos.end(), p.Campo) != u.Campos.end() &&
                        !G.Valor(p.Filtro).Igual && G.Valor(p.Filtro).Definido);
        if (!tem)
          throw Exception("A tabela " + T.Ent->Tabela() + " tem o índice único " + u.Nome +
                          " sem a coluna movida: o plano de cópia não pode ser montado");
      }
    std::string pkBase = G.Ou(relChave, "", false);
    std::string pk = W(pkBase, AE);
    std::vector<std::string> cols, exprs;
    for (const auto& c : T.Cat->Campos) {
      cols.push_back(G.Q(c.Nome));
      if (std::find(T.Nulas.begin(), T.Nulas.end(), c.Nome) != T.Nulas.end())
        exprs.push_back("CAST(NULL AS " + c.TipoSql + ")");
      else
        exprs.push_back(Expr(c.Nome, ""));
    }
    AE.Fase1.push_back("INSERT INTO " + tab + " (" + Juntar(cols, ", ") + ") SELECT " + Juntar(exprs, ", ") +
                       " FROM " + tab + " WHERE " + pk + T.Ent->Ordem);
    // The self-references of the new rows, set from their old rows.
    if (!T.Nulas.empty()) {
      std::string novos = W(G.Ou(relChave, "", true), AE);
      std::vector<std::string> par;
      for (const auto& k : T.Chave) par.push_back("O." + G.Q(k) + " = " + Inversa(k, tab));
      for (const auto& n : T.Nulas)
        AE.Fase1.push_back("UPDATE " + tab + " SET " + G.Q(n) + " = (SELECT " + Expr(n, "O") + " FROM " + tab +
                           " O WHERE " + Juntar(par, " AND ") + ") WHERE " + novos);
    }
    if (Modo == TModo::Manter) return;
    // Rows that change only columns nobody refers to stay where they are.
    std::vector<std::string> sets;
    std::vector<const TRel*> relLocal;
    for (const auto& c : Mudam) {
      if (chave.count(c)) continue;
      sets.push_back(G.Q(c) + " = " + Expr(c, ""));
      for (const auto* r : Ativas)
        for (const auto& p : r->Pares)
          if (p.Campo == c && std::find(relLocal.begin(), relLocal.end(), r) == relLocal.end()) relLocal.push_back(r);
    }
    if (!sets.empty())
      AE.Fase1.push_back("UPDATE " + tab + " SET " + Juntar(sets, ", ") + " WHERE " +
                         W(G.Ou(relLocal, "", false) + " AND CASE WHEN " + pkBase + " THEN 0 ELSE 1 END = 1", AE));
    for (const auto& n : T.Nulas) AE.Fase4.push_back("UPDATE " + tab + " SET " + G.Q(n) + " = NULL WHERE " + pk);
    AE.Fase4.push_back("DELETE FROM " + tab + " WHERE " + pk);
  }

 private:
  std::string W(std::string ABase, TExec& AE) {
    bool ignorar = false;
    if (T.Ent->OnGerarWhere) T.Ent->OnGerarWhere(*T.Ent, ABase, ignorar);
    if (ignorar) AE.Ignorar = true;
    return ABase;
  }

  // The value a row's column takes: the new value where one of its relations matches the row.
  std::string Expr(const std::string& ACampo, std::string_view AAlias) {
    std::vector<std::pair<std::string, std::string>> casos;
    for (const auto* r : Ativas)
      for (const auto& p : r->Pares) {
        TValor v = G.Valor(p.Filtro);
        if (p.Campo != ACampo || !v.Definido || v.Igual) continue;
        casos.emplace_back(G.Cond(*r, AAlias, false), v.Novo);
      }
    if (casos.empty()) return G.Q(AAlias, ACampo);
    // With one relation acting, every row read matches it.
    if (Ativas.size() == 1) return casos.front().second;
    std::string e = "CASE";
    for (const auto& [c, v] : casos) e += " WHEN " + c + " THEN " + v;
    return e + " ELSE " + G.Q(AAlias, ACampo) + " END";
  }

  // The old value of a new row's key column, for pairing it with its old row.
  std::string Inversa(const std::string& ACampo, const std::string& ATabela) {
    std::string col = ATabela + "." + G.Q(ACampo);
    std::vector<std::string> casos;
    for (const auto* r : Ativas)
      for (const auto& p : r->Pares) {
        TValor v = G.Valor(p.Filtro);
        if (p.Campo != ACampo || !v.Definido || v.Igual) continue;
        std::string caso = " WHEN " + col + " = " + v.Novo + " THEN " + v.Antigo;
        if (std::find(casos.begin(), casos.end(), caso) == casos.end()) casos.push_back(caso);
      }
    if (casos.empty()) return col;
    return "CASE" + Juntar(casos, "") + " ELSE " + col + " END";
  }

  const TGerador& G;
  const TTab& T;
  TModo Modo;
  std::vector<const typename TTab::TRelacao*> Ativas;
  std::set<std::string> Mudam;
};

}  // namespace

void TnCopiarTabelas::Executar(bool ASomenteDeletar, bool AManterOrigem, bool) {
  if (FRaiz.empty()) throw EUsageError("O copiador não tem tabela raiz (AddEntityByTable)");
  if (FFiltros.empty()) throw Exception("Nenhum valor de filtro informado para a cópia de " + FRaiz);
  TPlano plano = Planejar();
  TModo modo = ASomenteDeletar ? TModo::Deletar : AManterOrigem ? TModo::Manter : TModo::Mover;
  TnDMConexao& con = Conexao();
  TGerador g(con.Dialeto(), [this](const std::string& AFiltro) { return ValorDe(Filtros(), AFiltro); });
  FComandos.clear();
  auto rodar = [&](const std::string& ASql) {
    FComandos.push_back(ASql);
    ExecutarSQLDireto(con, ASql);
  };

  TTransacao transacao(con);
  if (FTrocaCodigo && modo != TModo::Deletar) {
    std::vector<std::string> termos;
    for (const auto& f : FFiltros)
      termos.push_back(g.Q(f.Campo) + " = " + ValorParaSQL(f.Novo, TipoDoCampo(f.TipoSql)));
    std::string sql = "SELECT COUNT(*) FROM " + g.Q(FRaiz) + " WHERE " + Juntar(termos, " AND ");
    FComandos.push_back(sql);
    TnSQLCursor c(con, sql);
    if (c.Next() && c.Value(0).AsInt64() > 0)
      throw Exception("O código destino já existe na tabela " + FRaiz + ": a troca não pode ser feita");
  }
  if (OnAntesExecutar) OnAntesExecutar(*this);

  std::vector<TExec> ex(plano.Tabelas.size());
  auto preparar = [&](size_t i) -> TExec& {
    TExec& e = ex[i];
    if (e.Preparada) return e;
    e.Preparada = true;
    if (OnAntesCopiarTabela) OnAntesCopiarTabela(*this, *plano.Tabelas[i].Ent);
    TMontagem<TPlano::TTab>(g, plano.Tabelas[i], modo).Montar(e);
    return e;
  };
  if (modo != TModo::Deletar) {
    for (size_t i = 0; i < ex.size(); ++i) {
      TExec& e = preparar(i);
      if (!e.Ignorar && e.Copiar)
        for (const auto& s : e.Fase1) rodar(s);
    }
    for (size_t i = 0; i < ex.size(); ++i) {
      TExec& e = preparar(i);
      if (!e.Ignorar)
        for (const auto& s : e.Fase2) rodar(s);
    }
  } else {
    for (size_t i = 0; i < ex.size(); ++i) preparar(i);
  }
  if (OnDepoisExecutar) OnDepoisExecutar(*this);
  for (size_t i = ex.size(); i-- > 0;) {
    TExec& e = ex[i];
    if (!e.Ignorar)
      for (const auto& s : e.Fase4) rodar(s);
  }
  transacao.Commit();
}

// --- plan, counts and export ------------------------------------------------------------------------

std::vector<std::pair<std::string, int64_t>> TnCopiarTabelas::Contagens() {
  if (FFiltros.empty()) throw Exception("Nenhum valor de filtro informado para a cópia de " + FRaiz);
  TPlano plano = Planejar();
  TnDMConexao& con = Conexao();
  TGerador g(con.Dialeto(), [this](const std::string& AFiltro) { return ValorDe(Filtros(), AFiltro); });
  std::vector<std::pair<std::string, int64_t>> r;
  for (const auto& t : plano.Tabelas) {
    TExec e;
    TMontagem<TPlano::TTab>(g, t, TModo::Mover).Montar(e);
    if (e.Ignorar || e.Contagem.empty()) continue;
    TnSQLCursor c(con, e.Contagem);
    r.emplace_back(t.Ent->Tabela(), c.Next() ? c.Value(0).AsInt64() : 0);
  }
  return r;
}

std::string TnCopiarTabelas::DisplayCount(bool ASomenteComRegistros) {
  std::string r;
  int64_t total = 0;
  for (const auto& [t, n] : Contagens()) {
    total += n;
    if (ASomenteComRegistros && n == 0) continue;
    r += t + ": " + std::to_string(n) + "\n";
  }
  return r + "Total: " + std::to_string(total) + "\n";
}

std::string TnCopiarTabelas::AsDisplayText() {
  TPlano plano = Planejar();
  std::string r = "Raiz: " + FRaiz + " (" + Juntar(FCamposRaiz, ", ") + ")\n";
  for (const auto& t : plano.Tabelas) {
    std::string linha = std::string(2 * static_cast<size_t>(t.Nivel), ' ') + t.Ent->Tabela() + ": " +
                        (t.Copiada() ? "copiar e excluir" : "atualizar");
    for (const auto& rel : t.Rels) {
      std::vector<std::string> pares;
      for (const auto& p : rel.Pares) pares.push_back(p.Campo + "=" + p.Filtro);
      linha += "; " + (rel.Nome.empty() ? std::string("chave") : rel.Nome + " -> " + rel.Pai) + " (" +
               Juntar(pares, ", ") + ")";
    }
    for (size_t k = 0; k < t.AutoRefs.size(); ++k)
      linha += "; auto-referência " + t.AutoRefs[k]->Nome + " (" + t.Nulas[k] + " inserido vazio)";
    if (!t.Ent->Ordem.empty()) linha += ";" + t.Ent->Ordem;
    r += linha + "\n";
  }
  if (!FExcluidas.empty()) r += "Fora da árvore: " + Juntar(FExcluidas, ", ") + "\n";
  return r;
}

std::string TnCopiarTabelas::AsDisplayTextComandos() {
  TPlano plano = Planejar();
  TGerador g(Conexao().Dialeto(), [](const std::string& AFiltro) {
    return TValor{true, false, ":ANTIGO_" + AFiltro, ":NOVO_" + AFiltro};
  });
  std::vector<TExec> ex(plano.Tabelas.size());
  for (size_t i = 0; i < ex.size(); ++i) TMontagem<TPlano::TTab>(g, plano.Tabelas[i], TModo::Mover).Montar(ex[i]);
  std::string r;
  for (const auto& e : ex)
    if (!e.Ignorar)
      for (const auto& s : e.Fase1) r += s + ";\n";
  for (const auto& e : ex)
    if (!e.Ignorar)
      for (const auto& s : e.Fase2) r += s + ";\n";
  for (size_t i = ex.size(); i-- > 0;)
    if (!ex[i].Ignorar)
      for (const auto& s : ex[i].Fase4) r += s + ";\n";
  return r;
}

namespace {

std::string CampoExportado(const Variant& AValor) {
  if (AValor.IsNull()) return "";
  std::string s = AValor.Kind() == TVarKind::Blob ? "<blob " + std::to_string(AValor.BlobBytes().size()) + " bytes>"
                                                  : AValor.AsString();
  if (s.find_first_of(";\"\r\n") == std::string::npos) return s;
  std::string q = "\"";
  for (char c : s) q += c == '"' ? std::string("\"\"") : std::string(1, c);
  return q + "\"";
}

}  // namespace

void TnCopiarTabelas::ExportarDados(const std::string& APasta) {
  if (FFiltros.empty()) throw Exception("Nenhum valor de filtro informado para a cópia de " + FRaiz);
  TPlano plano = Planejar();
  TnDMConexao& con = Conexao();
  TGerador g(con.Dialeto(), [this](const std::string& AFiltro) { return ValorDe(Filtros(), AFiltro); });
  for (const auto& t : plano.Tabelas) {
    TExec e;
    TMontagem<TPlano::TTab>(g, t, TModo::Mover).Montar(e);
    if (e.Ignorar || e.Leitura.empty()) continue;
    TnSQLCursor c(con, e.Leitura);
    if (!c.Next()) continue;  // a table with nothing to move gets no file
    std::string caminho = APasta + "/" + t.Ent->Tabela() + ".txt";
    std::ofstream out(caminho, std::ios::binary | std::ios::trunc);
    if (!out) throw Exception("Não foi possível gravar o arquivo " + caminho);
    std::vector<std::string> cab;
    for (const auto& col : c.Columns()) cab.push_back(db::UpperAscii(col.Name));
    out << Juntar(cab, ";") << "\r\n";
    do {
      std::string linha;
      for (size_t k = 0; k < c.Columns().size(); ++k) linha += (k ? ";" : "") + CampoExportado(c.Value(k));
      out << linha << "\r\n";
    } while (c.Next());
    if (!out) throw Exception("Não foi possível gravar o arquivo " + caminho);
  }
}

}  // namespace fw
