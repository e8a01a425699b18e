#pragma once
// The table copier: moves or deletes every row that carries a key value, over the tree of tables
// that refer to a root table. The tree comes from the catalogue's foreign keys, followed from the
// root recursively: a column paired with a moved column moves too (several in one table if so).
// Each run writes one statement per table and phase, so the count of statements does not grow
// with the rows:
//   move: parents first, INSERT ... SELECT under the new code for the tables others refer to (a
//         self-reference inserted empty, then set from the old rows); one UPDATE for the tables
//         nobody refers to; the after-run event; children first, DELETE of the old rows (their
//         self-references cleared first);
//   keep origin: the INSERTs only;
//   delete only: children first, the DELETEs.
// One run is one transaction: the caller's when one is open, else one of its own, and the
// handlers run inside it. Values reach the statements as literals of the root column's type
// (ValorParaSQL); names come from the catalogue and are quoted.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/core/Variant.h"
#include "common/db/Catalogo.h"

namespace fw {

class TnDMConexao;
class TnCopiarTabelas;

// One column of a relation and the parent's column it refers to. The flag tells whether the pair
// carries a moved value (set when the tree is built).
struct TnParCampos {
  std::string Campo;
  std::string CampoReferido;
  bool Flag = false;
};

// A foreign key through which an entity's rows follow a parent of the tree.
struct TnRelacaoCopia {
  std::string Nome;
  std::string TabelaReferida;
  std::vector<TnParCampos> Pares;
};

class TnEntidadeCopia {
 public:
  TnEntidadeCopia(std::string ATabela, bool AAdicionada) : FTabela(std::move(ATabela)), FAdicionada(AAdicionada) {}
  const std::string& Tabela() const { return FTabela; }
  // Made by AddEntity (matched on its key fields), not found through the foreign keys.
  bool Adicionada() const { return FAdicionada; }

  // Matched in order with the root's key fields when the entity is found through its key fields.
  std::vector<std::string> CamposChave;
  // The second field list: the relations its rows follow.
  std::vector<TnRelacaoCopia> Relacoes;
  // On: the rows are found through the relations; off (or no relations): through the key fields.
  bool Opcao = true;
  // Appended to the entity's reads (" order by ..."): the INSERT ... SELECT and the export.
  std::string Ordem;
  // Extends the where text the copier built for the entity (AWhere); AIgnorar leaves the entity
  // out of the run.
  std::function<void(TnEntidadeCopia& AEntidade, std::string& AWhere, bool& AIgnorar)> OnGerarWhere;

  // The first relation's column pairs; nullptr without relations.
  std::vector<TnParCampos>* Pares() { return Relacoes.empty() ? nullptr : &Relacoes.front().Pares; }

 private:
  std::string FTabela;
  bool FAdicionada;
};

class TnCopiarTabelas {
 public:
  // Without a connection the copier works on the working connection (nDMConexao()) at each call.
  explicit TnCopiarTabelas(TnDMConexao* AConexao = nullptr);
  ~TnCopiarTabelas();
  TnCopiarTabelas(const TnCopiarTabelas&) = delete;
  TnCopiarTabelas& operator=(const TnCopiarTabelas&) = delete;

  // --- the tree, built once -------------------------------------------------------------------
  // The root (matched on its primary key) and every table that refers to it, recursively. Reads
  // the catalogue (once). Merges (AMesclar) are not offered by this copier.
  void AddEntityByTable(std::string_view ATabela, bool AMesclar, std::string_view ACamposRenumerar = "",
                        std::string_view ACamposReferencia = "");
  // A table matched on its key fields (comma list), in order with the root's key fields; the
  // tables that refer to it join the tree.
  TnEntidadeCopia& AddEntity(std::string_view ATabela, std::string_view ACamposChave);
  // Leaves the table out, and the tables that were in the tree only through it.
  void DeleteEntity(std::string_view ATabela);
  // nullptr when the table is not in the tree.
  TnEntidadeCopia* ProcurarEntity(std::string_view ATabela);
  // The entities in the order of the tree (root first).
  const std::vector<std::unique_ptr<TnEntidadeCopia>>& Entidades() const { return FEntidades; }
  const std::string& Raiz() const { return FRaiz; }
  const std::vector<std::string>& CamposRaiz() const { return FCamposRaiz; }

  // The option of the code changes: the new code must be free, so a run refuses a root row that
  // already has it.
  void SetTrocaCodigo(bool A) { FTrocaCodigo = A; }
  bool TrocaCodigo() const { return FTrocaCodigo; }

  // --- events ---------------------------------------------------------------------------------
  // Before each table's first statement of a run (it may change the entity: order clause...).
  std::function<void(TnCopiarTabelas& ACopiador, TnEntidadeCopia& AEntidade)> OnAntesCopiarTabela;
  // Once, inside the run's transaction, before any row changes.
  std::function<void(TnCopiarTabelas& ACopiador)> OnAntesExecutar;
  // Once, inside the run's transaction, when every row is written under the new code and before
  // the old rows are deleted (the old parents still exist).
  std::function<void(TnCopiarTabelas& ACopiador)> OnDepoisExecutar;

  // --- each run -------------------------------------------------------------------------------
  void Clear();
  // AField is a key field of the root (case ignored).
  void SetarValorFiltro(std::string_view ACampo, const Variant& AAntigo, const Variant& ANovo);
  // The new value of a filter field (Null when not set).
  Variant PegarValorFiltro(std::string_view ACampo) const;
  // The value a run gives to AValor in that filter field (AValor itself when it does not move).
  Variant PegarValor(std::string_view ACampo, const Variant& AValor) const;
  void Executar(bool ASomenteDeletar, bool AManterOrigem, bool AReservado = true);

  // --- plan, counts and export ------------------------------------------------------------------
  // "TABLE: n" per table the run would touch (with ASomenteComRegistros, only those with rows),
  // then "Total: n".
  std::string DisplayCount(bool ASomenteComRegistros = true);
  std::vector<std::pair<std::string, int64_t>> Contagens();
  // The tree: tables in write order, indented by depth, with how each is written and matched.
  std::string AsDisplayText();
  // The second plan text: the statements of a move, with ":OLD_FIELD" and ":NEW_FIELD" for values.
  std::string AsDisplayTextComandos();
  // Writes, per table the run would touch, its rows to APasta/TABLE.txt (";"-separated, with a
  // header line; no file for a table without rows). Changes nothing.
  void ExportarDados(const std::string& APasta);
  // The statements the last run sent, in order.
  const std::vector<std::string>& ComandosExecutados() const { return FComandos; }

  const TnCatalogo& Catalogo();

  // A filter field with its two values and the root column's type.
  struct TFiltro {
    std::string Campo;
    Variant Antigo, Novo;
    std::string TipoSql;
  };
  const std::vector<TFiltro>& Filtros() const { return FFiltros; }

 private:
  struct TPlano;
  TnDMConexao& Conexao() const;
  void ExpandirArvore();
  TPlano Planejar();
  const TFiltro* Filtro(std::string_view ACampo) const;
  int IndiceEntidade(std::string_view ATabela) const;

  TnDMConexao* FConexao;
  std::unique_ptr<TnCatalogo> FCatalogo;
  std::string FRaiz;
  std::vector<std::string> FCamposRaiz;
  std::vector<std::unique_ptr<TnEntidadeCopia>> FEntidades;
  std::vector<std::string> FExcluidas;
  std::vector<TFiltro> FFiltros;
  std::vector<std::string> FComandos;
  bool FTrocaCodigo = false;
};

}  // namespace fw
