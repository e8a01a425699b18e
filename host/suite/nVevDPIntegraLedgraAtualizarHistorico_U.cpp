/*
 * Answers the web method AtualizarHistorico by echoing the request's fields with a success mark,
 * and keeps the raw text of accepted calls in FChamadas.
 */
#include "host/suite/nVevDPIntegraLedgraAtualizarHistorico_U.h"

#include <nlohmann/json.hpp>

using namespace fw;

FW_IMPLEMENT_CLASS(TnVevDPIntegraLedgraAtualizarHistorico)

void TnVevDPIntegraLedgraAtualizarHistorico::TClass::DeclararMetodosWeb(TnMetodosWeb& AMetodos) const {
  AMetodos.Add("AtualizarHistorico", &TnVevDPIntegraLedgraAtualizarHistorico::AtualizarHistorico);
}

std::string TnVevDPIntegraLedgraAtualizarHistorico::AtualizarHistorico(const std::string& AJson) {
  // With exceptions off, malformed JSON gives a discarded value; an array or plain number is
  // refused too, before the call is recorded.
  auto req = nlohmann::ordered_json::parse(AJson, nullptr, false);
  if (req.is_discarded() || !req.is_object()) throw Exception("Parâmetros inválidos para AtualizarHistorico.");
  FChamadas.push_back(AJson);
  nlohmann::ordered_json r;
  for (auto& [k, v] : req.items()) r[k] = v;
  // Set after the copy, so it replaces an Atualizado sent by the caller.
  r["Atualizado"] = true;
  return r.dump();
}

static TnUnitRegistrar gRegistro{&TnVevDPIntegraLedgraAtualizarHistorico::ClassType()};
