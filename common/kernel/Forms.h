#pragma once
// The headless form model: forms, pages, detail pages and routes, tool buttons, form actions and
// controls as plain objects that tests inspect and the host prints.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/kernel/Action.h"
#include "common/kernel/Component.h"

namespace fw {

class TnDataModule;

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

class TnControl : public TnComponent {
 public:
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
  // Frees a child control (and its children) by pointer; false when it is not a child here.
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

class TnToolButton : public TnControl {
 public:
  const char* ControlClass() const override { return "TnToolButton"; }
  int ImageIndex = -1;
  TShortCut ShortCut = 0;
  std::function<void()> OnClick;
  // Runs the handler when enabled; answers whether it ran.
  bool Click();
};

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

// A detail registry module or a process shown on a page of the desktop form.
struct TnDetalhePage {
  TnTabSheet* Tab = nullptr;
  std::string Classe;      // as registered
  std::string CampoChave;  // link field (details)
  std::string Caption;
  bool Processo = false;
  // False when the host does not know the class: the page shows Mensagem instead of the module.
  bool Disponivel = true;
  std::string Mensagem;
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
  const char* ControlClass() const override { return "TnForm"; }
  TnTipoForm TipoForm = ntfCadScrollBox;
  TnDataModule* Modulo = nullptr;
  bool BarraStatus = true;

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
  void AddInfoDetalhe(std::string AClasse, std::string ACampoMestre, std::string ACampoDetalhe,
                      std::string ACaption, std::string AExtra = "");
  // A named route: (detail class, master fields, detail fields, route, caption, empty text, flags).
  void AddInfoDetalhe(std::string AClasse, std::string ACampoMestre, std::string ACampoDetalhe, std::string ARota,
                      std::string ACaption, std::string ATextoVazio, bool AFlag1, bool AFlag2, bool AFlag3);
  void AddInfoDetalhe(TnRotaDetalhe ARota) { FRotas.push_back(std::move(ARota)); }
  const std::vector<TnRotaDetalhe>& RotasDetalhe() const { return FRotas; }

  // Form actions.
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
