#include "common/db/DiarioTriggers.h"

#include <map>
#include <memory>
#include <string>

#include "common/core/Exceptions.h"
#include "common/db/SqlServices.h"
#include "common/db/SqlText.h"
#include "common/db/nDMConexao.h"

namespace fw {
namespace {

constexpr const char* kDiario = "TRIGGERDESLIGADO";

// The connections that hold the rows of the triggers this process switched off, by trigger name.
// Never destroyed: a process that ends with one still open leaves the row for the next connection.
std::map<std::string, std::unique_ptr<TnDMConexao>>& Travas() {
  static auto* travas = new std::map<std::string, std::unique_ptr<TnDMConexao>>();
  return *travas;
}

enum class TTrava { Travada, Ausente, Ocupada };

// Inside a no-wait transaction of AConn: locks the trigger's row.
TTrava Travar(db::TDbConnection& AConn, const std::string& ATrigger) {
  std::string sql = std::string("SELECT NOMETRIGGER FROM ") + kDiario + " WHERE NOMETRIGGER = :NOME FOR UPDATE" +
                    (AConn.Kind() == tcFirebird ? " WITH LOCK" : " NOWAIT");
  try {
    auto st = AConn.Prepare(sql);
    st->Bind("NOME", ATrigger);
    auto c = st->Open();
    return c->Next() ? TTrava::Travada : TTrava::Ausente;
  } catch (const EDeadlock&) {
    return TTrava::Ocupada;
  }
}

bool PodeUsarDiario(TnDMConexao& AConexao) {
  return !AConexao.InTransaction() && TabelaCampoExiste(AConexao, kDiario);
}

std::unique_ptr<TnDMConexao> ConexaoDaTrava(TnDMConexao& AConexao) {
  auto c = TnDMConexao::Abrir(AConexao.Connection().Params());
  c->Connection().OnComando = AConexao.Connection().OnComando;
  c->CodigoUsuario = AConexao.CodigoUsuario;
  return c;
}

}  // namespace

bool DesligarTriggerComDiario(TnDMConexao& AConexao, std::string_view ATabela, std::string_view ATrigger) {
  if (!PodeUsarDiario(AConexao)) return false;
  const auto& d = AConexao.Dialeto();
  std::string nome = db::UpperAscii(ATrigger), tabela = db::UpperAscii(ATabela);
  auto& travas = Travas();
  if (travas.count(nome)) {
    // Already off and held by this process: switching off again changes nothing.
    return true;
  }
  auto trava = ConexaoDaTrava(AConexao);
  db::TDbConnection& t = trava->Connection();
  t.StartTransactionSemEspera();
  try {
    TTrava estado = Travar(t, nome);
    if (estado == TTrava::Ocupada)
      throw Exception("O trigger " + nome + " da tabela " + tabela +
                      " está desligado por outro processo em andamento; tente de novo quando ele terminar");
    {
      TTransacao transacao(AConexao);
      // A row nobody held was left by a run that died: this run takes it over.
      if (estado == TTrava::Ausente)
        ExecutarSQLDireto(AConexao,
                          std::string("INSERT INTO ") + kDiario +
                              " (NOMETRIGGER, NOMETABELA, DATAHORA) VALUES (:NOME, :TABELA, CURRENT_TIMESTAMP)",
                          {nome, tabela});
      AConexao.ExecuteDirect(d.TriggerSwitchSql(ATabela, ATrigger, false));
      transacao.Commit();
    }
    if (Travar(t, nome) != TTrava::Travada)
      throw Exception("Não foi possível reservar o registro do trigger " + nome + " desligado");
  } catch (...) {
    try {
      t.Rollback();
    } catch (...) {
    }
    // Switched off but not held: put it back on now rather than at the next connection.
    try {
      ReligarTriggersAbandonados(AConexao);
    } catch (...) {
    }
    throw;
  }
  travas[nome] = std::move(trava);
  return true;
}

bool LigarTriggerComDiario(TnDMConexao& AConexao, std::string_view ATabela, std::string_view ATrigger) {
  auto& travas = Travas();
  auto it = travas.find(db::UpperAscii(ATrigger));
  if (it == travas.end()) return false;
  std::unique_ptr<TnDMConexao> trava = std::move(it->second);
  travas.erase(it);
  db::TDbConnection& t = trava->Connection();
  if (AConexao.InTransaction()) {
    // The caller's open transaction may hold the table: switch it on there, and let the row go
    // unlocked, so the next connection tidies the journal.
    AConexao.Connection().ExecuteAutonomous(AConexao.Dialeto().TriggerSwitchSql(ATabela, ATrigger, true));
    t.Rollback();
    return true;
  }
  try {
    t.ExecuteDirect(trava->Dialeto().TriggerSwitchSql(ATabela, ATrigger, true));
    auto st = t.Prepare(std::string("DELETE FROM ") + kDiario + " WHERE NOMETRIGGER = :NOME");
    st->Bind("NOME", db::UpperAscii(ATrigger));
    st->Execute();
    t.Commit();
  } catch (...) {
    // The row is let go, so the trigger is switched on as a dead run's would be: at once when the
    // working connection can, else by the next connection.
    try {
      t.Rollback();
    } catch (...) {
    }
    trava.reset();
    try {
      ReligarTriggersAbandonados(AConexao);
    } catch (...) {
    }
    throw;
  }
  return true;
}

int ReligarTriggersAbandonados(TnDMConexao& AConexao) {
  if (!PodeUsarDiario(AConexao)) return 0;
  std::vector<std::pair<std::string, std::string>> linhas;
  {
    TnSQLCursor c(AConexao, std::string("SELECT NOMETRIGGER, NOMETABELA FROM ") + kDiario);
    while (c.Next()) linhas.emplace_back(db::Trim(c.Value(0).AsString()), db::Trim(c.Value(1).AsString()));
  }
  int religados = 0;
  db::TDbConnection& conn = AConexao.Connection();
  for (const auto& [trigger, tabela] : linhas) {
    if (Travas().count(trigger) || !db::IsIdentifier(trigger) || !db::IsIdentifier(tabela)) continue;
    conn.StartTransactionSemEspera();
    try {
      if (Travar(conn, trigger) != TTrava::Travada) {
        conn.Rollback();
        continue;
      }
      // A trigger that is gone (its table dropped) leaves only its row to remove.
      auto existe = conn.Prepare(AConexao.Dialeto().TriggerExistsSql());
      existe->Bind("TABELA", AConexao.Dialeto().CatalogName(tabela));
      existe->Bind("NOME", AConexao.Dialeto().CatalogName(trigger));
      if (existe->Open()->Next()) conn.ExecuteDirect(AConexao.Dialeto().TriggerSwitchSql(tabela, trigger, true));
      auto st = conn.Prepare(std::string("DELETE FROM ") + kDiario + " WHERE NOMETRIGGER = :NOME");
      st->Bind("NOME", trigger);
      st->Execute();
      conn.Commit();
      ++religados;
    } catch (...) {
      try {
        conn.Rollback();
      } catch (...) {
      }
      throw;
    }
  }
  return religados;
}

}  // namespace fw
