// sql "STATEMENT" [-p VALUE...]: runs one statement (or a stored query, by name) through the
// database layer and prints its rows (or the rows affected); --json prints an array of objects
// with typed values. -p values go to the :parameters in order of first appearance.
#include <cctype>
#include <cstdio>
#include <iostream>
#include <nlohmann/json.hpp>

#include "common/core/Exceptions.h"
#include "common/db/SqlServices.h"
#include "common/db/SqlText.h"
#include "host/HostConnection.h"

namespace host {
namespace {

// Brazilian display: "1.234,50", "dd/mm/yyyy", "dd/mm/yyyy hh:mm:ss".
std::string BrNumber(const fw::Decimal& AValue) {
  // Works on the decimal's text, so no digit is lost to floating point: "1234.50" splits into
  // "1234" and "50" and comes back as "1.234,50".
  std::string s = AValue.ToString();
  bool neg = !s.empty() && s[0] == '-';
  // The sign comes off before grouping; left in, "-123" would count as four characters and become
  // "-.123".
  if (neg) s.erase(0, 1);
  size_t dot = s.find('.');
  std::string ip = s.substr(0, dot), frac = dot == std::string::npos ? "" : s.substr(dot + 1);
  std::string grouped;
  for (size_t i = 0; i < ip.size(); ++i) {
    // A point goes in where the digits still to come are a multiple of three: in "1234567", before
    // the 2 (six left) and the 5 (three left).
    if (i > 0 && (ip.size() - i) % 3 == 0) grouped += '.';
    grouped += ip[i];
  }
  return (neg ? "-" : "") + grouped + (frac.empty() ? "" : "," + frac);
}

std::string BrDate(const fw::TDateTime& AValue, bool ATime) {
  int y, m, d, h, n, s, us;
  AValue.DecodeDate(y, m, d);
  AValue.DecodeTime(h, n, s, us);
  char buf[40];
  if (ATime)
    std::snprintf(buf, sizeof buf, "%02d/%02d/%04d %02d:%02d:%02d", d, m, y, h, n, s);
  else
    std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", d, m, y);
  return buf;
}

std::string Display(const fw::Variant& AValue) {
  switch (AValue.Kind()) {
    case fw::TVarKind::Null: return "NULL";
    case fw::TVarKind::Decimal: return BrNumber(AValue.AsDecimal());
    case fw::TVarKind::Date: return BrDate(AValue.AsDateTime(), false);
    case fw::TVarKind::DateTime: return BrDate(AValue.AsDateTime(), true);
    case fw::TVarKind::Blob: return "(binário, " + std::to_string(AValue.BlobBytes().size()) + " bytes)";
    // Booleans, integers, doubles and text are shown as the variant's own text, without Brazilian
    // grouping.
    default: return AValue.AsString();
  }
}

std::string Base64(const std::string& ABytes) {
  static const char* k = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  size_t i = 0;
  // Written as i + 2 < size because size() - 2 would wrap around on inputs shorter than two bytes.
  // The unsigned char casts keep bytes above 127 from spreading their sign bit over the other two.
  for (; i + 2 < ABytes.size(); i += 3) {
    unsigned v = (unsigned char)ABytes[i] << 16 | (unsigned char)ABytes[i + 1] << 8 | (unsigned char)ABytes[i + 2];
    out += {k[v >> 18], k[(v >> 12) & 63], k[(v >> 6) & 63], k[v & 63]};
  }
  // One or two bytes are left over: "M" gives "TQ==" and "Ma" gives "TWE=". An exact multiple of
  // three, or an empty input, skips this.
  if (i < ABytes.size()) {
    unsigned v = (unsigned char)ABytes[i] << 16 | (i + 1 < ABytes.size() ? (unsigned char)ABytes[i + 1] << 8 : 0);
    out += {k[v >> 18], k[(v >> 12) & 63], i + 1 < ABytes.size() ? k[(v >> 6) & 63] : '=', '='};
  }
  return out;
}

nlohmann::ordered_json Json(const fw::Variant& AValue) {
  switch (AValue.Kind()) {
    case fw::TVarKind::Null: return nullptr;
    case fw::TVarKind::Boolean: return AValue.AsBoolean();
    case fw::TVarKind::Integer: return AValue.AsInt64();
    case fw::TVarKind::Double: return AValue.AsDouble();
    case fw::TVarKind::Decimal: return AValue.AsDecimal().ToString();  // exact, as text
    case fw::TVarKind::Text: return AValue.AsString();
    case fw::TVarKind::Date: return AValue.AsDateTime().IsoDate();
    case fw::TVarKind::DateTime: return AValue.AsDateTime().IsoDateTime();
    case fw::TVarKind::Blob: return Base64(AValue.BlobBytes());
  }
  return nullptr;
}

// Decides between cursor and plain execution from the text alone. The leading word settles
// queries; RETURNING is searched in the whole statement, since "INSERT ... RETURNING ID" starts
// like a plain write but yields rows.
bool ReturnsRows(const std::string& ASql) {
  std::string head = fw::db::UpperAscii(fw::db::Trim(ASql).substr(0, 10));
  std::string all = fw::db::UpperAscii(ASql);
  return head.rfind("SELECT", 0) == 0 || head.rfind("WITH", 0) == 0 || head.rfind("VALUES", 0) == 0 ||
         head.rfind("SHOW", 0) == 0 || all.find("RETURNING") != std::string::npos;
}

// A -p value as typed: a whole number, a date ("dd/mm/yyyy" or "yyyy-mm-dd"), else text.
fw::Variant ValorParametro(const std::string& ATexto) {
  std::string t = fw::db::Trim(ATexto);
  // At most 18 characters, so stoll cannot overflow: the largest long long has 19 digits. A longer
  // number falls through and is bound as text.
  bool inteiro = !t.empty() && t.size() < 19;
  for (std::size_t i = 0; i < t.size() && inteiro; ++i)
    inteiro = std::isdigit(static_cast<unsigned char>(t[i])) || (i == 0 && t[i] == '-' && t.size() > 1);
  if (inteiro) return fw::Variant(static_cast<long long>(std::stoll(t)));
  int d, m, y;
  char c1, c2;
  auto data = [&](int AY, int AM, int AD) { return fw::Variant::DateValue(fw::EncodeDate(AY, AM, AD)); };
  // sscanf would also accept shorter fields, so the length and both slash positions are checked:
  // "01/02/2024" is 1 February 2024, while "1/2/2024" stays text.
  if (t.size() == 10 && std::sscanf(t.c_str(), "%2d/%2d/%4d", &d, &m, &y) == 3 && t[2] == '/' && t[5] == '/')
    return data(y, m, d);
  if (t.size() == 10 && std::sscanf(t.c_str(), "%4d%c%2d%c%2d", &y, &c1, &m, &c2, &d) == 5 && c1 == '-' && c2 == '-')
    return data(y, m, d);
  // Text is bound as typed, with its outer spaces; trimming served only the tests above.
  return fw::Variant(ATexto);
}

void RunSql(const std::string& AStatement, const std::vector<std::string>& AParams, const HostOptions& AOptions) {
  auto& conexao = AbrirConexaoHost(AOptions);
  // Stays null when the argument does not look like a query name or no such query is found; the
  // argument itself is then run as SQL.
  const std::string* armazenada = fw::PareceNomeConsulta(AStatement) ? fw::ConsultaArmazenada(AStatement) : nullptr;
  std::string ASql = armazenada ? *armazenada : AStatement;
  fw::VariantArray valores;
  for (const auto& p : AParams) valores.push_back(ValorParametro(p));
  // Tested on the resolved text, because a stored query's name says nothing about whether it
  // returns rows.
  if (!ReturnsRows(ASql)) {
    int64_t n = valores.empty() ? conexao.ExecuteDirect(ASql) : fw::ExecutarSQLDireto(conexao, ASql, valores);
    if (AOptions.Json)
      std::cout << nlohmann::json{{"linhasAfetadas", n}}.dump() << "\n";
    else
      std::cout << n << (n == 1 ? " registro afetado" : " registros afetados") << "\n";
    return;
  }
  fw::TnSQLCursor cursor(conexao, ASql, valores);
  // Names as the schema writes them, whatever the engine folds them to.
  std::vector<std::string> names;
  // PostgreSQL folds unquoted names to lower case; raising them gives the same headings and JSON
  // keys on both engines.
  for (const auto& c : cursor.Columns())
    names.push_back(conexao.TipoCon() == fw::tcPostgreSQL ? fw::db::UpperAscii(c.Name) : c.Name);
  size_t rows = 0;
  if (AOptions.Json) {
    // Starting from an explicit array makes a query without rows print [] and not null.
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    while (cursor.Next()) {
      nlohmann::ordered_json obj = nlohmann::ordered_json::object();
      for (size_t i = 0; i < names.size(); ++i) obj[names[i]] = Json(cursor.Value(i));
      out.push_back(std::move(obj));
    }
    // Printed only after the last row is read, so an error midway leaves no half-written array on
    // standard output ahead of the error object.
    std::cout << out.dump(2) << "\n";
    return;
  }
  for (size_t i = 0; i < names.size(); ++i) std::cout << (i ? " | " : "") << names[i];
  std::cout << "\n";
  while (cursor.Next()) {
    for (size_t i = 0; i < names.size(); ++i) std::cout << (i ? " | " : "") << Display(cursor.Value(i));
    std::cout << "\n";
    ++rows;
  }
  std::cout << "(" << rows << (rows == 1 ? " registro)" : " registros)") << "\n";
}

HostCommandRegistrar gSql{{"sql", [](CLI::App& AApp, HostOptions& AOptions) {
  auto* sub = AApp.add_subcommand("sql", "runs one SQL statement and prints its rows");
  // The callback runs during parsing, after this setup function has returned, so the variables the
  // options write to must be static.
  static std::string statement;
  static std::vector<std::string> params;
  sub->add_option("STATEMENT", statement, "the SQL statement, or a stored query's name")->required();
  sub->add_option("-p", params, "value of the next :parameter (number, date or text)");
  sub->callback([&AOptions] { RunCommand(AOptions, [&] { RunSql(statement, params, AOptions); }); });
}}};

}  // namespace
}  // namespace host
