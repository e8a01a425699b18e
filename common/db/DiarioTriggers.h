#pragma once
// The journal of switched-off triggers (table TRIGGERDESLIGADO), so that a run that dies never leaves
// a trigger off. Switching a trigger off writes its row in the same transaction as the switch, and a
// connection of the journal's own then keeps that row locked until the trigger is switched on again,
// which removes the row in the same transaction. A row that nobody holds was left by a run that
// died: opening the working connection switches that trigger on. ControlaEstadoTrigger uses it
// whenever the database has the journal and the caller has no transaction open.
#include <string_view>

namespace fw {

class TnDMConexao;

// Switches off with a journal row held by a connection of its own; answers false when the journal
// cannot be used here (no journal table, or a transaction open on the connection). A trigger that
// another live run keeps off is refused.
bool DesligarTriggerComDiario(TnDMConexao& AConexao, std::string_view ATabela, std::string_view ATrigger);
// Switches on and removes the row, when this process holds it; answers false when it does not.
bool LigarTriggerComDiario(TnDMConexao& AConexao, std::string_view ATabela, std::string_view ATrigger);
// Every journalled trigger whose row can be locked at once goes on again and its row goes; answers
// how many. Nothing happens on a database without the journal, or inside an open transaction.
int ReligarTriggersAbandonados(TnDMConexao& AConexao);

}  // namespace fw
