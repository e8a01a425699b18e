#pragma once
// The selection values of the working connection: the ordered, typed parameters of the current
// selection (company, branch, period ... and what a module adds for a while, such as the person a
// private registry instance must show). Names compare without regard to case; a name may repeat
// and the first one answers.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/core/Variant.h"

namespace fw {

struct TnParamSelecao {
  std::string Nome;
  Variant Valor;  // the value carries the parameter's type
  int AsInteger() const { return Valor.AsInteger(); }
  std::string AsString() const { return Valor.AsString(); }
};

class TnParamsSelecao {
 public:
  TnParamsSelecao() = default;
  TnParamsSelecao(const TnParamsSelecao& AOutra) { Assign(AOutra); }
  TnParamsSelecao& operator=(const TnParamsSelecao& AOutra) {
    if (this != &AOutra) Assign(AOutra);
    return *this;
  }
  // Appended at the end; the reference stays valid until the parameter is removed.
  TnParamSelecao& Add(std::string ANome, Variant AValor);
  TnParamSelecao* FindParam(std::string_view ANome) const;
  // Raises fw::Exception naming the parameter when there is none.
  TnParamSelecao& ParamByName(std::string_view ANome) const;
  // Removes the first of that name; false when none.
  bool Remove(std::string_view ANome);
  // Removes that very parameter; false when it is not here.
  bool Remove(const TnParamSelecao* AParam);
  std::size_t Count() const { return FItens.size(); }
  TnParamSelecao& operator[](std::size_t AIndex) const { return *FItens.at(AIndex); }
  void Clear() { FItens.clear(); }
  void Assign(const TnParamsSelecao& AOutra);

 private:
  std::vector<std::unique_ptr<TnParamSelecao>> FItens;
};

class TnSelecao {
 public:
  TnParamsSelecao& GetParams() { return FParams; }

 private:
  TnParamsSelecao FParams;
};

// The working connection's current selection.
TnSelecao& SelecaoAtual();

// Adds a parameter to the current selection for a scope and removes it on every path.
class TnParamSelecaoEscopo {
 public:
  TnParamSelecaoEscopo(std::string ANome, Variant AValor);
  ~TnParamSelecaoEscopo();
  TnParamSelecaoEscopo(const TnParamSelecaoEscopo&) = delete;
  TnParamSelecaoEscopo& operator=(const TnParamSelecaoEscopo&) = delete;

 private:
  const TnParamSelecao* FParam;
};

}  // namespace fw
