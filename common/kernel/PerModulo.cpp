/*
 * Maps module ids 0 to 191 to their names and back, and keeps sets of ids as bits. A table built
 * once on first use combines the named modules with generated names for the rest, and the lookups
 * in both directions read it. Changes to a set go through one range check, while plain queries
 * answer false or an empty text for an id out of range. The current module is process-wide state
 * that a manual override can hide.
 */
#include "common/kernel/PerModulo.h"

#include <array>
#include <charconv>

#include "common/core/Exceptions.h"
#include "common/kernel/KernelText.h"

namespace fw {
namespace {

struct ModuloInfo {
  int Id;
  const char* Enum;
  const char* Display;
};

// Display names are the product's; ids without an entry here carry none.
constexpr ModuloInfo kModulos[] = {
    {0, "npmnVev", "Gerenciamento de Empresas"},
    {1, "npmnCtb", "Contabilidade"},
    {2, "npmnFpa", "Folha de Pagamento"},
    {3, "npmnInv", "Estoque"},
    {4, "npmnFis", "Escrita Fiscal"},
    {5, "npmnOrg", "Controle Organizacional"},
    {6, "npmnCtr", "Controle Fiscal"},
    {7, "npmnFin", "Financeiro"},
    {8, "npmnTCE", "Prestação de Contas TCE"},
    {9, "npmnArq", "Arquivos Magnéticos"},
    {10, "npmnGem", "Geral"},
    {11, "npmnSTT", "Substituição Tributária"},
    {12, "npmnPAT", "Patrimônio"},
    {13, "npmnPro", "Produtor Rural"},
    {14, "npmnHttp", "Servidor HTTP"},
    {15, "npmnTzr", "Fluxo de Trabalho"},
    {17, "npmnRob", "Robô"},
    {18, "npmnJob", "Executor de Tarefas"},
    {50, "npmnMob", "Mobile"},
    {76, "npmnEst", "Estatísticas de Clientes"},
};

struct Tabela {
  std::array<std::string, TnPerModuloCount> Enum;
  std::array<std::string, TnPerModuloCount> Display;
  Tabela() {
    // Each id first gets a generated name, so 16, which has no entry, stays "npmn16" with an empty
    // display name, while 0 becomes "npmnVev".
    for (int i = 0; i < TnPerModuloCount; ++i) Enum[i] = "npmn" + std::to_string(i);
    for (const auto& m : kModulos) {
      Enum[m.Id] = m.Enum;
      Display[m.Id] = m.Display;
    }
  }
};

const Tabela& T() {
  static const Tabela t;
  return t;
}

void ChecarId(int AId) {
  if (AId < 0 || AId >= TnPerModuloCount)
    throw EConvertError("Módulo " + std::to_string(AId) + " inválido: os módulos vão de 0 a 191");
}

}  // namespace

int FnPerModuloLow = 0;
int FnPerModuloHigh = 76;
int FnPerModuloAtualManual = -1;
static int gModuloAtual = 0;

TnPerModulos::TnPerModulos(std::initializer_list<int> AIds) {
  for (int id : AIds) Include(id);
}

TnPerModulos TnPerModulos::Parse(std::string_view AList) {
  TnPerModulos r;
  std::size_t pos = 0;
  // With "1,2" the items start at 0 and 2, and the next start, 4, passes the size 3 and ends the
  // loop. An empty list gives one blank item, which is skipped, as is the gap in "1,,2".
  while (pos <= AList.size()) {
    std::size_t comma = AList.find(',', pos);
    if (comma == std::string_view::npos) comma = AList.size();
    std::string item = Trim(AList.substr(pos, comma - pos));
    if (!item.empty()) {
      int id = -1;
      auto [p, ec] = std::from_chars(item.data(), item.data() + item.size(), id);
      // The whole item must be consumed: "3x" parses 3 but stops before the end, so it is refused.
      if (ec != std::errc() || p != item.data() + item.size())
        throw EConvertError("Lista de módulos inválida: \"" + std::string(AList) + "\"");
      r.Include(id);
    }
    pos = comma + 1;
  }
  return r;
}

TnPerModulos& TnPerModulos::Include(int AId) {
  ChecarId(AId);
  FBits.set(AId);
  return *this;
}

TnPerModulos& TnPerModulos::Exclude(int AId) {
  ChecarId(AId);
  FBits.reset(AId);
  return *this;
}

// The range is tested first because bitset::test throws on a position outside the set.
bool TnPerModulos::Contains(int AId) const { return AId >= 0 && AId < TnPerModuloCount && FBits.test(AId); }

std::vector<int> TnPerModulos::Ids() const {
  std::vector<int> r;
  // Scanning the bits gives ascending ids without duplicates, whatever the order of insertion;
  // ToString inherits that order, so "2,0,2" comes back as "0,2".
  for (int i = 0; i < TnPerModuloCount; ++i)
    if (FBits.test(i)) r.push_back(i);
  return r;
}

std::string TnPerModulos::ToString() const {
  std::string r;
  for (int id : Ids()) {
    if (!r.empty()) r += ',';
    r += std::to_string(id);
  }
  return r;
}

std::string STR_nPerModulo(int AId) {
  if (AId < 0 || AId >= TnPerModuloCount) return "";
  return T().Display[AId];
}

std::string NomeEnumPerModulo(int AId) {
  ChecarId(AId);
  return T().Enum[AId];
}

// Drops the first three letters: "npmnVev" becomes "nVev" and "npmn16" becomes "n16".
std::string PegarNomeModulo(int AId) { return NomeEnumPerModulo(AId).substr(3); }

int STR_nPerModuloToEnum(std::string_view ADisplayName) {
  // Without this test an empty name would match id 16, the first one whose display name is empty.
  if (ADisplayName.empty()) return -1;
  for (int i = 0; i < TnPerModuloCount; ++i)
    if (ktext::SameText(T().Display[i], ADisplayName)) return i;
  return -1;
}

int StrToTnPerModulo(std::string_view AEnumName) {
  for (int i = 0; i < TnPerModuloCount; ++i)
    if (ktext::SameText(T().Enum[i], AEnumName)) return i;
  return -1;
}

// Zero is a valid module, so an override of 0 also wins; only a negative value gives way to the
// module set by SetModuloAtual.
int PegarModuloAtual() { return FnPerModuloAtualManual >= 0 ? FnPerModuloAtualManual : gModuloAtual; }
void SetModuloAtual(int AId) {
  ChecarId(AId);
  gModuloAtual = AId;
}

}  // namespace fw
