#include "common/db/Filtros.h"

#include <algorithm>

#include "common/core/Exceptions.h"
#include "common/db/SqlText.h"

namespace fw {
namespace {

[[noreturn]] void Refuse(std::string_view ATexto) {
  throw Exception("Filtro inválido: \"" + std::string(ATexto) +
                  "\". Informe somente códigos numéricos separados por \";\" ou \",\" e intervalos com \"..\" ou \"-\" "
                  "(exemplo: 1;3;5..7)");
}

int64_t Number(std::string_view AItem, std::string_view ATexto) {
  std::string s = db::Trim(AItem);
  if (s.empty() || s.size() > 18) Refuse(ATexto);
  int64_t v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') Refuse(ATexto);
    v = v * 10 + (c - '0');
  }
  return v;
}

}  // namespace

TIntervaloCodigos LerIntervaloCodigos(std::string_view ATexto) {
  TIntervaloCodigos r;
  size_t start = 0;
  for (size_t i = 0; i <= ATexto.size(); ++i) {
    if (i < ATexto.size() && ATexto[i] != ';' && ATexto[i] != ',') continue;
    std::string item = db::Trim(ATexto.substr(start, i - start));
    start = i + 1;
    if (item.empty()) continue;
    size_t dots = item.find("..");
    size_t dash = item.find('-');
    if (dots != std::string::npos || dash != std::string::npos) {
      size_t at = dots != std::string::npos ? dots : dash;
      size_t len = dots != std::string::npos ? 2 : 1;
      int64_t a = Number(item.substr(0, at), ATexto);
      int64_t b = Number(item.substr(at + len), ATexto);
      if (a > b)
        throw Exception("Intervalo inválido no filtro: \"" + item + "\" (o início é maior que o fim)");
      r.Faixas.emplace_back(a, b);
    } else {
      int64_t v = Number(item, ATexto);
      if (std::find(r.Codigos.begin(), r.Codigos.end(), v) == r.Codigos.end()) r.Codigos.push_back(v);
    }
  }
  return r;
}

std::string FilterInterval(std::string_view ACampo, std::string_view ATexto, int AKind, bool AJoined, int) {
  if (!db::IsQualifiedIdentifier(db::Trim(ACampo)))
    throw EUsageError("Nome de campo inválido no filtro: " + std::string(ACampo));
  if (AKind != 1 && AKind != 2) throw EUsageError("Tipo de inclusão inválido: " + std::to_string(AKind));
  TIntervaloCodigos iv = LerIntervaloCodigos(ATexto);
  if (iv.Vazio()) return "";
  std::string f = db::Trim(ACampo);
  std::vector<std::string> parts;
  if (iv.Codigos.size() == 1) {
    parts.push_back(f + " = " + std::to_string(iv.Codigos[0]));
  } else if (iv.Codigos.size() > 1) {
    std::string list;
    for (int64_t c : iv.Codigos) list += (list.empty() ? "" : ",") + std::to_string(c);
    parts.push_back(f + " IN (" + list + ")");
  }
  for (auto [a, b] : iv.Faixas) parts.push_back(f + " BETWEEN " + std::to_string(a) + " AND " + std::to_string(b));
  std::string cond;
  for (const auto& p : parts) cond += (cond.empty() ? "" : " OR ") + p;
  if (parts.size() > 1) cond = "(" + cond + ")";
  if (AKind == 2) cond = "NOT " + (parts.size() > 1 ? cond : "(" + cond + ")");
  return AJoined ? " and " + cond : cond;
}

std::string FilterInterval(std::string_view ACampo, std::string_view ATexto) {
  return FilterInterval(ACampo, ATexto, 1, false);
}

std::string FilterIntervalAnd(std::string_view ACampo, std::string_view ATexto) {
  return FilterInterval(ACampo, ATexto, 1, true);
}

std::vector<int> GetLstCodigoEmpresa(std::string_view ATexto) {
  TIntervaloCodigos iv = LerIntervaloCodigos(ATexto);
  std::vector<int> codes;
  auto add = [&](int64_t c) {
    if (c > 32767) throw Exception("Código de empresa inválido: " + std::to_string(c));
    if (std::find(codes.begin(), codes.end(), static_cast<int>(c)) == codes.end()) codes.push_back(static_cast<int>(c));
  };
  for (int64_t c : iv.Codigos) add(c);
  for (auto [a, b] : iv.Faixas) {
    if (b > 32767) throw Exception("Código de empresa inválido: " + std::to_string(b));
    for (int64_t c = a; c <= b; ++c) add(c);
  }
  return codes;
}

std::string FiltroInclusion(std::string_view ACampo, std::string_view ATexto, bool AJoined, int AKind) {
  return FilterInterval(ACampo, ATexto, AKind, AJoined);
}

}  // namespace fw

namespace fw {

std::string MontarFiltroFaixas(std::string_view AAlias, std::string_view ATexto, std::string_view ACampo) {
  auto inteiro = [&](std::string_view AItem) {
    std::string t = db::Trim(AItem);
    std::size_t i = (!t.empty() && t[0] == '-') ? 1 : 0;
    bool ok = t.size() > i && t.size() <= 18;
    for (std::size_t k = i; ok && k < t.size(); ++k) ok = t[k] >= '0' && t[k] <= '9';
    if (!ok)
      throw EnParam(std::string(AAlias), "Valor inválido \"" + std::string(AItem) + "\": informe códigos ou faixas (1;3..5).");
    return std::to_string(std::stoll(t));
  };
  std::string campo(ACampo), valores, faixas;
  std::size_t ini = 0;
  while (ini <= ATexto.size()) {
    std::size_t fim = ATexto.find(';', ini);
    if (fim == std::string_view::npos) fim = ATexto.size();
    std::string_view item = ATexto.substr(ini, fim - ini);
    ini = fim + 1;
    if (db::Trim(item).empty()) continue;
    std::size_t pontos = item.find("..");
    if (pontos != std::string_view::npos) {
      std::string a = inteiro(item.substr(0, pontos)), b = inteiro(item.substr(pontos + 2));
      faixas += (faixas.empty() ? "" : " or ") + ("(" + campo + " >= " + a + " and " + campo + " <= " + b + ") ");
    } else {
      valores += (valores.empty() ? "" : " or ") + (campo + " = " + inteiro(item));
    }
  }
  if (valores.empty() && faixas.empty()) return "";
  std::string r;
  if (!valores.empty()) r = " (" + valores + ") ";
  if (!faixas.empty()) r += (r.empty() ? "" : " or ") + ("(" + faixas + ")");
  return "(" + r + ")";
}

}  // namespace fw
