/*
 * Appends rights-only actions to the framework's action list, from the permissions class first and
 * then from a fixed table. The framework reaches GerarActionsDireitos through a hook, which a
 * static object sets when it is constructed and clears when it is destroyed.
 */
#include "cadrix/registry/nVevDireitoUsuario_U.h"

#include <memory>

#include "common/direitos/ArvoreDireitos.h"
#include "common/kernel/ClassRegistry.h"

using namespace fw;

void GerarActionsDireitos(TnActionList& AActionList) {
  TnTzrPermissoes::nTzrDoGerarPrincAction(AActionList);
  struct TnDireito {
    const char* Nome;
    const char* Categoria;
    const char* Caption;
    int Indice;
  };
  // Indice orders entries within their own Categoria, so the same number may occur in two
  // categories.
  static const TnDireito kDireitos[] = {
      {"dirnImportPad", "800 Outros\\Importador e Exportador Padrão", "Executar", 1},
      {"dirnImportPadImp", "800 Outros\\Importador e Exportador Padrão", "Importar", 2},
      {"dirnImportPadExp", "800 Outros\\Importador e Exportador Padrão", "Exportar", 3},
      {"dirnImportPadLim", "800 Outros\\Importador e Exportador Padrão", "Limpar Tabelas", 4},
      {"dirnReport", "800 Outros", "Gerador de Relatórios", 2},
      {"dirnnSQL", "800 Outros", "Executor de Comandos SQL (nSQL)", 3},
      {"VisualizarSegmentacaoCliente", "01 Cadastros\\100 Gerais\\Segmentação de Clientes",
       "Visualizar Classificação de Segmentação das Empresas e Clientes?", 120},
  };
  for (const TnDireito& d : kDireitos) {
    auto a = std::make_unique<TnAction>();
    a->Name = d.Nome;
    a->Category = d.Categoria;
    a->Caption = d.Caption;
    a->MenuIndex = d.Indice;
    a->Tag = ntdSomenteDireito;
    // Ownership passes to the list; the pointer is empty afterwards.
    AActionList.Add(std::move(a));
  }
}

namespace {

// The hook is the framework's one variable: set at the first initialization, cleared at the last
// finalization.
int gInicializacoes = 0;

struct TnInicializacao {
  TnInicializacao() {
    if (gInicializacoes++ == 0) SetOnGerarPrincActionMods(&GerarActionsDireitos);
  }
  ~TnInicializacao() {
    // Without this the framework would keep a pointer to a function of a library that may be
    // unloaded.
    if (--gInicializacoes == 0) SetOnGerarPrincActionMods(nullptr);
  }
};

TnInicializacao gInicializacao;

}  // namespace
