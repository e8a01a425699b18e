/*
 * Holds one process-wide atomic flag, false until set, so threads can read and write it without a
 * lock.
 */
#include "common/kernel/Importacao.h"

#include <atomic>

namespace fw {
namespace {
std::atomic<bool> GImportacaoMirtal{false};
}  // namespace

bool EhImportacaoMirtal() { return GImportacaoMirtal.load(); }
void SetImportacaoMirtal(bool AValue) { GImportacaoMirtal.store(AValue); }

}  // namespace fw
