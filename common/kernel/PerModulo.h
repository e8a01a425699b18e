#pragma once
// Product modules of the suite and sets of them; a class's actions are made for the modules it serves.
#include <bitset>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

// 192 members; the named ones are those the suite uses, the rest exist without a display name.
enum TnPerModulo : int {
  npmnVev = 0,   // company management
  npmnCtb = 1,   // accounting
  npmnFpa = 2,   // payroll
  npmnInv = 3,   // inventory
  npmnFis = 4,   // tax books
  npmnOrg = 5,   // organisational control
  npmnCtr = 6,   // tax control
  npmnFin = 7,   // finance
  npmnTCE = 8,
  npmnArq = 9,   // magnetic files
  npmnGem = 10,  // general
  npmnSTT = 11,
  npmnPAT = 12,  // fixed assets
  npmnPro = 13,
  npmnHttp = 14,  // HTTP host
  npmnTzr = 15,
  npmnRob = 17,
  npmnJob = 18,
  npmnMob = 50,  // mobile
  npmnEst = 76,  // customer statistics
};
constexpr int TnPerModuloCount = 192;

class TnPerModulos {
 public:
  TnPerModulos() = default;
  TnPerModulos(std::initializer_list<int> AIds);
  // "0,1,2" (blanks allowed); an id out of 0..191 or a non-number raises EConvertError.
  static TnPerModulos Parse(std::string_view AList);

  TnPerModulos& Include(int AId);
  TnPerModulos& Exclude(int AId);
  bool Contains(int AId) const;
  bool Empty() const { return FBits.none(); }
  // "Meets": the intersection is not empty.
  bool Meets(const TnPerModulos& AOther) const { return (FBits & AOther.FBits).any(); }
  std::vector<int> Ids() const;
  std::string ToString() const;  // "0,1,2"
  friend bool operator==(const TnPerModulos&, const TnPerModulos&) = default;

 private:
  std::bitset<TnPerModuloCount> FBits;
};

// Display name ("" when the id names no module), enumerator name ("npmnVev") and short code ("nVev").
std::string STR_nPerModulo(int AId);
std::string NomeEnumPerModulo(int AId);
std::string PegarNomeModulo(int AId);
// Back from a display name or an enumerator name (case ignored); -1 when unknown.
int STR_nPerModuloToEnum(std::string_view ADisplayName);
int StrToTnPerModulo(std::string_view AEnumName);

// First and last product-module id in use by the installation.
extern int FnPerModuloLow;
extern int FnPerModuloHigh;

// The host's current product module and its manual override (-1: none).
int PegarModuloAtual();
void SetModuloAtual(int AId);
extern int FnPerModuloAtualManual;

}  // namespace fw
