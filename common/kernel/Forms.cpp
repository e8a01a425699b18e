/*
 * Builds an in-memory model of a form, with its control tree, grids, tabs, detail entries, routes
 * and buttons, and describes the result as JSON or indented text. Controls are linked both ways,
 * the parent listing its children and the child pointing back, and the code that reparents or
 * destroys one updates both ends. Builder methods on the form only record details and routes,
 * which ComoJson and ComoTexto later walk together with the controls. Grid layouts take a separate
 * path: a manager bound to one grid notes its starting widths, applies the section saved under its
 * key in a shared ini file, and writes that section back on request. The ini path and the main
 * window geometry are process-wide state.
 */
#include "common/kernel/Forms.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

#include "common/core/Exceptions.h"
#include "common/kernel/ClassRegistry.h"
#include "common/kernel/DataModule.h"
#include "common/kernel/KernelText.h"
#include "common/kernel/ModuleManager.h"

namespace fw {

using ordered_json = nlohmann::ordered_json;

// The names are indexed directly by the kind, so their order must follow the enum values: 5 gives
// "ntfCadPage". Anything outside 0 to 6 gives "?" instead of reading past the table.
const char* NomeTipoForm(int AKind) {
  static const char* const kNomes[] = {"ntfCadScrollBox",     "ntfCadGrid", "ntfConGrid",  "ntfCadPersonalizado",
                                       "ntfConPersonalizado", "ntfCadPage", "ntfCadCxGrid"};
  return (AKind >= 0 && AKind <= 6) ? kNomes[AKind] : "?";
}

TnControl::~TnControl() {
  // Children shown here but owned elsewhere stay, without a parent; this one leaves its parent.
  for (TnControl* c : FControls) c->FParent = nullptr;
  FControls.clear();
  // Without this the parent would keep a pointer to a destroyed control.
  if (FParent) std::erase(FParent->FControls, this);
}

// Moves the control to the end of the new parent's list, or detaches it when AParent is null. The
// checks come before any change, so a refused move leaves the tree as it was.
void TnControl::SetParent(TnControl* AParent) {
  if (AParent == FParent) return;
  // Climbs from the new parent to the root. Meeting this control on the way would mean a cycle,
  // and recursive walks such as FindControl would never end.
  for (TnControl* p = AParent; p; p = p->FParent)
    if (p == this) throw EUsageError("O controle " + Name() + " não pode ficar dentro de si mesmo");
  if (FParent) std::erase(FParent->FControls, this);
  FParent = AParent;
  if (FParent) FParent->FControls.push_back(this);
}

// Returns true only when the control's owner accepted to free it. False covers two cases: the
// control is not a direct child, or it has no owner that would free it and has merely been
// detached.
bool TnControl::RemoverControle(TnControl* AControl) {
  auto it = std::find(FControls.begin(), FControls.end(), AControl);
  if (it == FControls.end()) return false;
  TnComponent* dono = AControl->Owner();
  if (dono && dono->FreeComponent(AControl)) return true;
  AControl->SetParent(nullptr);
  return false;
}

// Depth-first search: each child is tested before its own children, and the first match wins. The
// control itself is not tested, and an empty name matches nothing.
TnControl* TnControl::FindControl(std::string_view AName) const {
  for (TnControl* c : FControls) {
    if (!AName.empty() && ktext::SameText(c->Name(), AName)) return c;
    if (TnControl* f = c->FindControl(AName)) return f;
  }
  return nullptr;
}

// Setting an equal text returns before the event, so a handler that writes the same text back does
// not loop. Text is stored first, so OnChange already sees the new value.
void TnEdit::SetText(std::string AText) {
  if (AText == Text) return;
  Text = std::move(AText);
  if (OnChange) OnChange(*this);
}

// Returns the key as it stands after the handler has run, or unchanged when there is no handler.
int TnEdit::KeyDown(int AKey) {
  if (OnKeyDown) OnKeyDown(*this, AKey);
  return AKey;
}

// The result tells whether a handler ran; a disabled button or one without a handler gives false.
bool TnToolButton::Click() {
  if (!Enabled || !OnClick) return false;
  OnClick();
  return true;
}


// ---- grids ----

TnColumn& TnDBGrid::AddColumn(std::string AFieldName, std::string ATitle, int AWidth) {
  TnColumn c;
  // An empty title falls back to the field name. This must come before the next line, which moves
  // AFieldName away.
  c.Title = ATitle.empty() ? AFieldName : std::move(ATitle);
  c.FieldName = std::move(AFieldName);
  c.Width = AWidth;
  FColumns.push_back(std::move(c));
  // The reference points into the column list, so adding, moving or sorting columns can leave it
  // invalid or on another column. Use it right away to fill in the new column.
  return FColumns.back();
}

// Gives the current position of the first column with this field, or -1. The position goes stale
// as soon as columns are moved or sorted.
int TnDBGrid::IndexOfColumn(std::string_view AFieldName) const {
  for (std::size_t i = 0; i < FColumns.size(); ++i)
    if (ktext::SameText(FColumns[i].FieldName, AFieldName)) return static_cast<int>(i);
  return -1;
}

// The pointer is into the column list and lasts only until that list changes; null means the field
// has no column.
TnColumn* TnDBGrid::FindColumn(std::string_view AFieldName) {
  int i = IndexOfColumn(AFieldName);
  return i < 0 ? nullptr : &FColumns[i];
}

const TnColumn* TnDBGrid::FindColumn(std::string_view AFieldName) const {
  int i = IndexOfColumn(AFieldName);
  return i < 0 ? nullptr : &FColumns[i];
}

// ATo is the position the column has after the move. With A, B, C, D, moving 0 to 2 first leaves
// B, C, D and then inserts at 2, giving B, C, A, D. Both indexes must be within the grid,
// otherwise nothing is changed.
void TnDBGrid::MoveColumn(int AFrom, int ATo) {
  int n = static_cast<int>(FColumns.size());
  if (AFrom < 0 || AFrom >= n || ATo < 0 || ATo >= n)
    throw EUsageError("Coluna " + std::to_string(AFrom < 0 || AFrom >= n ? AFrom : ATo) + " fora da grade " + Name());
  // The selection is kept by field name because the move shifts indexes. It is looked up again at
  // the end and stored directly, so OnColEnter does not fire: the same column is still selected.
  std::string selecionada = FSelectedIndex >= 0 && FSelectedIndex < n ? FColumns[FSelectedIndex].FieldName : "";
  TnColumn c = std::move(FColumns[AFrom]);
  FColumns.erase(FColumns.begin() + AFrom);
  FColumns.insert(FColumns.begin() + ATo, std::move(c));
  if (!selecionada.empty()) FSelectedIndex = IndexOfColumn(selecionada);
}

// An index of -1 is accepted and clears the selection. Selecting the current column again raises
// no event, and OnColEnter runs after the new index is stored.
void TnDBGrid::SelecionarColuna(int AIndex) {
  if (AIndex < -1 || AIndex >= static_cast<int>(FColumns.size()))
    throw EUsageError("Coluna " + std::to_string(AIndex) + " fora da grade " + Name());
  if (AIndex == FSelectedIndex) return;
  FSelectedIndex = AIndex;
  if (OnColEnter) OnColEnter(*this);
}

// The index is checked again on reading because Columns() lets callers change the list without
// touching FSelectedIndex.
const TnColumn* TnDBGrid::SelectedColumn() const {
  if (FSelectedIndex < 0 || FSelectedIndex >= static_cast<int>(FColumns.size())) return nullptr;
  return &FColumns[FSelectedIndex];
}

char TnDBGrid::KeyPress(char AKey) {
  if (OnKeyPress) OnKeyPress(*this, AKey);
  return AKey;
}

// A bad index throws even when sorting is off. False means only that no handler was run, because
// Ordenar is off or none is set.
bool TnDBGrid::TitleClick(int AColumn) {
  if (AColumn < 0 || AColumn >= static_cast<int>(FColumns.size()))
    throw EUsageError("Coluna " + std::to_string(AColumn) + " fora da grade " + Name());
  if (!Ordenar || !OnTitleClick) return false;
  TnColumn c = FColumns[AColumn];  // the handler may change the columns
  OnTitleClick(*this, c);
  return true;
}

bool TnDBGrid::DblClick() {
  if (!Enabled || !OnDblClick) return false;
  OnDblClick(*this);
  return true;
}

// The style starts with its default values and is handed to the draw handler; without a handler
// the defaults are returned.
TnEstiloCelula TnDBGrid::EstiloCelula(int AColumn) {
  if (AColumn < 0 || AColumn >= static_cast<int>(FColumns.size()))
    throw EUsageError("Coluna " + std::to_string(AColumn) + " fora da grade " + Name());
  TnEstiloCelula e;
  if (OnDrawColumnCell) OnDrawColumnCell(*this, FColumns[AColumn], e);
  return e;
}

namespace {

// A function-local static is built on first use, so it is ready even when called during the
// start-up of other static objects. An empty string means that no path was set.
std::string& ArquivoIniConfigurado() {
  static std::string s;
  return s;
}

// The ini file as sections of name=value lines, in file order.
using TSecoesIni = std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>>;

// A file that cannot be opened gives an empty list, the same as an empty file. Lines before the
// first section and lines without "=" are dropped, and since GravarIni rewrites the file from this
// result, they do not return to it.
TSecoesIni LerIni(const std::string& APath) {
  TSecoesIni r;
  std::ifstream in(APath, std::ios::binary);
  for (std::string l; std::getline(in, l);) {
    // The file is read in binary mode, so the carriage return of a CRLF line must be removed here
    // or the header test below would not find its "]".
    if (!l.empty() && l.back() == '\r') l.pop_back();
    if (l.size() >= 2 && l.front() == '[' && l.back() == ']') {
      r.emplace_back(l.substr(1, l.size() - 2), std::vector<std::pair<std::string, std::string>>{});
      continue;
    }
    auto eq = l.find('=');
    if (eq == std::string::npos || r.empty()) continue;
    // The split is at the first "=", so "a=b=c" gives the name "a" and the value "b=c".
    r.back().second.emplace_back(l.substr(0, eq), l.substr(eq + 1));
  }
  return r;
}

}  // namespace

// The path set by SetArquivoIni comes first, then XDG_CONFIG_HOME, then HOME with "/.config", then
// the current directory. Empty variables count as unset. With only HOME=/srv/app the result is
// /srv/app/.config/suite/grades.ini.
std::string TnGerenteDBGrid::ArquivoIni() {
  if (!ArquivoIniConfigurado().empty()) return ArquivoIniConfigurado();
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  std::string base;
  if (xdg && *xdg) {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    base = std::string(home && *home ? home : ".") + "/.config";
  }
  return base + "/suite/grades.ini";
}

// Affects every grid manager from its next read or write on; an empty path brings back the one
// taken from the environment.
void TnGerenteDBGrid::SetArquivoIni(std::string APath) { ArquivoIniConfigurado() = std::move(APath); }

TnGerenteDBGrid::TnGerenteDBGrid(TnDBGrid& AGrid, std::string AChave) : FGrid(AGrid), FChave(std::move(AChave)) {
  // The key becomes a section header in the ini file, so brackets or line breaks in it would
  // change how LerIni splits the file.
  if (FChave.empty() || FChave.find_first_of("[]\r\n") != std::string::npos)
    throw EUsageError("Chave de layout de grade inválida: \"" + FChave + "\"");
  // The widths must be noted before CarregarIni overwrites them, or RestaurarLarguras would bring
  // back the saved widths instead of the starting ones. Columns added after this point have no
  // entry here and are left alone by Distribuir and RestaurarLarguras.
  for (const TnColumn& c : FGrid.Columns()) FLargurasIniciais.emplace_back(c.FieldName, c.Width);
  CarregarIni();
}

// Reads the whole file, replaces the section of this grid and writes everything back, so the
// layouts of other grids survive. Throws when the file cannot be written or put in place.
void TnGerenteDBGrid::GravarIni() const {
  std::string path = ArquivoIni();
  TSecoesIni secoes = LerIni(path);
  std::vector<std::pair<std::string, std::string>> linhas;
  for (std::size_t i = 0; i < FGrid.Columns().size(); ++i) {
    const TnColumn& c = FGrid.Columns()[i];
    // The value is position, width and visibility: the third column, 120 wide and hidden, is
    // stored as "2,120,0". CarregarIni needs all three numbers.
    linhas.emplace_back(c.FieldName, std::to_string(i) + "," + std::to_string(c.Width) + "," + (c.Visible ? "1" : "0"));
  }
  bool achou = false;
  for (auto& [nome, itens] : secoes)
    if (ktext::SameText(nome, FChave)) {
      itens = linhas;
      achou = true;
    }
  if (!achou) secoes.emplace_back(FChave, linhas);
  std::ostringstream out;
  for (const auto& [nome, itens] : secoes) {
    out << "[" << nome << "]\n";
    for (const auto& [k, v] : itens) out << k << "=" << v << "\n";
  }
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path alvo(path);
  // An error here is not examined, because a missing directory makes the write below fail, and
  // that is reported.
  if (alvo.has_parent_path()) fs::create_directories(alvo.parent_path(), ec);
  // The new content goes to a file beside the target and is then renamed over it, so a failed
  // write leaves the previous layouts intact. The inner block closes the stream before the rename.
  std::string tmp = path + ".tmp";
  {
    std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
    f << out.str();
    // Buffered data may fail only when it reaches the disk, so it is flushed before the stream
    // state is tested.
    f.flush();
    if (!f) {
      f.close();
      fs::remove(tmp, ec);
      throw Exception("Não foi possível gravar o layout da grade em " + path + ".");
    }
  }
  fs::rename(tmp, alvo, ec);
  if (ec) {
    fs::remove(tmp, ec);
    throw Exception("Não foi possível gravar o layout da grade em " + path + ".");
  }
}

// Returns false, with the grid untouched, when the file has no section for this key. True means a
// section was found, even if none of its lines matched a column.
bool TnGerenteDBGrid::CarregarIni() {
  TSecoesIni secoes = LerIni(ArquivoIni());
  const std::vector<std::pair<std::string, std::string>>* itens = nullptr;
  // The loop does not stop at the first match, so the last section with this key is the one
  // applied.
  for (const auto& [nome, linhas] : secoes)
    if (ktext::SameText(nome, FChave)) itens = &linhas;
  if (!itens) return false;
  struct Salvo {
    int Ordem;
    int Largura;
    bool Visivel;
  };
  std::map<std::string, Salvo, ktext::CiLess> salvos;
  for (const auto& [campo, valor] : *itens) {
    Salvo s{};
    int vis = 1;
    if (std::sscanf(valor.c_str(), "%d,%d,%d", &s.Ordem, &s.Largura, &vis) != 3) continue;  // a line another version wrote
    s.Visivel = vis != 0;
    salvos[campo] = s;
  }
  // Columns the file does not know keep their place after the known ones.
  auto& cols = FGrid.Columns();
  for (TnColumn& c : cols) {
    auto it = salvos.find(c.FieldName);
    if (it == salvos.end()) continue;
    // A negative saved width becomes 0.
    c.Width = std::max(0, it->second.Largura);
    c.Visible = it->second.Visivel;
  }
  // Columns missing from the file all get the key 1 << 30, far above ordinary positions, and the
  // stable sort keeps their relative order. With columns A, B, C, D and saved positions C=0 and
  // A=1, the result is C, A, B, D.
  std::stable_sort(cols.begin(), cols.end(), [&](const TnColumn& A, const TnColumn& B) {
    auto a = salvos.find(A.FieldName), b = salvos.find(B.FieldName);
    int oa = a == salvos.end() ? 1 << 30 : a->second.Ordem, ob = b == salvos.end() ? 1 << 30 : b->second.Ordem;
    return oa < ob;
  });
  return true;
}

// Shares the grid width among the visible columns in proportion to their starting widths, so
// repeated calls give the same result however the columns were resized in between. With starting
// widths 100, 200, 100 and a grid of 800, the total is 400 and the columns become 200, 400, 200.
void TnGerenteDBGrid::Distribuir() {
  int total = 0;
  for (const TnColumn& c : FGrid.Columns()) {
    if (!c.Visible) continue;
    for (const auto& [campo, largura] : FLargurasIniciais)
      if (ktext::SameText(campo, c.FieldName)) total += std::max(largura, 1);
  }
  // Keeps the widths as they are when the grid has no width yet or no visible column has a known
  // starting width; it also rules out a division by zero.
  if (FGrid.Largura <= 0 || total <= 0) return;
  for (TnColumn& c : FGrid.Columns()) {
    if (!c.Visible) continue;
    // The product is computed in long long because width times width can exceed an int. The
    // division truncates: three equal columns in 500 get 166 each and 2 units stay unused.
    // Starting widths below 1 count as 1, here and in the total.
    for (const auto& [campo, largura] : FLargurasIniciais)
      if (ktext::SameText(campo, c.FieldName))
        c.Width = static_cast<int>(static_cast<long long>(FGrid.Largura) * std::max(largura, 1) / total);
  }
}

// Switching on redistributes at once; switching off keeps the widths last in effect.
void TnGerenteDBGrid::AlternarLarguraAutomatica() {
  FGrid.LarguraAutomatica = !FGrid.LarguraAutomatica;
  if (FGrid.LarguraAutomatica) Distribuir();
}

// While automatic width is on, the call only switches it off and leaves the widths alone. With it
// off, each column known at construction gets its starting width back, hidden ones included.
void TnGerenteDBGrid::RestaurarLarguras() {
  if (FGrid.LarguraAutomatica) {
    FGrid.LarguraAutomatica = false;
    return;
  }
  for (TnColumn& c : FGrid.Columns())
    for (const auto& [campo, largura] : FLargurasIniciais)
      if (ktext::SameText(campo, c.FieldName)) c.Width = largura;
}

namespace {
struct TNomeDataSetAction {
  TDataSetAction Acao;
  const char* Nome;
  const char* Mensagem;
};
// The name, the lookup by name and the refusal message all come from this table, so a new action
// needs a single row here.
constexpr TNomeDataSetAction kDataSetActions[] = {
    {actDataSetInsert, "actDataSetInsert", "Inclusão não permitida neste formulário."},
    {actDataSetDelete, "actDataSetDelete", "Exclusão não permitida neste formulário."},
    {actDataSetEdit, "actDataSetEdit", "Alteração não permitida neste formulário."},
    {actDataSetPost, "actDataSetPost", "Gravação não permitida neste formulário."},
};
}  // namespace

const char* NomeDataSetAction(TDataSetAction AAction) {
  for (const auto& a : kDataSetActions)
    if (a.Acao == AAction) return a.Nome;
  return "?";
}

// AAction is written only on success; when the result is false it keeps the caller's value.
bool DataSetActionPorNome(std::string_view AName, TDataSetAction& AAction) {
  for (const auto& a : kDataSetActions)
    if (ktext::SameText(a.Nome, AName)) {
      AAction = a.Acao;
      return true;
    }
  return false;
}

// An action without a row still gets a general message, so the caller always has a text to show.
std::string MensagemDataSetActionDesabilitada(TDataSetAction AAction) {
  for (const auto& a : kDataSetActions)
    if (a.Acao == AAction) return a.Mensagem;
  return "Ação não permitida neste formulário.";
}

// ---- form buttons and separators ----

namespace {
// Indexed by the enum value in NomeActionForm, so the names must stay in enum order and cover the
// range up to nActFImprimir.
constexpr const char* kActionsForm[] = {"nActFInserir",   "nActFExcluir",   "nActFGravar",  "nActFCancelar",
                                        "nActFAtualizar", "nActFLocalizar", "nActFImprimir"};
}  // namespace

const char* NomeActionForm(TnActionForm AButton) {
  if (AButton < nActFInserir || AButton > nActFImprimir) return "?";
  return kActionsForm[AButton];
}

// The mask holds the disabled buttons, one bit each, so zero means all are enabled. Disabling the
// button of value 2 on an empty mask gives 4, and enabling it clears that bit again. The range
// check also keeps the shift within the mask.
void TnForm::SetActionFormHabilitada(TnActionForm AButton, bool AEnabled) {
  if (AButton < nActFInserir || AButton > nActFImprimir)
    throw EUsageError("Botão de formulário " + std::to_string(AButton) + " desconhecido");
  if (AEnabled)
    FActionsFormDesligadas &= ~(1u << AButton);
  else
    FActionsFormDesligadas |= 1u << AButton;
}

// The list comes in enum order, whatever the order in which the buttons were disabled.
std::vector<TnActionForm> TnForm::ActionsFormDesligadas() const {
  std::vector<TnActionForm> r;
  for (int b = nActFInserir; b <= nActFImprimir; ++b)
    if (!ActionFormHabilitada(static_cast<TnActionForm>(b))) r.push_back(static_cast<TnActionForm>(b));
  return r;
}

// Buttons are applied one by one, so an unknown one throws after the earlier ones have already
// been changed.
void ConfigurarActionForm(TnForm& AForm, std::initializer_list<TnActionForm> AButtons, bool AEnabled) {
  for (TnActionForm b : AButtons) AForm.SetActionFormHabilitada(b, AEnabled);
}

TnFraGrupoSeparador* CriarGrupoSeparador(TnControl& AOwner, std::string ACampo, std::string ACaption) {
  // The control name is built from ACampo before the next line moves it; the field "Total" gives
  // "nFraGrupoSeparadorTotal".
  auto* s = AOwner.CriarControle<TnFraGrupoSeparador>("nFraGrupoSeparador" + ACampo);
  s->Campo = std::move(ACampo);
  s->Caption = std::move(ACaption);
  s->Align = "alClient";
  return s;
}

// ---- pages and details ----

TnDetalhePage::TnDetalhePage() = default;

TnDetalhePage::~TnDetalhePage() {
  // The module goes before its form. The framework keeps it, so it is freed through the framework,
  // which knows whether it still lives (the host may have freed every kept module first).
  if (Modulo) DestruirDMDefinitivo(Modulo);
  Modulo = nullptr;
  // Reset explicitly so that the form goes at this point, after the module, whatever the
  // declaration order of the members.
  Form.reset();
}

// Null when the tab has no parent or when the parent is not a page control.
TnPageControl* TnTabSheet::PageControl() const { return dynamic_cast<TnPageControl*>(Parent()); }

// The position is searched on each call instead of stored, so it follows the page list. It is -1
// outside a page control, and also for a tab that was placed in one without AddPage.
int TnTabSheet::PageIndex() const {
  TnPageControl* pc = PageControl();
  if (!pc) return -1;
  const auto& pages = pc->Pages();
  for (std::size_t i = 0; i < pages.size(); ++i)
    if (pages[i] == this) return static_cast<int>(i);
  return -1;
}

TnTabSheet* TnPageControl::AddPage(std::string ACaption, std::string AName) {
  TnTabSheet* t = CriarControle<TnTabSheet>(std::move(AName));
  t->Caption = std::move(ACaption);
  FPages.push_back(t);
  // The first page added becomes the active one; later pages do not change that.
  if (!FActive) FActive = t;
  return t;
}

// Compares captions exactly, unlike the name searches that go through SameText. With repeated
// captions the first page is returned.
TnTabSheet* TnPageControl::FindPage(std::string_view ACaption) const {
  for (TnTabSheet* t : FPages)
    if (t->Caption == ACaption) return t;
  return nullptr;
}

// The body runs before the members and base parts of the form are destroyed, which is why the
// details are released here. They are popped one at a time because clear() promises no order.
TnForm::~TnForm() {
  // Details made in panels go first, newest first, while the panels stand.
  while (!FDetalhes.empty()) FDetalhes.pop_back();
}

// A form has one main grid: later calls return the existing one and ignore the name they pass.
TnDBGrid* TnForm::CriarDBGrid(std::string AName) {
  if (FDBGrid) return FDBGrid;
  FDBGrid = CriarControle<TnDBGrid>(std::move(AName));
  return FDBGrid;
}

// Takes ownership. The returned pointer stays valid when the list grows, because the list holds
// pointers to the details and not the details themselves. ADetalhe must not be null, since the
// descriptions dereference every entry.
TnDetalhePage* TnForm::AdicionarDetalhe(std::unique_ptr<TnDetalhePage> ADetalhe) {
  FDetalhes.push_back(std::move(ADetalhe));
  return FDetalhes.back().get();
}

// The page control is created on first need, so a form that never asks for a tab has none.
TnPageControl* TnForm::CheckPageControl() {
  if (!FPageControl) {
    FPageControl = CriarControle<TnPageControl>("nPageControl");
    FPageControl->Align = "alClient";
  }
  return FPageControl;
}

TnTabSheet* TnForm::CriarTabSheet(std::string ACaption) { return CheckPageControl()->AddPage(std::move(ACaption)); }

// Records a detail on the given tab, or on a new one when ATab is null; neither its form nor its
// module is created here. An unknown class is not an error: the detail is still recorded and
// returned, marked as unavailable.
TnDetalhePage* TnForm::CriarDetalheEmPage(TnTabSheet* ATab, std::string_view AClasse, std::string ACampoChave,
                                          std::string ACaption, void*) {
  // ACaption is copied here because it is moved into the detail further down.
  if (!ATab) ATab = CheckPageControl()->AddPage(ACaption);
  const TnClass* cls = FindClass(AClasse);
  auto d = std::make_unique<TnDetalhePage>();
  d->Tab = ATab;
  // A registered class supplies its own spelling of the name; otherwise the caller's text is kept
  // for the message.
  d->Classe = cls ? cls->ClassName() : std::string(AClasse);
  d->CampoChave = std::move(ACampoChave);
  d->Caption = std::move(ACaption);
  if (!cls) {
    d->Disponivel = false;
    d->Mensagem = "Módulo " + d->Classe + " não disponível.";
    // The label tells the user on the tab itself why it is empty. Its name ends in the number of
    // details recorded so far, so the first detail of a form would give "lblIndisponivel0" and
    // later ones differ.
    auto* aviso = ATab->CriarControle<TnLabel>("lblIndisponivel" + std::to_string(FDetalhes.size()));
    aviso->Caption = d->Mensagem;
  }
  FDetalhes.push_back(std::move(d));
  return FDetalhes.back().get();
}

// A process is a detail without a key field. The flag is set after creation and makes ComoTexto
// print "Processo" instead of "Detalhe".
TnDetalhePage* TnForm::CriarProcessoEmPage(TnTabSheet* ATab, std::string_view AClasse, std::string ACaption) {
  TnDetalhePage* d = CriarDetalheEmPage(ATab, AClasse, "", std::move(ACaption));
  d->Processo = true;
  return d;
}

void TnForm::AddInfoDetalhe(std::string AClasse, std::string ACampoMestre, std::string ACampoDetalhe,
                            std::string ACaption, std::string AExtra) {
  FRotas.push_back(
      {std::move(AClasse), std::move(ACampoMestre), std::move(ACampoDetalhe), std::move(ACaption), std::move(AExtra)});
}

// The fourth argument is the route in this overload but the caption in the shorter one, so
// changing a call from one to the other means reordering its texts.
void TnForm::AddInfoDetalhe(std::string AClasse, std::string ACampoMestre, std::string ACampoDetalhe, std::string ARota,
                            std::string ACaption, std::string ATextoVazio, bool AFlag1, bool AFlag2, bool AFlag3) {
  TnRotaDetalhe r;
  r.Classe = std::move(AClasse);
  r.CampoMestre = std::move(ACampoMestre);
  r.CampoDetalhe = std::move(ACampoDetalhe);
  r.Rota = std::move(ARota);
  r.Caption = std::move(ACaption);
  r.TextoVazio = std::move(ATextoVazio);
  r.Flag1 = AFlag1;
  r.Flag2 = AFlag2;
  r.Flag3 = AFlag3;
  FRotas.push_back(std::move(r));
}

TnToolButton* TnFrmVisual::CriarToolButton(std::string ACaption, std::string AHint, int AImageIndex,
                                           std::function<void()> AOnClick, std::string_view AShortCut, int, int,
                                           bool, bool, bool) {
  // The caption also serves as the control name, so it is copied here and moved only on the next
  // line.
  TnToolButton* b = CriarControle<TnToolButton>(ACaption);
  b->Caption = std::move(ACaption);
  b->Hint = std::move(AHint);
  b->ImageIndex = AImageIndex;
  b->OnClick = std::move(AOnClick);
  b->ShortCut = TextToShortCut(AShortCut);
  FToolButtons.push_back(b);
  return b;
}

// Because the name starts out equal to the caption, a button is still found by its first caption
// after the visible one changes. The earliest created match wins.
TnToolButton* TnFrmVisual::FindToolButton(std::string_view ACaption) const {
  for (TnToolButton* b : FToolButtons)
    if (ktext::SameText(b->Caption, ACaption) || ktext::SameText(b->Name(), ACaption)) return b;
  return nullptr;
}

namespace {

// Describes a control and, by recursion, its children. Keys keep the order in which they are
// inserted; caption, hint, align, properties and children appear only when they are not empty. The
// casts add the keys of the more specific control types.
ordered_json ControlJson(const TnControl& AControl) {
  ordered_json j;
  j["classe"] = AControl.ControlClass();
  j["nome"] = AControl.Name();
  if (!AControl.Caption.empty()) j["caption"] = AControl.Caption;
  if (!AControl.Hint.empty()) j["hint"] = AControl.Hint;
  j["visible"] = AControl.Visible;
  j["enabled"] = AControl.Enabled;
  if (!AControl.Align.empty()) j["align"] = AControl.Align;
  if (auto* sep = dynamic_cast<const TnFraGrupoSeparador*>(&AControl)) j["campo"] = sep->Campo;
  if (auto* tb = dynamic_cast<const TnToolButton*>(&AControl)) {
    j["imageIndex"] = tb->ImageIndex;
    j["shortCut"] = ShortCutToText(tb->ShortCut);
  }
  if (auto* e = dynamic_cast<const TnEdit*>(&AControl)) j["text"] = e->Text;
  if (auto* g = dynamic_cast<const TnDBGrid*>(&AControl)) {
    ordered_json cols = ordered_json::array();
    // Every element in the braces is a pair starting with a string, which is why the JSON library
    // builds an object for each column and not a nested array.
    for (const TnColumn& c : g->Columns())
      cols.push_back({{"campo", c.FieldName}, {"titulo", c.Title}, {"largura", c.Width}, {"visible", c.Visible},
                      {"readOnly", c.ReadOnly}, {"enabled", c.Enabled}, {"alinhamento", c.Alignment},
                      {"formato", c.DisplayFormat}, {"controle", c.TipoControle}, {"lookup", c.Lookup}});
    j["colunas"] = std::move(cols);
    j["ordenar"] = g->Ordenar;
    j["readOnlyGrade"] = g->ReadOnly;
    j["confirmaExclusao"] = g->ConfirmaExclusao;
    j["pesquisa"] = g->Pesquisa;
    j["selecaoLinha"] = g->RowSelect;
    j["multiSelecao"] = g->MultiSelecao;
    j["colunaSelecionada"] = g->SelectedIndex();
    j["filtro"] = g->Filtro;
    j["paginacao"] = g->Paginacao;
    j["totais"] = g->Totais;
    j["moverColunas"] = g->MoverColunas;
    j["ocultarColunas"] = g->OcultarColunas;
    j["alturaLinhaAutomatica"] = g->AlturaLinhaAutomatica;
    // Any mode other than negTodasLinhas is written as "alteradas".
    j["envioWeb"] = g->EnvioWeb == negTodasLinhas ? "todas" : "alteradas";
    j["acaoSalvarWeb"] = g->AcaoSalvarWeb;
    j["acoesLinha"] = g->AcoesLinha;
  }
  if (!AControl.Propriedades.empty()) j["propriedades"] = AControl.Propriedades;
  // A form placed inside another (a detail in a panel) is told by its own description.
  if (dynamic_cast<const TnForm*>(&AControl)) return j;
  if (!AControl.Controls().empty()) {
    ordered_json filhos = ordered_json::array();
    for (const TnControl* c : AControl.Controls()) filhos.push_back(ControlJson(*c));
    j["controles"] = std::move(filhos);
  }
  return j;
}

ordered_json ActionJson(const TnAction& A) {
  ordered_json j;
  j["Name"] = A.Name;
  // The cast is made here and again below so that "Classe" comes right after the name while the
  // remaining keys follow the common ones.
  if (auto* ab = dynamic_cast<const TnActAbrir*>(&A)) j["Classe"] = ab->ActionClass();
  j["Category"] = A.Category;
  j["Caption"] = A.Caption;
  j["Hint"] = A.Hint;
  j["ShortCut"] = ShortCutToText(A.ShortCut);
  j["ImageIndex"] = A.ImageIndex;
  j["MenuIndex"] = A.MenuIndex;
  j["CriarHTTP"] = A.CriarHTTP;
  j["ControlaDireito"] = A.ControlaDireito;
  j["Visible"] = A.Visible;
  j["Enabled"] = A.Enabled;
  if (auto* ab = dynamic_cast<const TnActAbrir*>(&A)) {
    j["NomeClasse"] = ab->NomeClasse;
    j["LogarDB"] = ab->LogarDB;
    j["IndiceMegaMenu"] = ab->IndiceMegaMenu;
    j["TipoAcaoCloud"] = ab->TipoAcaoCloud;
    j["TipoAbertura"] = ab->TipoAbertura;
    j["DadoAdicional"] = ab->DadoAdicional;
    j["ClasseWeb"] = ab->ClasseWeb;
    j["Modal"] = ab->Modal;
  }
  if (auto* c = dynamic_cast<const TnActAbrirCadastro*>(&A)) {
    j["NovoRegistro"] = c->NovoRegistro;
    j["CampoMestre"] = c->CampoMestre;
    j["CampoDetalhe"] = c->CampoDetalhe;
  }
  if (auto* p = dynamic_cast<const TnActAbrirProcesso*>(&A)) {
    j["AbrirExecutar"] = p->AbrirExecutar;
    j["Parametros"] = p->Parametros;
  }
  return j;
}

// Gathers the form into one object, with details grouped by where they sit: those on a tab go
// under that page, and those without a tab go under "detalhesPainel". The list keys are written
// even when empty, while "modulo" appears only when the form has a module.
ordered_json FormJson(const TnForm& F) {
  ordered_json j;
  j["classe"] = F.ControlClass();
  j["caption"] = F.Caption;
  j["tipoForm"] = NomeTipoForm(F.TipoForm);
  if (F.Modulo) j["modulo"] = F.Modulo->ClassName();
  ordered_json paginas = ordered_json::array();
  if (F.PageControl()) {
    for (const TnTabSheet* t : F.PageControl()->Pages()) {
      ordered_json p;
      p["indice"] = t->PageIndex();
      p["caption"] = t->Caption;
      p["visible"] = t->Visible;
      ordered_json det = ordered_json::array();
      for (const auto& d : F.Detalhes()) {
        if (d->Tab != t) continue;
        det.push_back({{"classe", d->Classe}, {"campoChave", d->CampoChave}, {"caption", d->Caption},
                       {"processo", d->Processo}, {"disponivel", d->Disponivel}, {"painel", d->NomePainel}});
        // The reason is written only for unavailable details, on the entry just added.
        if (!d->Disponivel) det.back()["mensagem"] = d->Mensagem;
      }
      p["detalhes"] = std::move(det);
      paginas.push_back(std::move(p));
    }
  }
  j["paginas"] = std::move(paginas);
  ordered_json paineis = ordered_json::array();
  for (const auto& d : F.Detalhes()) {
    if (d->Tab) continue;
    paineis.push_back({{"classe", d->Classe}, {"campoChave", d->CampoChave}, {"caption", d->Caption},
                       {"disponivel", d->Disponivel}, {"painel", d->NomePainel}});
    if (!d->Disponivel) paineis.back()["mensagem"] = d->Mensagem;
  }
  j["detalhesPainel"] = std::move(paineis);
  ordered_json rotas = ordered_json::array();
  // The three flags are plain booleans and not pairs, so they become an array in the order Flag1,
  // Flag2, Flag3.
  for (const auto& r : F.RotasDetalhe())
    rotas.push_back({{"classe", r.Classe}, {"campoMestre", r.CampoMestre}, {"campoDetalhe", r.CampoDetalhe},
                     {"caption", r.Caption}, {"rota", r.Rota}, {"textoVazio", r.TextoVazio},
                     {"flags", {r.Flag1, r.Flag2, r.Flag3}}});
  j["rotas"] = std::move(rotas);
  ordered_json acoes = ordered_json::array();
  for (const auto& a : F.Actions().Items()) acoes.push_back(ActionJson(*a));
  j["acoes"] = std::move(acoes);
  ordered_json botoes = ordered_json::array();
  // Tool buttons belong to the visual form class only; other forms give an empty list.
  if (auto* v = dynamic_cast<const TnFrmVisual*>(&F))
    for (const TnToolButton* b : v->ToolButtons()) botoes.push_back(ControlJson(*b));
  j["botoes"] = std::move(botoes);
  ordered_json desligados = ordered_json::array();
  for (TnActionForm b : F.ActionsFormDesligadas()) desligados.push_back(NomeActionForm(b));
  j["botoesDesligados"] = std::move(desligados);
  ordered_json controles = ordered_json::array();
  // The page control and the tool buttons are left out because they have already been described
  // under "paginas" and "botoes".
  for (const TnControl* c : F.Controls())
    if (!dynamic_cast<const TnPageControl*>(c) && !dynamic_cast<const TnToolButton*>(c))
      controles.push_back(ControlJson(*c));
  j["controles"] = std::move(controles);
  return j;
}

}  // namespace

// Indents by two spaces. With its default settings dump throws when a string is not valid UTF-8,
// so texts must be in that encoding before they reach the form.
std::string TnForm::ComoJson() const { return FormJson(*this).dump(2); }

// Gives a readable summary, one item per line, with markers such as "[oculta]" added only for
// states that differ from the usual one.
std::string TnForm::ComoTexto() const {
  std::string r = std::string(ControlClass()) + " \"" + Caption + "\" (" + NomeTipoForm(TipoForm) + ")\n";
  if (FPageControl) {
    for (const TnTabSheet* t : FPageControl->Pages()) {
      r += "  Página " + std::to_string(t->PageIndex()) + ": " + t->Caption + (t->Visible ? "" : " [oculta]") + "\n";
      for (const auto& d : FDetalhes)
        if (d->Tab == t)
          r += std::string("    ") + (d->Processo ? "Processo " : "Detalhe ") + d->Classe +
               (d->CampoChave.empty() ? "" : " por " + d->CampoChave) + ": " + d->Caption +
               (d->Disponivel ? "" : " (" + d->Mensagem + ")") + "\n";
    }
  }
  // Details on the tabs of a page control of their own (a panel of the form).
  for (const auto& d : FDetalhes) {
    // Details without a tab are printed by the next loop, and those on the form's own page control
    // were printed above; skipping both avoids repeated lines.
    if (!d->Tab || d->Tab->PageControl() == FPageControl) continue;
    r += "  Página " + std::to_string(d->Tab->PageIndex()) + (d->NomePainel.empty() ? "" : " de " + d->NomePainel) + ": " +
         d->Tab->Caption + (d->Tab->Visible ? "" : " [oculta]") +
         (d->Tab->PageControl() && d->Tab->PageControl()->ActivePage() == d->Tab ? " [ativa]" : "") + "\n";
    r += std::string("    ") + (d->Processo ? "Processo " : "Detalhe ") + d->Classe +
         (d->CampoChave.empty() ? "" : " por " + d->CampoChave) + (d->Disponivel ? "" : " (" + d->Mensagem + ")") + "\n";
  }
  for (const auto& d : FDetalhes)
    if (!d->Tab)
      r += "  Detalhe " + d->Classe + (d->CampoChave.empty() ? "" : " por " + d->CampoChave) +
           (d->NomePainel.empty() ? "" : " em " + d->NomePainel) + (d->Caption.empty() ? "" : ": " + d->Caption) +
           (d->Disponivel ? "" : " (" + d->Mensagem + ")") + "\n";
  for (const auto& rt : FRotas)
    r += "  Rota " + (rt.Rota.empty() ? "" : "\"" + rt.Rota + "\" ") + rt.Classe + " (" + rt.CampoMestre + " -> " +
         rt.CampoDetalhe + "): " + rt.Caption + "\n";
  for (const auto& a : FActions.Items()) {
    r += "  Ação " + a->Name + ": " + a->Caption;
    // A shortcut of zero means none, so no brackets are printed.
    if (a->ShortCut) r += " [" + ShortCutToText(a->ShortCut) + "]";
    if (!a->Visible) r += " [oculta]";
    if (!a->Enabled) r += " [desabilitada]";
    r += "\n";
  }
  if (auto* v = dynamic_cast<const TnFrmVisual*>(this))
    for (const TnToolButton* b : v->ToolButtons()) {
      r += "  Botão " + b->Caption + " (" + b->Hint + ", imagem " + std::to_string(b->ImageIndex);
      if (b->ShortCut) r += ", " + ShortCutToText(b->ShortCut);
      r += ")";
      if (!b->Visible) r += " [oculto]";
      if (!b->Enabled) r += " [desabilitado]";
      r += "\n";
    }
  std::string desligados;
  for (TnActionForm b : ActionsFormDesligadas()) desligados += (desligados.empty() ? "" : ", ") + std::string(NomeActionForm(b));
  // The line is left out altogether when every button is enabled.
  if (!desligados.empty()) r += "  Botões desligados: " + desligados + "\n";
  // Separators, wherever they sit on the form (detail forms print their own).
  std::vector<const TnControl*> pilha(Controls().rbegin(), Controls().rend());
  // An explicit stack replaces recursion. Children are pushed in reverse so that they are popped
  // in their own order: with A, B and a child A1 of A, the visit is A, A1, B. A nested form is
  // dropped together with everything below it.
  while (!pilha.empty()) {
    const TnControl* c = pilha.back();
    pilha.pop_back();
    if (dynamic_cast<const TnForm*>(c)) continue;
    if (auto* sep = dynamic_cast<const TnFraGrupoSeparador*>(c)) r += "  Separador " + sep->Campo + ": " + sep->Caption + "\n";
    for (auto it = c->Controls().rbegin(); it != c->Controls().rend(); ++it) pilha.push_back(*it);
  }
  return r;
}

// An empty name means the plain visual form, but an unknown one throws instead of falling back to
// it. A new form class must be added here to be creatable by name.
std::unique_ptr<TnForm> CriarFormPorClasse(std::string_view AFormClass) {
  if (AFormClass.empty() || ktext::SameText(AFormClass, "TnFrmVisual")) return std::make_unique<TnFrmVisual>();
  if (ktext::SameText(AFormClass, "TnFrmCadPage")) return std::make_unique<TnFrmCadPage>();
  if (ktext::SameText(AFormClass, "TnFrmCadGrid")) return std::make_unique<TnFrmCadGrid>();
  if (ktext::SameText(AFormClass, "TnFrmConGrid")) return std::make_unique<TnFrmConGrid>();
  if (ktext::SameText(AFormClass, "TnFrmPowerParam")) return std::make_unique<TnFrmPowerParam>();
  throw Exception("Classe de formulário \"" + std::string(AFormClass) + "\" desconhecida.");
}

namespace {
TnGeometriaJanela& GeometriaPrincipal() {
  static TnGeometriaJanela g;
  return g;
}
}  // namespace

TnGeometriaJanela JanelaPrincipal() { return GeometriaPrincipal(); }
void SetJanelaPrincipal(const TnGeometriaJanela& AGeometria) { GeometriaPrincipal() = AGeometria; }

// Stores the numbers as text under four fixed keys, replacing earlier values and leaving other
// properties alone.
void DefinirGeometria(TnForm& AForm, const TnGeometriaJanela& AGeometria) {
  AForm.Propriedades["Left"] = std::to_string(AGeometria.Left);
  AForm.Propriedades["Top"] = std::to_string(AGeometria.Top);
  AForm.Propriedades["Width"] = std::to_string(AGeometria.Width);
  AForm.Propriedades["Height"] = std::to_string(AGeometria.Height);
}

// Centres the form over the main window; negative sizes count as 0. With a main window at Left 100
// and 1000 wide, a form 400 wide gets Left 400. One of 1200 gets 100 + (-200) / 2 = 0, so a larger
// form extends equally on both sides.
void CentralizarNaJanelaPrincipal(TnForm& AForm, int AWidth, int AHeight) {
  const TnGeometriaJanela p = JanelaPrincipal();
  TnGeometriaJanela g;
  g.Width = AWidth < 0 ? 0 : AWidth;
  g.Height = AHeight < 0 ? 0 : AHeight;
  g.Left = p.Left + (p.Width - g.Width) / 2;
  g.Top = p.Top + (p.Height - g.Height) / 2;
  DefinirGeometria(AForm, g);
}

std::unique_ptr<TnForm> CriarFormPorTipo(TnTipoForm ATipo) {
  std::unique_ptr<TnForm> f;
  switch (ATipo) {
    case ntfCadPage: f = std::make_unique<TnFrmCadPage>(); break;
    case ntfCadGrid:
    case ntfCadCxGrid: f = std::make_unique<TnFrmCadGrid>(); break;
    case ntfConGrid: f = std::make_unique<TnFrmConGrid>(); break;
    // Kinds without a class of their own, the customised ones and ntfCadScrollBox among them, get
    // the plain visual form.
    default: f = std::make_unique<TnFrmVisual>(); break;
  }
  // Set after creation because several kinds share a class: ntfCadGrid and ntfCadCxGrid both give
  // TnFrmCadGrid, and only this value tells them apart.
  f->TipoForm = ATipo;
  return f;
}

}  // namespace fw
