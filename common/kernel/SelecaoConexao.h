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
#include "common/db/DbTypes.h"

namespace fw {

class TnDMSelecao;

struct TnParamSelecao {
  std::string Nome;
  Variant Valor;
  // The declared type; ftUnknown takes the value's own kind.
  TFieldType Tipo = TFieldType::ftUnknown;
  int AsInteger() const { return Valor.AsInteger(); }
  // The parameter's own text: integers plain, dates "dd/mm/yyyy" (with the time when it is not
  // midnight), decimals with ",", Null "".
  std::string AsString() const;
  bool IsNull() const { return Valor.IsNull(); }
  // Takes a value converted to the declared type (Null stays Null; a blank text is Null for numbers
  // and dates). A value that does not convert raises EConvertError naming the parameter.
  void SetValor(const Variant& AValor);
};

// The type's name as shown ("integer", "smallint", "date", "text" ...).
const char* NomeTipoParametro(TFieldType ATipo);
// The value converted to a parameter type, as SetValor converts it.
Variant ConverterParaTipo(const Variant& AValor, TFieldType ATipo);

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
  TnParamSelecao& Add(std::string ANome, TFieldType ATipo, Variant AValor = Variant());
  TnParamSelecao* FindParam(std::string_view ANome) const;
  // Raises fw::Exception naming the parameter when there is none.
  TnParamSelecao& ParamByName(std::string_view ANome) const;
  // The position of the first of that name; -1 when none.
  int IndexOf(std::string_view ANome) const;
  // Removes the first of that name; false when none.
  bool Remove(std::string_view ANome);
  // Removes that very parameter; false when it is not here.
  bool Remove(const TnParamSelecao* AParam);
  void Delete(std::size_t AIndex);
  std::size_t Count() const { return FItens.size(); }
  TnParamSelecao& operator[](std::size_t AIndex) const { return *FItens.at(AIndex); }
  void Clear() { FItens.clear(); }
  // A copy of the whole list: names, types and values.
  void Assign(const TnParamsSelecao& AOutra);

 private:
  std::vector<std::unique_ptr<TnParamSelecao>> FItens;
};

class TnSelecao {
 public:
  TnParamsSelecao& GetParams() { return FParams; }
  const TnParamsSelecao& GetParams() const { return FParams; }

 private:
  TnParamsSelecao FParams;
};

// The connection's current selection module (nDMConexao().SetDMSelecao installs one); nullptr when
// none. A selection module that goes away while current leaves none.
void SetDMSelecaoAtual(TnDMSelecao* ASelecao);
TnDMSelecao* DMSelecaoAtual();
// The working connection's current selection values: those of the current selection module, or,
// without one, the connection's own list.
TnSelecao& SelecaoAtual();

// Adds a parameter to the current selection for a scope and removes it on every path.
class TnParamSelecaoEscopo {
 public:
  TnParamSelecaoEscopo(std::string ANome, Variant AValor);
  ~TnParamSelecaoEscopo();
  TnParamSelecaoEscopo(const TnParamSelecaoEscopo&) = delete;
  TnParamSelecaoEscopo& operator=(const TnParamSelecaoEscopo&) = delete;

 private:
  TnSelecao* FSelecao;
  const TnParamSelecao* FParam;
};

}  // namespace fw
