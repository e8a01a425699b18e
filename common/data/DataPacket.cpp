// The XML data packet and the text export of client datasets.
#include <pugixml.hpp>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/core/Exceptions.h"
#include "common/data/ClientDataSet.h"
#include "common/data/DataStore.h"

namespace fw {

namespace {

const char kB64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Turns each three bytes into four letters. The reserve rounds up to whole groups, so 4 input
// bytes give (4 + 2) / 3 * 4 = 8 letters, padding included.
std::string Base64Encode(const std::string& in) {
  std::string out;
  out.reserve((in.size() + 2) / 3 * 4);
  size_t i = 0;
  while (i + 2 < in.size()) {
    // The uint8_t casts matter where char is signed: a byte of 0x80 or more would otherwise
    // sign-extend, spill into the upper bits of n and index outside kB64.
    uint32_t n = (uint8_t(in[i]) << 16) | (uint8_t(in[i + 1]) << 8) | uint8_t(in[i + 2]);
    out += kB64[n >> 18];
    out += kB64[(n >> 12) & 63];
    out += kB64[(n >> 6) & 63];
    out += kB64[n & 63];
    i += 3;
  }
  // One byte left over gives two letters and "==", two give three letters and "=". When the length
  // is a multiple of three, i already equals the size and neither branch runs.
  if (i + 1 == in.size()) {
    uint32_t n = uint8_t(in[i]) << 16;
    out += kB64[n >> 18];
    out += kB64[(n >> 12) & 63];
    out += "==";
  } else if (i + 2 == in.size()) {
    uint32_t n = (uint8_t(in[i]) << 16) | (uint8_t(in[i + 1]) << 8);
    out += kB64[n >> 18];
    out += kB64[(n >> 12) & 63];
    out += kB64[(n >> 6) & 63];
    out += '=';
  }
  return out;
}

// Characters outside the alphabet are skipped, so line breaks and padding do not disturb the
// result. Leftover bits that do not fill a byte are dropped at the end.
std::string Base64Decode(std::string_view in) {
  std::string out;
  uint32_t acc = 0;
  int bits = 0;
  for (char c : in) {
    // strchr also finds the terminating zero of kB64, so a null character has to be excluded first
    // or it would count as letter 64.
    const char* p = c ? std::strchr(kB64, c) : nullptr;
    if (c == '=' || !p) continue;
    acc = (acc << 6) | static_cast<uint32_t>(p - kB64);
    bits += 6;
    // acc is never cleared: older bits drift out at the top and the mask picks the byte wanted.
    // For "TQ==", T is 19 and Q is 16, so acc is 19 * 64 + 16 = 1232 with 12 bits; shifted right
    // by 4 that is 77, the letter M.
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((acc >> bits) & 0xFF);
    }
  }
  return out;
}

// A null SubType means that Name alone settles the type when a packet is read; otherwise the
// SUBTYPE attribute must match as well.
struct TypeName {
  TnFieldType Type;
  const char* Name;
  const char* SubType;
};

// Saving searches this table by Type, loading by Name and SubType. The three "bin.hex" entries
// differ only in SubType, so a packet with that type and another SUBTYPE is refused. Blob and
// graphic values under that name are written as Base64.
const TypeName kTypes[] = {
    {TnFieldType::ftSmallInt, "i2", nullptr},        {TnFieldType::ftInteger, "i4", nullptr},
    {TnFieldType::ftLargeInt, "i8", nullptr},        {TnFieldType::ftString, "string", nullptr},
    {TnFieldType::ftMemo, "bin.hex", "Text"},        {TnFieldType::ftBlob, "bin.hex", "Binary"},
    {TnFieldType::ftGraphic, "bin.hex", "Graphics"}, {TnFieldType::ftDate, "date", nullptr},
    {TnFieldType::ftTimeStamp, "SQLdateTime", nullptr}, {TnFieldType::ftFloat, "r8", nullptr},
    {TnFieldType::ftBCD, "fixed", nullptr},          {TnFieldType::ftFMTBcd, "fixedFMT", nullptr},
    {TnFieldType::ftBoolean, "boolean", nullptr},
};

// Expects a value that is not null; SaveToXml filters nulls out beforehand. ParsePacketValue is
// the reverse and must change together with the formats here.
std::string PacketValue(const TnField& f, const Variant& v) {
  switch (f.DataType()) {
    case TnFieldType::ftDate: {
      int y, m, d;
      v.AsDateTime().DecodeDate(y, m, d);
      char b[16];
      std::snprintf(b, sizeof b, "%04d%02d%02d", y, m, d);
      return b;
    }
    case TnFieldType::ftTimeStamp: {
      TDateTime t = v.AsDateTime();
      int y, m, d, h, n, s, us;
      t.DecodeDate(y, m, d);
      t.DecodeTime(h, n, s, us);
      char b[40];
      // Microseconds are cut to milliseconds and follow the seconds without a separator: 5 March
      // 2024, 14:05:09.123456 becomes "20240305T14:05:09123".
      std::snprintf(b, sizeof b, "%04d%02d%02dT%02d:%02d:%02d%03d", y, m, d, h, n, s, us / 1000);
      return b;
    }
    case TnFieldType::ftBoolean: return v.AsBoolean() ? "TRUE" : "FALSE";
    case TnFieldType::ftBlob:
    case TnFieldType::ftGraphic: return Base64Encode(v.BlobBytes());
    default: return v.AsString();  // integers, '.' decimals, text
  }
}

Variant ParsePacketValue(const TnField& f, const char* text) {
  std::string_view t(text);
  switch (f.DataType()) {
    case TnFieldType::ftDate:
    case TnFieldType::ftTimeStamp: {
      int y = 0, m = 0, d = 0, h = 0, n = 0, s = 0, ms = 0;
      // The widths split digits that have no separators between them. "20240305" yields 3 items
      // and leaves the time at midnight, while a full timestamp yields 7; with fewer than 3 there
      // is no whole date, so the value is rejected.
      int got = std::sscanf(text, "%4d%2d%2dT%2d:%2d:%2d%3d", &y, &m, &d, &h, &n, &s, &ms);
      if (got < 3) throw EConvertError("Data inválida no pacote: '" + std::string(t) + "'");
      TDateTime dt = EncodeDateTime(y, m, d, h, n, s, ms * 1000);
      return f.DataType() == TnFieldType::ftDate ? Variant::DateValue(dt) : Variant(dt);
    }
    // Text other than these four spellings reads as false and raises no error.
    case TnFieldType::ftBoolean: return Variant(t == "TRUE" || t == "True" || t == "true" || t == "1");
    case TnFieldType::ftBlob:
    case TnFieldType::ftGraphic: return Variant(Blob{Base64Decode(t)});
    case TnFieldType::ftBCD:
    case TnFieldType::ftFMTBcd: return f.Convert(Variant(Decimal::Parse(t)));
    case TnFieldType::ftFloat: return Variant(Variant(std::string(t)).AsDouble());
    default: return f.Convert(Variant(std::string(t)));
  }
}

// Quotes a value only if it holds a semicolon, a quote or a line break, and doubles the quotes
// inside: a"b becomes "a""b".
std::string CsvValue(const std::string& v) {
  if (v.find_first_of(";\"\r\n") == std::string::npos) return v;
  std::string q = "\"";
  for (char c : v) {
    if (c == '"') q += '"';
    q += c;
  }
  return q + "\"";
}

}  // namespace

// Writes field definitions first and then one ROW element per record that is not deleted, with
// values as attributes named after the fields. Only data fields take part, and one whose type is
// not in kTypes stops the export with an exception. No change log goes into the packet.
std::string TnClientDataSet::SaveToXml() const {
  CheckActive();
  pugi::xml_document doc;
  auto decl = doc.append_child(pugi::node_declaration);
  decl.append_attribute("version") = "1.0";
  decl.append_attribute("encoding") = "UTF-8";
  decl.append_attribute("standalone") = "yes";
  auto root = doc.append_child("DATAPACKET");
  root.append_attribute("Version") = "2.0";
  auto fields = root.append_child("METADATA").append_child("FIELDS");
  for (const auto& f : FFields) {
    if (f->FieldKind() != TnFieldKind::fkData) continue;
    auto node = fields.append_child("FIELD");
    node.append_attribute("attrname") = f->FieldName().c_str();
    const TypeName* tn = nullptr;
    for (const auto& t : kTypes)
      if (t.Type == f->DataType()) tn = &t;
    if (!tn) throw EUsageError("Tipo do campo \"" + f->FieldName() + "\" sem representação no pacote XML");
    node.append_attribute("fieldtype") = tn->Name;
    if (f->DataType() == TnFieldType::ftString) node.append_attribute("WIDTH") = f->Size();
    if (f->DataType() == TnFieldType::ftBCD || f->DataType() == TnFieldType::ftFMTBcd) {
      // For decimals DECIMALS carries Size and WIDTH carries Precision, whereas for strings WIDTH
      // is Size. LoadFromXml relies on the same split.
      node.append_attribute("DECIMALS") = f->Size();
      node.append_attribute("WIDTH") = f->Precision();
    }
    if (f->FixedChar()) node.append_attribute("SUBTYPE") = "FixedChar";
    if (tn->SubType) node.append_attribute("SUBTYPE") = tn->SubType;
    if (f->Required()) node.append_attribute("required") = "true";
  }
  root.child("METADATA").append_child("PARAMS");
  auto rows = root.append_child("ROWDATA");
  SyncView();
  // Physical order, as stored; the index is the reader's choice.
  for (const auto& r : FStore->Rows) {
    if (r->Deleted) continue;
    auto row = rows.append_child("ROW");
    // A null value gets no attribute at all, which is how LoadFromXml tells null from empty text.
    // Values has a slot for every field, so i must run over non-data fields too.
    for (size_t i = 0; i < FFields.size(); ++i)
      if (!r->Values[i].IsNull() && FFields[i]->FieldKind() == TnFieldKind::fkData)
        row.append_attribute(FFields[i]->FieldName().c_str()) = PacketValue(*FFields[i], r->Values[i]).c_str();
  }
  std::ostringstream out;
  doc.save(out, "", pugi::format_raw, pugi::encoding_utf8);
  return out.str();
}

// Builds the fields from METADATA only when the dataset is closed and has none; otherwise the
// existing fields decide, and their types govern how the text is parsed.
void TnClientDataSet::LoadFromXml(std::string_view AXml) {
  pugi::xml_document doc;
  auto res = doc.load_buffer(AXml.data(), AXml.size());
  if (!res) throw Exception("Pacote de dados XML inválido: " + std::string(res.description()));
  auto root = doc.child("DATAPACKET");
  if (!root) throw Exception("Pacote de dados XML inválido: falta o elemento DATAPACKET");
  auto fields = root.child("METADATA").child("FIELDS");
  bool wasActive = Active();
  if (!wasActive && FFields.empty()) {
    for (auto node : fields.children("FIELD")) {
      std::string name = node.attribute("attrname").as_string();
      std::string type = node.attribute("fieldtype").as_string();
      std::string sub = node.attribute("SUBTYPE").as_string();
      TnFieldType ft = TnFieldType::ftUnknown;
      for (const auto& t : kTypes)
        if (type == t.Name && (!t.SubType || sub == t.SubType)) {
          ft = t.Type;
          break;
        }
      if (ft == TnFieldType::ftUnknown) throw Exception("Tipo de campo desconhecido no pacote XML: \"" + type + "\"");
      // Attributes that are absent read as 0, so types without WIDTH or DECIMALS are created with
      // size 0.
      int size = ft == TnFieldType::ftString ? node.attribute("WIDTH").as_int()
                                             : node.attribute("DECIMALS").as_int();
      TnFieldPtr f = CreateFieldOfType(ft, name, size, node.attribute("WIDTH").as_int());
      if (sub == "FixedChar") f->SetFixedChar(true);
      if (node.attribute("required").as_bool()) f->SetRequired(true);
      AddField(std::move(f));
    }
  }
  // Parse everything before touching the rows, so that a bad packet leaves the data as it was.
  std::vector<std::vector<Variant>> loaded;
  for (auto row : root.child("ROWDATA").children("ROW")) {
    // Slots start as null and stay so for fields that have no attribute in the row.
    std::vector<Variant> values(FFields.size());
    for (auto attr : row.attributes()) {
      TnField* f = FindField(attr.name());
      // Attributes without a matching field are ignored, so a packet may hold more columns than
      // the dataset.
      if (!f) continue;
      values[f->Index()] = ParsePacketValue(*f, attr.value());
    }
    loaded.push_back(std::move(values));
  }
  // The open events fire only if this load is what opens the dataset, and BeforeOpen waits until
  // all rows have been parsed.
  if (!wasActive && BeforeOpen) BeforeOpen(*this);
  BeginLoad(loaded.size());
  for (auto& v : loaded) LoadRow(std::move(v));
  EndLoad();
  if (!wasActive && AfterOpen) AfterOpen(*this);
}

// Writes to a file beside the target and renames it over the old one, so the previous contents
// stay in place while the new ones are being written.
void TnClientDataSet::SaveToFile(const std::string& APath) const {
  std::string xml = SaveToXml();
  std::string tmp = APath + ".tmp";
  {
    // The enclosing block closes the stream before the rename below, which needs the complete file
    // on disk.
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out << xml;
    if (!out) throw Exception("Não foi possível gravar o arquivo \"" + APath + "\"");
  }
  std::error_code ec;
  std::filesystem::rename(tmp, APath, ec);
  if (ec) {
    std::filesystem::remove(tmp, ec);
    throw Exception("Não foi possível gravar o arquivo \"" + APath + "\"");
  }
}

void TnClientDataSet::LoadFromFile(const std::string& APath) {
  std::ifstream in(APath, std::ios::binary);
  if (!in) throw Exception("Não foi possível abrir o arquivo \"" + APath + "\"");
  std::stringstream ss;
  ss << in.rdbuf();
  LoadFromXml(ss.str());
}

// Without AColumns it exports the visible fields, leaving out blobs other than memos. Named
// columns are taken in the order given, hidden or not.
void GravarTXT(TnClientDataSet& ADataSet, const std::string& APath, bool AAppend,
               const std::vector<std::string>& AColumns) {
  std::vector<TnField*> cols;
  if (AColumns.empty()) {
    for (const auto& f : ADataSet.FieldList())
      if (f->Visible() && (!f->IsBlob() || f->DataType() == TnFieldType::ftMemo)) cols.push_back(f.get());
  } else {
    for (const auto& n : AColumns) cols.push_back(&ADataSet.FieldByName(n));
  }
  std::string text;
  std::error_code ec;
  // Appending to a file that is missing or empty counts as a new file, so the header line is still
  // written exactly once.
  bool fresh = !AAppend || !std::filesystem::exists(APath, ec) || std::filesystem::file_size(APath, ec) == 0;
  if (fresh) {
    for (size_t i = 0; i < cols.size(); ++i) text += (i ? ";" : "") + CsvValue(cols[i]->FieldName());
    text += "\r\n";
  }
  // cols holds pointers to the fields, whose AsString follows the record that ForEach is standing
  // on.
  ADataSet.ForEach([&](TnClientDataSet&) {
    for (size_t i = 0; i < cols.size(); ++i) text += (i ? ";" : "") + CsvValue(cols[i]->AsString());
    text += "\r\n";
  });
  // Appending adds to the file in place; only a new or replaced file takes the route through the
  // temporary file and the rename.
  if (AAppend && !fresh) {
    std::ofstream out(APath, std::ios::binary | std::ios::app);
    out << text;
    if (!out) throw Exception("Não foi possível gravar o arquivo \"" + APath + "\"");
    return;
  }
  std::string tmp = APath + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) throw Exception("Não foi possível gravar o arquivo \"" + APath + "\"");
  }
  std::filesystem::rename(tmp, APath, ec);
  if (ec) {
    std::filesystem::remove(tmp, ec);
    throw Exception("Não foi possível gravar o arquivo \"" + APath + "\"");
  }
}

}  // namespace fw
