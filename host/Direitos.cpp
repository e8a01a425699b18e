/*
 * Decides whether the logged user may use a module class or write changes through it. The class
 * generates its actions, one of them is chosen, and its key, kind and caption are copied into a
 * TnDireitoModulo that Checar tests for one operation. A refusal leaves as an exception, so
 * callers must check before they act. The lookups go through HostContext::Get(), which needs a
 * live context.
 */
#include "host/Direitos.h"

#include <set>

#include "common/core/Exceptions.h"
#include "common/direitos/DireitosUsuario.h"
#include "common/kernel/Hash.h"
#include "host/HostContext.h"

namespace host {
namespace {

fw::TnPerModulos TodosModulos() {
  fw::TnPerModulos r;
  for (int i = 0; i < fw::TnPerModuloCount; ++i) r.Include(i);
  return r;
}

// The action that owns a key (its own right), among every action of every module.
const fw::TnAction* DonoDaChave(uint32_t AHash) {
  // The first match in list order wins. The pointer belongs to the context's cached list and dies
  // when Encerrar drops it.
  for (const auto& a : HostContext::Get().AcoesTodosModulos().Items())
    if (a->HashProprio() && a->ControlaDireito && a->DireitoProprio && a->Hash() == AHash) return a.get();
  return nullptr;
}

TnDireitoModulo DaAcao(const fw::TnAction& A) {
  TnDireitoModulo r;
  r.Controla = A.ControlaDireito;
  r.Hash = A.Hash();
  r.Tipo = A.Tag;
  r.Caption = A.Caption.empty() ? A.Name : A.Caption;
  // An action with a borrowed key takes kind and caption from the key's owner, so both the check
  // and the refusal name the owner; with no owner found, its own stay.
  if (!A.HashProprio())
    if (const fw::TnAction* dono = DonoDaChave(r.Hash)) {
      r.Tipo = dono->Tag;
      r.Caption = dono->Caption.empty() ? dono->Name : dono->Caption;
    }
  return r;
}

void Recusar(const std::string& ACaption) { throw fw::Exception("Usuário sem permissão para \"" + ACaption + "\"."); }

void Checar(const TnDireitoModulo& ADireito, fw::TnOperacaoDireito AOperacao) {
  if (!ADireito.Controla) return;
  if (!fw::UsuarioPode(ADireito.Hash, ADireito.Tipo, AOperacao)) Recusar(ADireito.Caption);
}

}  // namespace

TnDireitoModulo DireitoDaClasse(const fw::TnClass& AClasse) {
  auto& ctx = HostContext::Get();
  fw::TNotifyEvent nada = [](fw::TnAction&) {};
  fw::TnActionList lista;
  // The handler does nothing because these actions are inspected, not run.
  AClasse.GerarPrincAction(lista, nada, ctx.Modulos());
  if (lista.Count() == 0) AClasse.GerarPrincAction(lista, nada, TodosModulos());
  // A module opened by class name only, with no action of its own: no right governs it.
  if (lista.Count() == 0) return {};
  // The first action is the fallback; one whose Modulo is in the host's set is preferred. With set
  // {2} and actions of modules -1, 5 and 2, the third is taken.
  const fw::TnAction* a = lista.Actions(0);
  for (const auto& x : lista.Items())
    if (x->Modulo >= 0 && ctx.Modulos().Contains(x->Modulo)) {
      a = x.get();
      break;
    }
  return DaAcao(*a);
}

TnDireitoModulo DireitoDaAcao(const std::string& ANomeAcao) {
  if (const fw::TnAction* a = HostContext::Get().AcoesTodosModulos().FindAction(ANomeAcao)) return DaAcao(*a);
  return {};
}

void ChecarDireito(const fw::TnClass& AClasse, fw::TnOperacaoDireito AOperacao) {
  if (fw::UsuarioIrrestrito()) return;
  Checar(DireitoDaClasse(AClasse), AOperacao);
}

void ChecarAlteracoes(fw::TnDMClientDataSet& AModulo) {
  if (fw::UsuarioIrrestrito()) return;
  // The set reduces the delta to its kinds: fifty inserts and one delete cost two checks.
  std::set<fw::TnUpdateKind> tipos;
  for (const auto& c : AModulo.nClientDataSet().Delta()) tipos.insert(c.UpdateKind());
  if (tipos.empty()) return;
  TnDireitoModulo proprio = DireitoDaClasse(AModulo.GetClass());
  for (fw::TnUpdateKind k : tipos)
    Checar(proprio, k == fw::TnUpdateKind::ukInsert   ? fw::TnOperacaoDireito::Inclusao
                    : k == fw::TnUpdateKind::ukDelete ? fw::TnOperacaoDireito::Exclusao
                                                      : fw::TnOperacaoDireito::Atualizacao);
  // This second right is asked as an update even when the delta holds just inserts or deletes.
  std::string outra = AModulo.GetClass().AcaoDireitoAlteracao();
  if (outra.empty()) return;
  TnDireitoModulo d = DireitoDaAcao(outra);
  if (!d.Controla) {
    // An action this installation does not make is still governed by its own key.
    d.Controla = true;
    d.Hash = fw::GetHashComp(outra);
    d.Caption = outra;
  }
  Checar(d, fw::TnOperacaoDireito::Atualizacao);
}

}  // namespace host
