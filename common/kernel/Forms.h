#pragma once
// The headless form model: forms, pages, detail pages and routes, tool buttons, form actions and
// controls as plain objects that tests inspect and the host prints.
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/kernel/Action.h"
#include "common/kernel/Component.h"

namespace fw {

class TnClientDataSet;
class TnDataModule;
class TnForm;

enum TnTipoForm : int {
  ntfCadScrollBox = 0,
  ntfCadGrid = 1,
  ntfConGrid = 2,
  ntfCadPersonalizado = 3,
  ntfConPersonalizado = 4,
  ntfCadPage = 5,
  ntfCadCxGrid = 6,
};
const char* NomeTipoForm(int AKind);

// A control's owner frees it; its parent shows it. CriarControle makes both the same; SetParent
// moves a control to another parent and leaves its owner as it was.
class TnControl : public TnComponent {
 public:
  ~TnControl() override;
  virtual const char* ControlClass() const { return "TnControl"; }
  std::string Caption;
  std::string Hint;
  bool Visible = true;
  bool Enabled = true;
  std::string Align;
  // Geometry, colours, fonts and anything else recorded, not drawn.
  std::map<std::string, std::string> Propriedades;

  TnControl* Parent() const { return FParent; }
  const std::vector<TnControl*>& Controls() const { return FControls; }
  // A control owned and parented here.
  template <class T>
  T* CriarControle(std::string AName = "") {
    auto c = std::make_unique<T>();
    c->SetName(std::move(AName));
    T* raw = InsertComponent(std::move(c));
    raw->FParent = this;
    FControls.push_back(raw);
    return raw;
  }
  // Shows the control under another parent (nullptr: under none); its owner stays.
  void SetParent(TnControl* AParent);
  // Frees a child control (and its children) by pointer, through its owner; false when it is not a child here.
  bool RemoverControle(TnControl* AControl);
  // Depth-first by name, case ignored; nullptr when none.
  TnControl* FindControl(std::string_view AName) const;

 private:
  TnControl* FParent = nullptr;
  std::vector<TnControl*> FControls;
};

class TnPanel : public TnControl {
 public:
  const char* ControlClass() const override { return "TnPanel"; }
};
class TnLabel : public TnControl {
 public:
  const char* ControlClass() const override { return "TnLabel"; }
};
class TnEdit : public TnControl {
 public:
  const char* ControlClass() const override { return "TnEdit"; }
  std::string Text;
  bool ReadOnly = false;
  bool TabStop = true;
  // What a user's typing fires: OnChange after each change of the text, OnKeyDown for a key pressed
  // in it (the virtual key code, which the handler may set to 0).
  std::function<void(TnEdit& ASender)> OnChange;
  std::function<void(TnEdit& ASender, int& AKey)> OnKeyDown;
  // Sets the text as typing does: OnChange runs when it changed.
  void SetText(std::string AText);
  // A key pressed in the edit; answers the key after the handler.
  int KeyDown(int AKey);
};
// The control frame of a field (Nutilframe.CriarControlsFraFields): its label, the code edit and,
// for a link, the control that opens the lookup.
class TnFraFields : public TnControl {
 public:
  const char* ControlClass() const override { return "TnFraFields"; }
  TnLabel* Rotulo = nullptr;
  TnEdit* EdCodigo = nullptr;
  TnControl* Link = nullptr;  // nullptr unless the frame is a link
  std::string Dicionario;     // the entry it was built from
};

class TnButton : public TnControl {
 public:
  const char* ControlClass() const override { return "TnButton"; }
  std::function<void()> OnClick;
};
class TnScrollBox : public TnControl {
 public:
  const char* ControlClass() const override { return "TnScrollBox"; }
};
class TnSplitter : public TnControl {
 public:
  const char* ControlClass() const override { return "TnSplitter"; }
};
// A frame: a reusable group of controls placed on a form as one control.
class TnFrame : public TnControl {
 public:
  const char* ControlClass() const override { return "TnFrame"; }
};

class TnToolButton : public TnControl {
 public:
  const char* ControlClass() const override { return "TnToolButton"; }
  int ImageIndex = -1;
  TShortCut ShortCut = 0;
  std::function<void()> OnClick;
  // Runs the handler when enabled; answers whether it ran.
  bool Click();
};

// A grid column: the field it shows and how. Columns keep the grid's display order.
struct TnColumn {
  std::string FieldName;
  std::string Title;
  int Width = 0;
  bool Visible = true;
  bool ReadOnly = false;  // the user cannot type into it
  bool Enabled = true;    // switched off: skipped by the cursor and drawn disabled
  std::string Alignment = "taLeftJustify";
  std::string DisplayFormat;  // "#,##0"
  std::string TipoControle;   // the editor kind's name; empty: a plain edit
  bool Lookup = false;        // shows a lookup result
};

// How a cell is drawn: the grid's cell-draw hook may change it.
struct TnEstiloCelula {
  std::string CorFonte = "clWindowText";
  std::string CorFundo = "clWindow";
  bool Negrito = false;
  std::string Fonte;  // empty: the grid's
  int TamanhoFonte = 0;
};

// What the web front-end sends back from a grid to its save action: the updated rows only, or all.
enum TnEnvioGridWeb : int { negLinhasAlteradas = 0, negTodasLinhas = 1 };

// The data grid of a form. Flags are the framework's grid options; the events run from the user's
// clicks and keys (KeyPress, TitleClick, DblClick, SelecionarColuna), so tests and the host can
// drive them. The dataset is the grid's data source: nullptr detaches it (the columns stay).
class TnDBGrid : public TnControl {
 public:
  const char* ControlClass() const override { return "TnDBGrid"; }

  const std::vector<TnColumn>& Columns() const { return FColumns; }
  std::vector<TnColumn>& Columns() { return FColumns; }
  TnColumn& AddColumn(std::string AFieldName, std::string ATitle = "", int AWidth = 0);
  // By field name, case ignored; nullptr / -1 when none.
  TnColumn* FindColumn(std::string_view AFieldName);
  const TnColumn* FindColumn(std::string_view AFieldName) const;
  int IndexOfColumn(std::string_view AFieldName) const;
  // Moves a column to another place (0-based); an index out of range raises EUsageError.
  void MoveColumn(int AFrom, int ATo);
  void ClearColumns() { FColumns.clear(); }

  // SetDBGridOrdenar: a click on a title sorts by that column.
  bool Ordenar = false;
  // SetDBGridReadOnly: no cell can be edited.
  bool ReadOnly = false;
  // SetDBGridConfirmaExclusao: deleting a row from the grid asks first.
  bool ConfirmaExclusao = true;
  // SetPesquisa: the search box over the grid.
  bool Pesquisa = true;
  bool RowSelect = false;     // whole-row selection
  bool MultiSelecao = false;  // rows ticked for an action
  bool EditorAberto = false;  // the in-place editor stays open
  bool Filtro = false;        // the filter row
  bool Paginacao = false;
  bool Totais = false;        // the totals footer
  bool MoverColunas = false;  // the user may move columns
  bool OcultarColunas = false;
  bool AlturaLinhaAutomatica = false;
  bool LarguraAutomatica = false;
  int Largura = 0;            // client width, when the layout gives one
  // Web front-end: what the grid sends, and to which action.
  TnEnvioGridWeb EnvioWeb = negLinhasAlteradas;
  std::string AcaoSalvarWeb;
  std::vector<std::string> AcoesLinha;  // names of the row actions

  TnClientDataSet* DataSet = nullptr;

  // The selected column (0-based; -1 when none); selecting one runs OnColEnter.
  int SelectedIndex() const { return FSelectedIndex; }
  void SelecionarColuna(int AIndex);
  const TnColumn* SelectedColumn() const;

  // Handlers. A module that installs its own keeps the one before and calls it (a chain).
  std::function<void(TnDBGrid& AGrid, char& AKey)> OnKeyPress;
  std::function<void(TnDBGrid& AGrid, const TnColumn& AColumn)> OnTitleClick;
  std::function<void(TnDBGrid& AGrid)> OnDblClick;
  std::function<void(TnDBGrid& AGrid)> OnColEnter;
  std::function<void(TnDBGrid& AGrid, const TnColumn& AColumn, TnEstiloCelula& AEstilo)> OnDrawColumnCell;

  // A key typed into the grid: answers the key after the handler (0: discarded).
  char KeyPress(char AKey);
  // A click on the title of a column: the title handler runs only when the grid sorts by title.
  // Answers whether it ran.
  bool TitleClick(int AColumn);
  bool DblClick();
  // The style of a cell of the current row, after the cell-draw hook.
  TnEstiloCelula EstiloCelula(int AColumn);

 private:
  std::vector<TnColumn> FColumns;
  int FSelectedIndex = -1;
};

// The column-layout manager of a grid: keeps the initial widths, fits the widths to the grid
// (automatic width) and saves and restores the user's layout (order, widths, visibility) under a key
// in an ini file of the user's (ArquivoIni). The grid must outlive it.
class TnGerenteDBGrid {
 public:
  // Remembers the grid's current widths as the initial ones and applies a saved layout.
  TnGerenteDBGrid(TnDBGrid& AGrid, std::string AChave);
  TnDBGrid& Grid() const { return FGrid; }
  const std::string& Chave() const { return FChave; }
  // Writes the layout (the file is replaced whole, never half written).
  void GravarIni() const;
  // Applies the saved layout, when there is one; answers whether there was.
  bool CarregarIni();
  // The distribute action: switches automatic width; on, the visible columns share the grid's width
  // in proportion to their initial widths.
  void AlternarLarguraAutomatica();
  // The restore action: switches automatic width off, or else restores the initial widths.
  void RestaurarLarguras();

  // The layouts file: $XDG_CONFIG_HOME/suite/grades.ini (else ~/.config/suite/grades.ini); settable.
  static std::string ArquivoIni();
  static void SetArquivoIni(std::string APath);  // "" restores the default

 private:
  void Distribuir();
  TnDBGrid& FGrid;
  std::string FChave;
  std::vector<std::pair<std::string, int>> FLargurasIniciais;
};

// The standard dataset actions of a module form; the form names them "actDataSetInsert" and so on.
// The form also has "actDataSetCancel", which is not switched with these.
enum TDataSetAction : int { actDataSetInsert = 0, actDataSetDelete = 1, actDataSetEdit = 2, actDataSetPost = 3 };
const char* NomeDataSetAction(TDataSetAction AAction);
// By name ("actDataSetPost", case ignored); false when unknown.
bool DataSetActionPorNome(std::string_view AName, TDataSetAction& AAction);
// "Inclusão não permitida neste formulário." and the like: the refusal of a disabled one.
std::string MensagemDataSetActionDesabilitada(TDataSetAction AAction);

// The tool-bar buttons of a module form (the framework's form actions): ConfigurarActionForm switches
// them. A switched-off one does nothing: the form offers no insert, delete, save or refresh through it.
enum TnActionForm : int {
  nActFInserir = 0,
  nActFExcluir = 1,
  nActFGravar = 2,
  nActFCancelar = 3,
  nActFAtualizar = 4,
  nActFLocalizar = 5,
  nActFImprimir = 6,
};
const char* NomeActionForm(TnActionForm AButton);
// Switches the buttons on AForm (the framework's ConfigurarActionForm(kinds, enabled)).
void ConfigurarActionForm(TnForm& AForm, std::initializer_list<TnActionForm> AButtons, bool AEnabled);

// A titled group separator drawn over a record form: the caption, on the field it stands before.
class TnFraGrupoSeparador : public TnControl {
 public:
  const char* ControlClass() const override { return "TnFraGrupoSeparador"; }
  std::string Campo;
};
// A separator owned and shown by AOwner: TnFraGrupoSeparador(owner, field, caption).
TnFraGrupoSeparador* CriarGrupoSeparador(TnControl& AOwner, std::string ACampo, std::string ACaption);

class TnPageControl;
class TnTabSheet : public TnControl {
 public:
  const char* ControlClass() const override { return "TnTabSheet"; }
  int PageIndex() const;
  TnPageControl* PageControl() const;
};

class TnPageControl : public TnControl {
 public:
  const char* ControlClass() const override { return "TnPageControl"; }
  TnTabSheet* AddPage(std::string ACaption, std::string AName = "");
  const std::vector<TnTabSheet*>& Pages() const { return FPages; }
  TnTabSheet* ActivePage() const { return FActive; }
  void SetActivePage(TnTabSheet* APage) { FActive = APage; }
  TnTabSheet* FindPage(std::string_view ACaption) const;

 private:
  std::vector<TnTabSheet*> FPages;
  TnTabSheet* FActive = nullptr;
};

// A detail registry module or a process shown on a page of the desktop form, or (CriarDetalhe) a
// detail module living in a panel of the form.
struct TnDetalhePage {
  TnDetalhePage();
  ~TnDetalhePage();
  TnTabSheet* Tab = nullptr;
  std::string Classe;      // as registered
  std::string CampoChave;  // link field(s) (details)
  std::string Caption;
  bool Processo = false;
  // False when the host does not know the class: the page shows Mensagem instead of the module.
  bool Disponivel = true;
  std::string Mensagem;
  // CriarDetalhe: the control the detail was placed in, its module (kept by the framework and freed
  // with this entry, before its form) and its form.
  TnControl* Painel = nullptr;
  std::string NomePainel;
  TnDataModule* Modulo = nullptr;
  std::unique_ptr<TnForm> Form;
  bool Flag = false;
};

// A web detail route: the web front-end opens the detail through it.
struct TnRotaDetalhe {
  std::string Classe;
  std::string CampoMestre;
  std::string CampoDetalhe;
  std::string Caption;
  std::string Extra;
  std::string Rota;        // the route's name in the web client
  std::string TextoVazio;  // shown when the detail has no rows
  // The framework's three flags of a detail route, kept as the module gives them.
  bool Flag1 = false;
  bool Flag2 = false;
  bool Flag3 = false;
};

enum TnTipoAcaoCloud : int { apNenhuma = 0, apPrincipal = 1, apSecundaria = 2 };
enum TnTipoAbertura : int { taNormal = 0, taConsulta = 1, taInclusao = 2 };

// A form action that opens a named module.
class TnActAbrir : public TnAction {
 public:
  std::string NomeClasse;  // the target module
  bool LogarDB = true;
  int IndiceMegaMenu = 0;
  TnTipoAcaoCloud TipoAcaoCloud = apNenhuma;
  TnTipoAbertura TipoAbertura = taNormal;
  std::string DadoAdicional;
  std::string ClasseWeb;  // web button style class
  bool Modal = false;
  int Largura = 0;
  int Altura = 0;
  virtual const char* ActionClass() const = 0;
};

class TnActAbrirCadastro : public TnActAbrir {
 public:
  const char* ActionClass() const override { return "TnActAbrirCadastro"; }
  bool NovoRegistro = false;
  std::string CampoMestre;
  std::string CampoDetalhe;
};

class TnActAbrirProcesso : public TnActAbrir {
 public:
  const char* ActionClass() const override { return "TnActAbrirProcesso"; }
  bool AbrirExecutar = false;  // run at once
  std::map<std::string, std::string> Parametros;
};

class TnForm : public TnControl {
 public:
  ~TnForm() override;
  const char* ControlClass() const override { return "TnForm"; }
  TnTipoForm TipoForm = ntfCadScrollBox;
  TnDataModule* Modulo = nullptr;
  bool BarraStatus = true;
  bool BarraFerramentas = true;

  // The tool-bar buttons (TnActionForm) this form has switched off.
  bool ActionFormHabilitada(TnActionForm AButton) const { return !(FActionsFormDesligadas & (1u << AButton)); }
  void SetActionFormHabilitada(TnActionForm AButton, bool AEnabled);
  std::vector<TnActionForm> ActionsFormDesligadas() const;

  // The form's data grid (nullptr when it has none).
  TnDBGrid* DBGrid() const { return FDBGrid; }
  TnDBGrid* CriarDBGrid(std::string AName = "nDBGrid");

  // The form's page control, created when missing.
  TnPageControl* CheckPageControl();
  TnPageControl* PageControl() const { return FPageControl; }
  TnTabSheet* CriarTabSheet(std::string ACaption);
  // Without a tab the detail gets a page of its own with the caption. A class the host does not know
  // still gets its page, which says the module is not available; the rest of the form goes on.
  TnDetalhePage* CriarDetalheEmPage(TnTabSheet* ATab, std::string_view AClasse, std::string ACampoChave,
                                    std::string ACaption, void* AReservado = nullptr);
  TnDetalhePage* CriarProcessoEmPage(TnTabSheet* ATab, std::string_view AClasse, std::string ACaption);
  const std::vector<std::unique_ptr<TnDetalhePage>>& Detalhes() const { return FDetalhes; }
  // Records a detail made elsewhere (CriarDetalhe); the form keeps it until it goes.
  TnDetalhePage* AdicionarDetalhe(std::unique_ptr<TnDetalhePage> ADetalhe);
  void AddInfoDetalhe(std::string AClasse, std::string ACampoMestre, std::string ACampoDetalhe,
                      std::string ACaption, std::string AExtra = "");
  // A named route: (detail class, master fields, detail fields, route, caption, empty text, flags).
  void AddInfoDetalhe(std::string AClasse, std::string ACampoMestre, std::string ACampoDetalhe, std::string ARota,
                      std::string ACaption, std::string ATextoVazio, bool AFlag1, bool AFlag2, bool AFlag3);
  void AddInfoDetalhe(TnRotaDetalhe ARota) { FRotas.push_back(std::move(ARota)); }
  const std::vector<TnRotaDetalhe>& RotasDetalhe() const { return FRotas; }

  // Form actions: everything the form offers, in order: the standard dataset actions of a module form,
  // then the module's own actions (shared with the module: one state), then the form's. Each has
  // Name, Caption, Enabled and Visible; Execute runs it only when enabled.
  TnActionList& Actions() { return FActions; }
  const TnActionList& Actions() const { return FActions; }
  template <class T>
  T* CriarFormAction(std::string AName) {
    auto a = std::make_unique<T>();
    a->Name = std::move(AName);
    return static_cast<T*>(FActions.Add(std::move(a)));
  }

  std::string ComoJson() const;
  std::string ComoTexto() const;

 private:
  TnPageControl* FPageControl = nullptr;
  TnDBGrid* FDBGrid = nullptr;
  unsigned FActionsFormDesligadas = 0;
  std::vector<std::unique_ptr<TnDetalhePage>> FDetalhes;
  std::vector<TnRotaDetalhe> FRotas;
  TnActionList FActions;
};

// The desktop module form.
class TnFrmVisual : public TnForm {
 public:
  const char* ControlClass() const override { return "TnFrmVisual"; }
  TnToolButton* CriarToolButton(std::string ACaption, std::string AHint, int AImageIndex,
                                std::function<void()> AOnClick, std::string_view AShortCut = "", int AReservado1 = 0,
                                int AReservado2 = -1, bool AFlag1 = false, bool AFlag2 = false, bool AFlag3 = false);
  const std::vector<TnToolButton*>& ToolButtons() const { return FToolButtons; }
  TnToolButton* FindToolButton(std::string_view ACaption) const;

 private:
  std::vector<TnToolButton*> FToolButtons;
};

class TnFrmCadPage : public TnFrmVisual {
 public:
  TnFrmCadPage() { TipoForm = ntfCadPage; }
  const char* ControlClass() const override { return "TnFrmCadPage"; }
};
class TnFrmCadGrid : public TnFrmVisual {
 public:
  TnFrmCadGrid() { TipoForm = ntfCadGrid; }
  const char* ControlClass() const override { return "TnFrmCadGrid"; }
};
class TnFrmConGrid : public TnFrmVisual {
 public:
  TnFrmConGrid() { TipoForm = ntfConGrid; }
  const char* ControlClass() const override { return "TnFrmConGrid"; }
};
// The process form: the parameter panel, the run button and its tabs.
class TnFrmPowerParam : public TnFrmVisual {
 public:
  const char* ControlClass() const override { return "TnFrmPowerParam"; }
  std::string CaptionExecutar = "Executar";
  TnTabSheet* CriarTab(std::string ACaption) { return CriarTabSheet(std::move(ACaption)); }
};

// The host's main window: forms are sized and placed relative to it. The host sets it; headless it
// is a 1366 x 768 window at the origin.
struct TnGeometriaJanela {
  int Left = 0;
  int Top = 0;
  int Width = 1366;
  int Height = 768;
};
TnGeometriaJanela JanelaPrincipal();
void SetJanelaPrincipal(const TnGeometriaJanela& AGeometria);
// Records a form's size and place (properties "Left", "Top", "Width", "Height").
void DefinirGeometria(TnForm& AForm, const TnGeometriaJanela& AGeometria);
// A form of AWidth x AHeight centred on the main window.
void CentralizarNaJanelaPrincipal(TnForm& AForm, int AWidth, int AHeight);

// A form of the class named ("TnFrmCadPage", ...); a form class of no known kind raises fw::Exception.
std::unique_ptr<TnForm> CriarFormPorClasse(std::string_view AFormClass);
// The form class of a registry form kind.
std::unique_ptr<TnForm> CriarFormPorTipo(TnTipoForm ATipo);

}  // namespace fw
