#pragma once
// The person follow-up services of the tax-book modules, which the person registry tells of every
// person it writes: the person controls (ControlePessoa, ControlePessoaSPED) and the SPED register
// 0175 change history. Their own work belongs to those modules; here each call is recorded
// (RegistrarChamada, under the object's name), so that tests and the host can show what they were told.
#include <string>

#include "common/data/ClientDataSet.h"

namespace fw {

class TnDataModule;

class TnUtilPessoa {
 public:
  explicit TnUtilPessoa(std::string ANome) : FNome(std::move(ANome)) {}
  virtual ~TnUtilPessoa() = default;
  const std::string& Nome() const { return FNome; }
  // A person inserted, by its federal registration.
  virtual void InserirRegisro(const std::string& AInscrFederal);
  // A person changed, by its code (-1 when unknown).
  virtual void AtualizarRegistro(double ACodigoPessoa);
  // A person deleted, by its code.
  virtual void ExcluirRegistro(double ACodigoPessoa);
  // Forgets what it keeps.
  virtual void LimparControle();

 private:
  std::string FNome;
};

// The two controls of the host's process ("ControlePessoa" and "ControlePessoaSPED").
TnUtilPessoa& ControlePessoa();
TnUtilPessoa& ControlePessoaSPED();

// The SPED-0175 change history of a person registry: the module hands it the delta of each changed
// person before Atualizar, which records the fields whose value changed (old and new).
class TnUtilSPEDFIS0175 {
 public:
  explicit TnUtilSPEDFIS0175(TnDataModule* AModulo) : FModulo(AModulo) {}
  virtual ~TnUtilSPEDFIS0175() = default;
  TnDataModule* Modulo() const { return FModulo; }
  void SetDelta(const TnChangeRecord* ADelta) { FDelta = ADelta; }
  // Records the change; nothing without a delta or without a changed field.
  virtual void Atualizar();

 private:
  TnDataModule* FModulo;
  const TnChangeRecord* FDelta = nullptr;
};

}  // namespace fw
