#pragma once
// The rights tree a group form shows: per product module, the menu levels and under them the actions
// that carry a right of their own, each with the group's value. Nodes are kept in display order
// (a parent before its children), so an index walks the tree as a user reads it.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/kernel/Action.h"
#include "common/kernel/Forms.h"

namespace fw {

struct TnNoDireito {
  std::string Nome;  // the action's rights-machinery name ("npmnVev_actTnVevDMEmpresa"); "" for a level
  uint32_t Hash = 0;
  std::string Caption;
  int Direito = 0;  // the value shown; 0 on a level
  long long TipoDireito = 0;
  int Modulo = -1;
  int Pai = -1;
  int Nivel = 0;
  std::vector<int> Filhos;
  bool TemAcao() const { return !Nome.empty(); }
};

class TnTreeViewDireitos : public TnControl {
 public:
  ~TnTreeViewDireitos() override;
  const char* ControlClass() const override { return "TnTreeViewDireitos"; }

  int Count() const { return static_cast<int>(FNos.size()); }
  const TnNoDireito& Items(int AIndex) const { return FNos.at(static_cast<std::size_t>(AIndex)); }
  const std::vector<TnNoDireito>& Nos() const { return FNos; }
  // The node of an action by its rights-machinery name (case ignored); -1 when none.
  int IndexOf(std::string_view ANome) const;

  int Selected() const { return FSelected; }
  // -1 clears the selection; an index out of range raises EUsageError.
  void SetSelected(int AIndex);
  bool Focado() const { return FFocado; }
  void SetFocus() { FFocado = true; }

  // A user's change of an action's right: the value must suit the action's kind; OnChange runs when
  // the value changed. A level node carries no right (EUsageError).
  void AlterarDireito(int AIndex, int AValor);
  std::function<void(TnTreeViewDireitos& ASender, int AIndex)> OnChange;

  // For the rights module that builds it.
  std::vector<TnNoDireito>& NosEditaveis() { return FNos; }
  void SetAoLiberar(std::function<void()> A) { FAoLiberar = std::move(A); }

 private:
  std::vector<TnNoDireito> FNos;
  int FSelected = -1;
  bool FFocado = false;
  std::function<void()> FAoLiberar;
};

// The legend of the rights values under the tree.
class TnFraDirUsuLegenda : public TnControl {
 public:
  TnFraDirUsuLegenda();
  const char* ControlClass() const override { return "TnFraDirUsuLegenda"; }
};

// The tree manager a run keeps alive; the rights tree here needs nothing of it.
class TnGerenteArvore {
 public:
  TnGerenteArvore(std::string AClasseLista, std::string AClasseArvore, bool AFlag)
      : FClasseLista(std::move(AClasseLista)), FClasseArvore(std::move(AClasseArvore)), FFlag(AFlag) {}
  const std::string& ClasseLista() const { return FClasseLista; }
  const std::string& ClasseArvore() const { return FClasseArvore; }

 private:
  std::string FClasseLista;
  std::string FClasseArvore;
  bool FFlag;
};

// The office-workflow permissions: their actions come from a package that is not part of this
// installation, so they add nothing.
struct TnTzrPermissoes {
  static void nTzrDoGerarPrincAction(TnActionList& AActionList) { (void)AActionList; }
};

}  // namespace fw
