/*
 * Holds a shared dictionary of field definitions and copies them onto dataset fields and parameter
 * items. A TnDMDicionario builds the entries when it is created and publishes a pointer to them in
 * the single TnFieldsClassInfo that Dicionario() returns, where a name leads through an index to a
 * position in the module's vector. The AplicarDefinicao overloads look the entry up; Vestir does
 * the copying for fields and respects the properties a field keeps for itself. Text handlers are
 * registered separately by name and have to be there before a field is dressed. The entries stay
 * the module's, so it withdraws them before they are destroyed.
 */
#include "common/data/Dicionario.h"

#include <fstream>
#include <mutex>
#include <set>

#include "common/core/Exceptions.h"
#include "common/data/ClientDataSet.h"
#include "common/kernel/Environment.h"
#include "common/kernel/PowerParam.h"

namespace fw {

namespace {

// Folds ASCII letters alone, whatever the locale: the bytes of an accented letter pass unchanged,
// so names that differ in the case of such a letter stay different here.
char Maiuscula(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

std::string Maiusculas(std::string_view A) {
  std::string r(A);
  for (char& c : r) c = Maiuscula(c);
  return r;
}

// The kept-property list as the stored lists write it: rows or ";"-separated names, in any case, with
// stray blanks and empty rows; "LinkLookupDataSetName" is the old spelling of LinkLookupDataSetNome.
std::vector<std::string> NomesMantidos(std::string_view ALista) {
  std::vector<std::string> r;
  while (!ALista.empty()) {
    // A "\r\n" pair cuts twice and leaves an empty item between, which is dropped below. So "Size;
    // ;LinkLookupDataSetName\r\nOrigin" gives Size, LinkLookupDataSetNome and Origin.
    size_t corte = ALista.find_first_of(";,\r\n");
    std::string_view item = ALista.substr(0, corte);
    while (!item.empty() && (item.front() == ' ' || item.front() == '\t')) item.remove_prefix(1);
    while (!item.empty() && (item.back() == ' ' || item.back() == '\t')) item.remove_suffix(1);
    if (!item.empty()) r.push_back(SameName(item, "LinkLookupDataSetName") ? "LinkLookupDataSetNome" : std::string(item));
    if (corte == std::string_view::npos) break;
    ALista.remove_prefix(corte + 1);
  }
  return r;
}

bool Contem(const std::vector<std::string>& ANomes, std::string_view ANome) {
  if (ANomes.empty()) return false;
  for (const auto& n : ANomes)
    if (SameName(n, ANome)) return true;
  return false;
}

std::string Juntar(const std::vector<std::string>& ANomes) {
  std::string r;
  for (const auto& n : ANomes) r += (r.empty() ? "" : ";") + n;
  return r;
}

// Kinds of field between which a size may pass. Memo stands apart from Texto, so a memo entry
// never resizes a string field.
enum class Familia { Inteiro, Texto, Memo, Decimal, Outra };

Familia FamiliaDe(const TnField& AField) {
  switch (AField.DataType()) {
    case TnFieldType::ftSmallInt:
    case TnFieldType::ftInteger:
    case TnFieldType::ftLargeInt: return Familia::Inteiro;
    case TnFieldType::ftString:
    case TnFieldType::ftFixedChar: return Familia::Texto;
    case TnFieldType::ftMemo: return Familia::Memo;
    case TnFieldType::ftBCD:
    case TnFieldType::ftFMTBcd: return Familia::Decimal;
    default: return Familia::Outra;
  }
}

// The first match wins: the folder handler, then the month-year data type, then the control type.
// The edit mask counts only for control types the switch doesn't name, so a combo box with a mask
// still gives ntcCombo.
int ParaControleParam(const TnFieldDefinicao& D, const std::vector<std::pair<std::string, std::string>>& AHandlers) {
  for (const auto& h : AHandlers)
    if (SameName(h.second, "nSQLDataSetDICDIRETORIODefIntButtonClick")) return ntcPasta;
  if (D.TipoData() == TnTipoData::ntdMesAno) return ntcMesAno;
  switch (D.TipoControle()) {
    case TnTipoControle::ntcComboBox: return ntcCombo;
    case TnTipoControle::ntcCheckListBox:
    case TnTipoControle::ntcCheckListBoxHorizontal:
    case TnTipoControle::ntcCheckTreeView: return ntcCheckListBox;
    case TnTipoControle::ntcLink:
    case TnTipoControle::ntcLinkEdit: return ntcLink;
    case TnTipoControle::ntcMemo:
    case TnTipoControle::ntcRichEdit:
    case TnTipoControle::ntcMemoAnnotation:
    case TnTipoControle::ntcHistorio: return ntcMemo;
    case TnTipoControle::ntcCheckBox:
    case TnTipoControle::ntcEhLibCheckBox: return ntcCheckBox;
    default: break;
  }
  if (!D.EditMask().empty()) return ntcMascara;
  return ntcPadrao;
}

std::mutex& LogMutex() {
  static std::mutex m;
  return m;
}

}  // namespace

// Names that differ only in ASCII case must hash alike, or a lookup written in another case would
// search the wrong bucket. The constants are the 64-bit ones, so size_t has to be that wide.
size_t TnCiHash::operator()(std::string_view A) const {
  // FNV-1a over the upper-cased bytes.
  size_t h = 14695981039346656037ull;
  for (char c : A) {
    h ^= static_cast<unsigned char>(Maiuscula(c));
    h *= 1099511628211ull;
  }
  return h;
}

unsigned PropriedadeEntradaPorNome(std::string_view AName) {
  static const std::pair<const char*, unsigned> nomes[] = {
      {"Size", npeSize},
      {"Precision", npePrecision},
      {"FixedChar", npeFixedChar},
      {"Origin", npeOrigin},
      {"ProviderFlags", npeProviderFlags},
      {"AutoGenerateValue", npeAutoGenerateValue},
      {"KeyFields", npeKeyFields},
      {"LookupKeyFields", npeLookupKeyFields},
      {"LookupResultField", npeLookupResultField},
      {"BlobType", npeBlobType},
  };
  for (const auto& [n, v] : nomes)
    if (SameName(AName, n)) return v;
  // Zero has no bit set, so an unknown name can be or-ed into a property mask without effect.
  return 0;
}

// Writes only in internal-use mode. The file is opened and closed on each call under the lock, so
// lines from several threads don't mix; if it can't be opened, the text is dropped silently.
void LogarDicionario(const std::string& ATexto) {
  if (!EhModoUsoInterno()) return;
  std::lock_guard lock(LogMutex());
  std::ofstream f(PegarDirTemp() + "/LogDicionario.txt", std::ios::app);
  if (f) f << ATexto << "\n";
}

// ---- TnFieldsClassInfo ----

TnFieldsClassInfo::TnFieldsClassInfo() = default;
TnFieldsClassInfo::~TnFieldsClassInfo() = default;

int TnFieldsClassInfo::Count() const { return FEntradas ? static_cast<int>(FEntradas->size()) : 0; }

const TnEntradaDicionario& TnFieldsClassInfo::Entrada(int AIndex) const {
  if (AIndex < 0 || AIndex >= Count())
    throw EUsageError("Índice " + std::to_string(AIndex) + " fora do dicionário (" + std::to_string(Count()) + " entradas)");
  return (*FEntradas)[AIndex];
}

TnField& TnFieldsClassInfo::Fields(int AIndex) const { return *Entrada(AIndex).Campo; }

// The pointer reaches into the publisher's vector, so it is good only while that module keeps its
// entries unchanged.
const TnEntradaDicionario* TnFieldsClassInfo::FindEntrada(std::string_view AName) const {
  if (!FEntradas) return nullptr;
  auto it = FIndice.find(AName);
  return it == FIndice.end() ? nullptr : &(*FEntradas)[it->second];
}

TnField* TnFieldsClassInfo::FieldByName(std::string_view AName) const {
  const TnEntradaDicionario* e = FindEntrada(AName);
  return e ? e->Campo.get() : nullptr;
}

// The first positive value wins: the scale, then the maximum length, then the field's size. With
// scale 0, maximum length 40 and size 60 the answer is 40; -1 means that there is no such entry.
int TnFieldsClassInfo::TamanhoEntrada(std::string_view AName) const {
  const TnField* f = FieldByName(AName);
  if (!f) return -1;
  if (f->Definicao().DadoEscala() > 0) return f->Definicao().DadoEscala();
  if (f->Definicao().MaxLength() > 0) return f->Definicao().MaxLength();
  return f->Size();
}

std::string TnFieldsClassInfo::PegarNomeValores(std::string_view AEntrada, const Variant& AValor) const {
  const TnField* f = FieldByName(AEntrada);
  return f ? f->NomeDoValor(AValor) : std::string();
}

void TnFieldsClassInfo::Vestir(TnField& AField, const TnEntradaDicionario& AEntrada) const {
  const TnField& e = *AEntrada.Campo;
  TnFieldDefinicao& d = AField.Definicao();
  std::vector<std::string> mantidas;
  if (d.DicListaProperty().empty()) {
    d.AssignFrom(e.Definicao());
  } else {
    // The names are copied out before AssignFrom writes to the definition that they are read from.
    // They go on in cleaned form, so that old spellings and blanks are already settled.
    mantidas = NomesMantidos(d.DicListaProperty());
    d.AssignFrom(e.Definicao(), Juntar(mantidas));
  }
  // A property passes when the entry set it and the field doesn't keep it. Without the first test,
  // an entry that says nothing of, say, Origin would overwrite the field's own with a default.
  auto toma = [&](unsigned APropriedade, const char* ANome) {
    return (AEntrada.Propriedades & APropriedade) && !Contem(mantidas, ANome);
  };
  // The field keeps its class: sizes pass only between fields of the same kind, and never once
  // the dataset holds rows laid out for the old ones.
  bool aberto = AField.DataSet() && AField.DataSet()->Active();
  Familia fc = FamiliaDe(AField), fe = FamiliaDe(e);
  // ftBCD and ftFMTBcd are one family, so size and precision pass between them; an ftString entry
  // on an ftMemo field passes neither. Integers match as a family too but have no size to take.
  if (!aberto && fc == fe && (fc == Familia::Texto || fc == Familia::Decimal)) {
    if (toma(npeSize, "Size")) AField.SetSize(e.Size());
    if (fc == Familia::Decimal && toma(npePrecision, "Precision")) AField.SetPrecision(e.Precision());
    if (fc == Familia::Texto && toma(npeFixedChar, "FixedChar")) AField.SetFixedChar(e.FixedChar());
  }
  if (toma(npeOrigin, "Origin")) AField.Origin = e.Origin;
  if (toma(npeProviderFlags, "ProviderFlags")) AField.ProviderFlags = e.ProviderFlags;
  if (toma(npeAutoGenerateValue, "AutoGenerateValue")) AField.AutoGenerateValue = e.AutoGenerateValue;
  if (AField.FieldKind() == TnFieldKind::fkLookup) {
    if (toma(npeKeyFields, "KeyFields")) AField.KeyFields = e.KeyFields;
    if (toma(npeLookupKeyFields, "LookupKeyFields")) AField.LookupKeyFields = e.LookupKeyFields;
    if (toma(npeLookupResultField, "LookupResultField")) AField.LookupResultField = e.LookupResultField;
  }
  // Text handlers run on the field itself; the editor handlers stay names the forms call.
  for (const auto& [evento, nome] : e.Definicao().Handlers) {
    // The field keeps a handler by listing the event's name, not the handler's.
    if (Contem(mantidas, evento)) continue;
    const TnHandlerDicionario* h = Handler(nome);
    // A name not registered at this moment is skipped and the field's present handler stays;
    // registering it later has no effect until the field is dressed again.
    if (!h) continue;
    if (SameName(evento, "OnSetText") && h->SetText) AField.OnSetText = h->SetText;
    if (SameName(evento, "OnGetText") && h->GetText) AField.OnGetText = h->GetText;
  }
}

// A field that names no entry is tried by its own field name, and a miss there is normal and
// silent. A miss on an explicit name is logged.
bool TnFieldsClassInfo::AplicarDefinicao(TnField& AField) const {
  const std::string& nome = AField.Definicao().Dicionario();
  if (nome.empty()) {
    const TnEntradaDicionario* e = FindEntrada(AField.FieldName());
    if (!e) return false;
    Vestir(AField, *e);
    return true;
  }
  const TnEntradaDicionario* e = FindEntrada(nome);
  if (!e) {
    // Before a dictionary is published each lookup fails, so the miss is neither logged nor
    // remembered; a real one can still be reported later.
    if (!Publicado()) return false;
    static std::mutex m;
    static std::set<std::string> avisados;
    // Held while LogarDicionario takes its own mutex. The order is always this one, as the log
    // never takes this lock.
    std::lock_guard lock(m);
    // One line per name whatever its ASCII case, so the message shows just the first field that
    // asked for it.
    if (avisados.insert(Maiusculas(nome)).second)
      LogarDicionario("Dicionário " + nome + " não encontrado (campo " + AField.FieldName() + ").");
    return false;
  }
  Vestir(AField, *e);
  return true;
}

bool TnFieldsClassInfo::AplicarDefinicao(TnField& AField, std::string_view AEntrada) const {
  // Set before the lookup, so the name stays on the field even when no entry is found. An empty
  // name makes the lookup fall back to the field name.
  AField.Definicao().Dicionario = std::string(AEntrada);
  return AplicarDefinicao(AField);
}

int TnFieldsClassInfo::AplicarDefinicoes(TnClientDataSet& ADataSet) const {
  int n = 0;
  for (const auto& f : ADataSet.FieldList())
    if (AplicarDefinicao(*f)) ++n;
  return n;
}

// Fills only what the item left blank, so values set in code win over the dictionary. Blank means
// an empty text or list, ntcPadrao for the control and 0 for the maximum length; the password flag
// is only ever switched on.
bool TnFieldsClassInfo::AplicarDefinicao(TnpqParamItem& AItem) const {
  if (AItem.Dicionario.empty()) return false;
  const TnEntradaDicionario* entrada = FindEntrada(AItem.Dicionario);
  if (!entrada) {
    if (Publicado()) LogarDicionario("Dicionário " + AItem.Dicionario + " não encontrado (parâmetro " + AItem.Alias + ").");
    return false;
  }
  const TnField& e = *entrada->Campo;
  const TnFieldDefinicao& d = e.Definicao();
  if (AItem.Caption.empty()) AItem.Caption = e.DisplayLabel();
  if (AItem.Hint.empty()) AItem.Hint = d.Hint();
  if (AItem.TipoControle == ntcPadrao) AItem.TipoControle = ParaControleParam(d, d.Handlers);
  if (AItem.Itens.empty())
    for (int i = 0; i < d.NomesValores().Count(); ++i)
      AItem.AddValorNomes(d.NomesValores().Caption(i), d.NomesValores().Valor(i));
  if (AItem.TamanhoMaximo == 0) AItem.TamanhoMaximo = d.MaxLength();
  if (!d.PasswordChar().empty()) AItem.Senha = true;
  if (AItem.Mascara.empty()) AItem.Mascara = d.EditMask();
  if (AItem.LinkKeyFields.empty()) AItem.LinkKeyFields = d.LinkKeyFields();
  if (AItem.LinkLookupCadastro.empty()) AItem.LinkLookupCadastro = d.LinkLookupCadastro();
  if (AItem.LinkLookupDataSetNome.empty()) AItem.LinkLookupDataSetNome = d.LinkLookupDataSetNome();
  if (AItem.LinkLookupKeyFields.empty()) AItem.LinkLookupKeyFields = d.LinkLookupKeyFields();
  if (AItem.LinkLookupResultField.empty()) AItem.LinkLookupResultField = d.LinkLookupResultField();
  return true;
}

// Registering a name again replaces the handler; fields dressed earlier aren't revisited.
void TnFieldsClassInfo::RegistrarHandler(std::string ANome, TnHandlerDicionario AHandler) {
  FHandlers.insert_or_assign(std::move(ANome), std::move(AHandler));
}

void TnFieldsClassInfo::LimparHandlers() { FHandlers.clear(); }

const TnHandlerDicionario* TnFieldsClassInfo::Handler(std::string_view ANome) const {
  if (FHandlers.empty()) return nullptr;
  auto it = FHandlers.find(ANome);
  return it == FHandlers.end() ? nullptr : &it->second;
}

// Keeps a pointer to the caller's vector, not a copy: the vector must outlive the publication, and
// a change to it needs a new call because the index holds positions. If a name repeats, emplace
// keeps the first.
void TnFieldsClassInfo::Publicar(const std::vector<TnEntradaDicionario>& AEntradas, const void* ADono) {
  FIndice.clear();
  FIndice.reserve(AEntradas.size());
  for (size_t i = 0; i < AEntradas.size(); ++i) FIndice.emplace(AEntradas[i].Nome(), static_cast<int>(i));
  FEntradas = &AEntradas;
  FDono = ADono;
}

void TnFieldsClassInfo::Retirar(const void* ADono) {
  // A module that never became the publisher must not take away another's entries. The test also
  // makes a second call by the same owner do nothing.
  if (FDono != ADono) return;
  FEntradas = nullptr;
  FDono = nullptr;
  FIndice.clear();
}

TnFieldsClassInfo& Dicionario() {
  static TnFieldsClassInfo d;
  return d;
}

// ---- TnDMDicionario ----

FW_IMPLEMENT_CLASS(TnDMDicionario)

TnDMDicionario::TnDMDicionario() = default;
// Covers a module destroyed without DataModuleDestroy. The destructor body runs before FEntradas
// is destroyed, so the shared dictionary never points to freed entries.
TnDMDicionario::~TnDMDicionario() { Dicionario().Retirar(this); }

void TnDMDicionario::DataModuleCreate() {
  TnDataModule::DataModuleCreate();
  FEntradas = CriarEntradas();
  FIndice.clear();
  FIndice.reserve(FEntradas.size());
  for (size_t i = 0; i < FEntradas.size(); ++i)
    if (!FIndice.emplace(FEntradas[i].Nome(), static_cast<int>(i)).second)
      throw EUsageError("Entrada repetida no dicionário: \"" + FEntradas[i].Nome() + "\"");
  // The first module to publish keeps its place; a later one serves only its own FindEntrada and
  // Entrada. The owner publishes again because its vector was just replaced and the shared index
  // would hold old positions.
  if (!Dicionario().Publicado() || Dicionario().Dono() == this) Dicionario().Publicar(FEntradas, this);
}

void TnDMDicionario::DataModuleDestroy() {
  Dicionario().Retirar(this);
  TnDataModule::DataModuleDestroy();
}

// Searches this module's own entries, so it works even when another module is the published one.
TnField* TnDMDicionario::FindEntrada(std::string_view AName) {
  auto it = FIndice.find(AName);
  return it == FIndice.end() ? nullptr : FEntradas[it->second].Campo.get();
}

TnField& TnDMDicionario::Entrada(std::string_view AName) {
  TnField* f = FindEntrada(AName);
  if (!f) throw EUsageError("Dicionário " + std::string(AName) + " não encontrado.");
  return *f;
}

}  // namespace fw
