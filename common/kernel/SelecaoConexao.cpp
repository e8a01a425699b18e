#include "common/kernel/SelecaoConexao.h"

#include "common/core/Exceptions.h"
#include "common/kernel/KernelText.h"

namespace fw {

TnParamSelecao& TnParamsSelecao::Add(std::string ANome, Variant AValor) {
  FItens.push_back(std::make_unique<TnParamSelecao>(TnParamSelecao{std::move(ANome), std::move(AValor)}));
  return *FItens.back();
}

TnParamSelecao* TnParamsSelecao::FindParam(std::string_view ANome) const {
  for (const auto& p : FItens)
    if (ktext::SameText(p->Nome, ANome)) return p.get();
  return nullptr;
}

TnParamSelecao& TnParamsSelecao::ParamByName(std::string_view ANome) const {
  if (TnParamSelecao* p = FindParam(ANome)) return *p;
  throw Exception("Parâmetro de seleção \"" + std::string(ANome) + "\" não encontrado.");
}

bool TnParamsSelecao::Remove(std::string_view ANome) {
  for (auto it = FItens.begin(); it != FItens.end(); ++it)
    if (ktext::SameText((*it)->Nome, ANome)) {
      FItens.erase(it);
      return true;
    }
  return false;
}

bool TnParamsSelecao::Remove(const TnParamSelecao* AParam) {
  for (auto it = FItens.begin(); it != FItens.end(); ++it)
    if (it->get() == AParam) {
      FItens.erase(it);
      return true;
    }
  return false;
}

void TnParamsSelecao::Assign(const TnParamsSelecao& AOutra) {
  std::vector<std::unique_ptr<TnParamSelecao>> copia;
  for (const auto& p : AOutra.FItens) copia.push_back(std::make_unique<TnParamSelecao>(*p));
  FItens = std::move(copia);
}

TnSelecao& SelecaoAtual() {
  static TnSelecao s;
  return s;
}

TnParamSelecaoEscopo::TnParamSelecaoEscopo(std::string ANome, Variant AValor)
    : FParam(&SelecaoAtual().GetParams().Add(std::move(ANome), std::move(AValor))) {}

TnParamSelecaoEscopo::~TnParamSelecaoEscopo() { SelecaoAtual().GetParams().Remove(FParam); }

}  // namespace fw
