#pragma once
// Imports: what a registry module learns about the import that is writing its records (the
// module's own Importacao flag says that one is), and the item each imported record comes from.
#include <string>

#include "common/kernel/Component.h"

namespace fw {

// The kind of import running: one from the maker's data-exchange (API) service, or another.
bool EhImportacaoMirtal();
void SetImportacaoMirtal(bool AValue);

// An imported item, as the import hands it to the module's DepoisImportar: the text that keys the
// item in the source (the person's code, for persons).
class TnItemImportacao : public TnComponent {
 public:
  TnItemImportacao() = default;
  explicit TnItemImportacao(std::string AChave) : Chave(std::move(AChave)) {}
  std::string Chave;
};

// Marks an import of the data-exchange kind for a scope, and puts the previous kind back.
class TnImportacaoMirtalEscopo {
 public:
  explicit TnImportacaoMirtalEscopo(bool AValue = true) : FAnterior(EhImportacaoMirtal()) { SetImportacaoMirtal(AValue); }
  ~TnImportacaoMirtalEscopo() { SetImportacaoMirtal(FAnterior); }
  TnImportacaoMirtalEscopo(const TnImportacaoMirtalEscopo&) = delete;
  TnImportacaoMirtalEscopo& operator=(const TnImportacaoMirtalEscopo&) = delete;

 private:
  bool FAnterior;
};

}  // namespace fw
