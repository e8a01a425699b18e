/*
 * Saves the branch grid by comparing each row with the branch record and keeping the company
 * history in step with it. The save loads the branches and history of the listed companies into
 * two modules of its own, edits both in memory, and applies them in one transaction, branches
 * first. A closing date adds or moves a closing event; an emptied date reopens the branch and
 * removes the event. Only after the commit are the other modules refreshed and the grid rows
 * marked as saved.
 */
#include "cadrix/maintenance/nVevDPBaixarEstab_U.h"

#include "common/core/Exceptions.h"
#include "common/data/DMClientDataSet.h"
#include "common/db/SqlServices.h"
#include "common/db/nDMConexao.h"
#include "common/kernel/Environment.h"
#include "common/kernel/ModuleManager.h"

using namespace fw;

FW_IMPLEMENT_CLASS(TnVevDPBaixarEstab)

namespace {

constexpr int kEncerramento = 4;
// Equal to kEncerramento by value only: this one goes to MOTIVO, the other to TIPOEVENTO.
constexpr int kNaoSeAplica = 4;

// The reason the database gave for the record that failed.
std::string MotivoFalha(TnDMClientDataSet& AModulo) {
  // The provider's stored exception is preferred. Without one, the last non-blank line of the
  // reconcile text is used, so "a\nb\n" gives "b"; with neither, the result is empty and ComMotivo
  // shows the general message alone.
  if (std::exception_ptr falha = AModulo.nDataSetProvider().UltimaFalha()) {
    try {
      std::rethrow_exception(falha);
    } catch (const std::exception& e) {
      return e.what();
    }
  }
  std::string r;
  for (std::string l : StrToStrArray(AModulo.ReconcileErros(), "\n"))
    if (!Trim(l).empty()) r = Trim(l);
  return r;
}

// Frees a module the save made, whatever happens.
struct TnModuloPrivado {
  TnDMPtr<TnDMClientDataSet> Modulo;
  ~TnModuloPrivado() {
    try {
      // An exception escaping a destructor would end the program, possibly while the real save
      // error is already on its way out.
      LiberarDM(Modulo);
    } catch (...) {
    }
  }
  TnClientDataSet& Dados() { return Modulo->nClientDataSet(); }
};

}  // namespace

void TnVevDPBaixarEstab::TClass::GerarPrincAction(TnActionList& AActionList, const TNotifyEvent& AOnExecute,
                                                  const TnPerModulos& AModulos) const {
  if (!AModulos.Contains(npmnVev)) return;
  TnAction* a = CriarAction(AActionList, AOnExecute);
  a->Category = "01 Cadastros\\10 Empresas e Filiais";
  a->Caption = "Baixar Matriz / Filiais";
  a->MenuIndex = 40;
  a->MenuSeparador = true;
  a->CriarMenu = false;
  a->ControlaDireito = true;
  a->DireitoProprio = false;
  // Takes the hash of the company form's action, so both actions carry the same one.
  a->SetHash(AActionList.GetHashComp("actTnVevDMEmpresa"));
}

const TnVevDPBaixaDatas::TnCamposBaixa& TnVevDPBaixarEstab::Campos() const {
  static const TnCamposBaixa c{.CampoCodigo = "CodigoEstab",
                               .LabelCodigo = "Filial",
                               .DicCodigo = "CODIGOESTAB",
                               .CampoData = "DataEncerAtiv",
                               .LabelData = "Data Encer. Ativ.",
                               .Tabela = "Estab",
                               .AliasCodigo = "pCodigoEstab",
                               .Aba = "Baixa de Filiais",
                               .CaptionPainel = "Baixar Matriz / Filiais",
                               .EmpresaRequerida = true};
  return c;
}

void TnVevDPBaixarEstab::actGravarExecute() {
  TnVevDPBaixaDatas::actGravarExecute();
  TnClientDataSet& grade = nClientDataSet();
  // A date still being typed is not yet in the row; posting it also runs BeforePost, on which
  // Inalterada depends.
  if (grade.State() == TnDataSetState::dsEdit || grade.State() == TnDataSetState::dsInsert) grade.Post();
  grade.DisableControls();
  struct TFim {
    TnClientDataSet& G;
    ~TFim() {
      // Runs on failure too, so the grid is never left with its controls disabled.
      G.First();
      G.EnableControls();
    }
  } fim{grade};
  grade.First();
  TnProgressoGuard progresso = CriarProgresso();
  progresso->MostrarSimples();
  progresso->ConfigurarProgressoTotal(grade.RecordCount(), "Gravando baixas de filiais...");

  // The branches and the history of every company the grid lists.
  std::string empresas = CondicaoEmpresas();
  TnModuloPrivado estab{CriarDMNovo<TnDMClientDataSet>("TnVevDMEstab")};
  estab.Modulo->FetchRegistros(empresas);
  TnModuloPrivado historico{CriarDMNovo<TnDMClientDataSet>("TnVevDMHistoricoEmpresa")};
  historico.Modulo->FetchRegistros(empresas);
  TnClientDataSet& e = estab.Dados();
  TnClientDataSet& h = historico.Dados();
  // FindKey matches its values by position against this index, so the order here must be the one
  // used in evento.
  h.SetIndexFieldNames("CODIGOEMPRESA;CODIGOESTAB;DATAEVENTO;TIPOEVENTO");
  auto evento = [&](const Variant& AEmpresa, const Variant& AEstab, const TDateTime& AData) {
    // More than a test: on success it leaves h on the event found, and the Edit and Delete calls
    // below act on that record. The last evento call in a condition therefore decides which event
    // is changed.
    return h.FindKey({AEmpresa, AEstab, Variant::DateValue(AData), Variant(kEncerramento)});
  };

  for (; !grade.Eof(); grade.Next(), progresso->IncProgressoTotal()) {
    Variant empresa = grade.FieldByName("CodigoEmpresa").Value();
    Variant codigo = grade.FieldByName("CodigoEstab").Value();
    // A branch that the fresh read does not return is skipped.
    if (!e.Locate("CODIGOEMPRESA;CODIGOESTAB", {empresa, codigo})) continue;
    TnField& encerramento = e.FieldByName("DATAENCERATIV");
    // Copied before the edit, because the field itself is overwritten below and the old date is
    // still needed to find its event.
    Variant anterior = encerramento.Value();
    if (Inalterada(grade, anterior)) continue;
    Variant data = grade.FieldByName("DataEncerAtiv").Value();
    // The closing the branch had (none when it was open).
    Variant fechadaEm = DataGrade(anterior);
    e.Edit();
    if (!data.IsNull()) {
      TDateTime nova = DataBanco(data);
      encerramento.SetAsDateTime(nova);
      // For a closing moved from 10/03 to 15/03, no event exists on 15/03 and the one on 10/03 is
      // moved. A branch that was open has no earlier event, so one is appended. If 15/03 already
      // has an event, that one stays and the one on 10/03 is deleted.
      if (!evento(empresa, codigo, nova)) {
        if (!fechadaEm.IsNull() && evento(empresa, codigo, fechadaEm.AsDateTime())) {
          // Re-dated: its closing event moves with it, and so do the closings it queued.
          h.Edit();
          h.FieldByName("DATAEVENTO").SetAsDateTime(nova);
          h.Post();
        } else {
          h.Append();
          h.FieldByName("CODIGOEMPRESA").SetValue(empresa);
          h.FieldByName("CODIGOESTAB").SetValue(codigo);
          h.FieldByName("DATAEVENTO").SetAsDateTime(nova);
          h.FieldByName("TIPOEVENTO").SetAsInteger(kEncerramento);
          h.FieldByName("MOTIVO").SetAsInteger(kNaoSeAplica);
          h.FieldByName("CODIGOUSUARIO").SetAsInteger(PegarCodigoUsuario());
          TnField& stamp = h.FieldByName("DATAHORALCTO");
          // The field is read-only, so this must be lifted before the time is written.
          stamp.SetReadOnly(false);
          stamp.SetAsDateTime(Now());
          h.Post();
        }
      } else if (!fechadaEm.IsNull() && fechadaEm.AsDateTime() != nova && evento(empresa, codigo, fechadaEm.AsDateTime())) {
        // Never two closings of one branch.
        h.Delete();
      }
    } else {
      encerramento.SetAsDateTime(DataAberta());
      // The Null test comes first: a branch that was already open has no date to look up.
      if (!fechadaEm.IsNull() && evento(empresa, codigo, fechadaEm.AsDateTime())) h.Delete();
    }
    e.Post();
  }

  {
    // Branch dates and history stand or fall together: either exception leaves the block before
    // Commit.
    TTransacao t;
    // ApplyUpdates(0) tolerates no failed record, and a result other than zero means that some
    // failed.
    if (e.ChangeCount() > 0 && estab.Modulo->ApplyUpdates(0) != 0)
      throw Exception(ComMotivo("Erro ao gravar baixas de filiais no banco de dados!", MotivoFalha(*estab.Modulo)));
    if (h.ChangeCount() > 0 && historico.Modulo->ApplyUpdates(0) != 0)
      throw Exception(ComMotivo("Erro ao gravar o Histórico de Baixa!", MotivoFalha(*historico.Modulo)));
    t.Commit();
  }
  for (const char* c : {"TnVevDMEstab", "TnVevDCEstab", "TnVevDMEmpresa", "TnVevDCEmpresa"}) AtualizarDM(c);
  // Reached only after the commit, so a failed save leaves the rows green and still pending.
  GradeGravada();
}

static TnUnitRegistrar gRegistro{&TnVevDPBaixarEstab::ClassType()};
