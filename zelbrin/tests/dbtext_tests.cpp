// The computed labels beside employee and period editors, over in-memory modules, with the payroll
// services answering from the test.
#include <gtest/gtest.h>

#include <functional>

#include "common/data/DMClientDataSet.h"
#include "common/dmcadastro/Cadastro.h"
#include "common/kernel/Environment.h"
#include "common/kernel/ModuleManager.h"
#include "common/kernel/ServicosFolha.h"
#include "zelbrin/dicDDBREVANT_U.h"

using namespace fw;

namespace {

using TLinha = std::vector<Variant>;

// An in-memory module with the fields and rows its class gives.
class TnTstMemoria : public TnDMClientDataSet {
 public:
  FW_CLASS(TnTstMemoria, TnDMClientDataSet)
  virtual void Campos(TnClientDataSet& ADataSet) = 0;
  // Each inner vector is one record, with its values in the order in which Campos added the
  // fields, because they are stored by position and not by name.
  virtual std::vector<TLinha> Linhas() = 0;
  // The fields must exist before the rows arrive, so Campos runs first and the rows wait for
  // AfterOpen. The rows are therefore in place only once the dataset has been opened, which Abrir
  // does for the tests.
  void DataModuleCreate() override {
    TnDMClientDataSet::DataModuleCreate();
    Campos(nClientDataSet());
    nClientDataSet().AfterOpen = [this](TnClientDataSet& ADataSet) {
      for (const auto& l : Linhas()) {
        ADataSet.Append();
        // A row may be shorter than the field list but not longer, since the index would then name
        // a field that was never added. An empty Variant stands for a missing value, like the
        // admission date of contract 11.
        for (size_t i = 0; i < l.size(); ++i) ADataSet.Fields(static_cast<int>(i)).SetValue(l[i]);
        ADataSet.Post();
      }
    };
    TornarEmMemoria(*this);
  }
};
FW_IMPLEMENT_CLASS(TnTstMemoria)

// The contracts lookup the editors read their context from.
class TnTstDCContrato : public TnTstMemoria {
 public:
  struct TClass : TnTstMemoria::TClass {
    int PegarTipoObjeto() const override { return ntoConsulta; }
  };
  FW_CLASS(TnTstDCContrato, TnTstMemoria)
  void Campos(TnClientDataSet& D) override {
    D.AddField<TnSmallIntField>("CodigoEmpresa");
    D.AddField<TnIntegerField>("CodigoFuncContr");
    D.AddField<TnDateField>("DataAdm");
    D.AddField<TnDateField>("Compet");
  }
  std::vector<TLinha> Linhas() override {
    // The contracts differ in what is missing: 10 is complete, 11 has no admission date, and 12
    // has neither company nor dates. The tests reach them through the contract numbers in
    // TnTstDMPonto.
    return {{Variant(1), Variant(10), Variant::DateValue(EncodeDate(2020, 1, 15)), Variant::DateValue(EncodeDate(2024, 3, 1))},
            {Variant(1), Variant(11), Variant(), Variant::DateValue(EncodeDate(2024, 4, 1))},
            {Variant(), Variant(12), Variant(), Variant()}};
  }
};
FW_IMPLEMENT_CLASS(TnTstDCContrato)

// A module whose contract field looks the contract up.
class TnTstDMPonto : public TnTstMemoria {
 public:
  FW_CLASS(TnTstDMPonto, TnTstMemoria)
  void Campos(TnClientDataSet& D) override {
    // The field is built apart from the dataset so that its lookup definition is filled in before
    // AddField takes ownership. After the move, f is empty and must not be used.
    auto f = std::make_unique<TnIntegerField>("CodigoFuncContr");
    f->Definicao().LinkLookupDataSetNome = std::string("TnTstDCContrato");
    f->Definicao().LinkKeyFields = std::string("CodigoFuncContr");
    f->Definicao().DicListaProperty = std::string("LinkLookupDataSetNome;LinkKeyFields;LinkLookupKeyFields");
    f->Definicao().Dicionario = std::string("CODIGOFUNCCONTR");
    D.AddField(std::move(f));
  }
  // The tests pass these positions to Texto: rows 0, 1 and 2 point at contracts 10, 11 and 12, and
  // row 3 holds contract 0, for which the lookup has no record.
  std::vector<TLinha> Linhas() override { return {{Variant(10)}, {Variant(11)}, {Variant(12)}, {Variant(0)}}; }
};
FW_IMPLEMENT_CLASS(TnTstDMPonto)

// Modules named as the payroll contract registries and the holiday provision.
class TnFpaDMFuncContrato : public TnTstMemoria {
 public:
  FW_CLASS(TnFpaDMFuncContrato, TnTstMemoria)
  void Campos(TnClientDataSet& D) override {
    D.AddField<TnSmallIntField>("CodigoEmpresa");
    D.AddField<TnIntegerField>("CodigoFuncContr");
    D.AddField<TnDateField>("DataAdm");
  }
  std::vector<TLinha> Linhas() override { return {{Variant(2), Variant(7), Variant::DateValue(EncodeDate(2019, 5, 2))}}; }
};
FW_IMPLEMENT_CLASS(TnFpaDMFuncContrato)
class TnFpaDMFuncContratoCompletoAreaTrabalho : public TnFpaDMFuncContrato {
  // Fields and row are inherited, so a label that differs between this class, its base and
  // TnFpaDMProvisaoFeriasEmDias differs because of the class alone, not the data.
  FW_CLASS(TnFpaDMFuncContratoCompletoAreaTrabalho, TnFpaDMFuncContrato)
};
FW_IMPLEMENT_CLASS(TnFpaDMFuncContratoCompletoAreaTrabalho)
class TnFpaDMProvisaoFeriasEmDias : public TnFpaDMFuncContrato {
  FW_CLASS(TnFpaDMProvisaoFeriasEmDias, TnFpaDMFuncContrato)
};
FW_IMPLEMENT_CLASS(TnFpaDMProvisaoFeriasEmDias)

TnUnitRegistrar gRegistro{&TnTstDCContrato::ClassType(), &TnTstDMPonto::ClassType(), &TnFpaDMFuncContrato::ClassType(),
                          &TnFpaDMFuncContratoCompletoAreaTrabalho::ClassType(), &TnFpaDMProvisaoFeriasEmDias::ClassType()};

class DBTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Chamadas.clear();
    LimparExternalVars();
    SetPegarSituacaoFuncionario([this](int AEmpresa, int AFuncContr) {
      Chamadas.push_back("situação " + std::to_string(AEmpresa) + "/" + std::to_string(AFuncContr));
      return TnSituacaoFuncionario{"Trabalhando", 0x008000};
    });
    SetCompetenciaEstaFechamento([this](int AEmpresa, const TDateTime& ACompet, const std::string& ACampo) {
      Chamadas.push_back("fechamento " + std::to_string(AEmpresa) + "/" + ACompet.IsoDate() + "/" + ACampo);
      // The month picks the answer: contract 10 has a competence in March 2024 and gets a receipt,
      // while April 2024 of contract 11 gets an empty string, which the label shows as an open
      // period.
      return ACompet.Month() == 3 ? std::string("R123") : std::string();
    });
  }
  // The service lambdas capture the fixture, which ends with the test, so they are removed here.
  // Left installed, a later call would write to a Chamadas that no longer exists.
  void TearDown() override {
    SetPegarSituacaoFuncionario(nullptr);
    SetCompetenciaEstaFechamento(nullptr);
    LimparExternalVars();
    DestruirTodosDM();
  }
  TnDMPtr<TnDMClientDataSet> Abrir(const char* AClasse) {
    auto m = CriarDMNovo<TnDMClientDataSet>(AClasse);
    m->nClientDataSetOpen();
    return m;
  }
  // Moves the cursor to the zero-based row ALinha and builds a new label, so no text or colour
  // carries over from an earlier call. The label's name selects what is computed. GetLabelText
  // must return the text and also leave it in Caption.
  std::string Texto(TnDMClientDataSet& AModulo, const char* ALabel, int ALinha, int* ACor = nullptr) {
    auto& ds = AModulo.nClientDataSet();
    ds.First();
    for (int i = 0; i < ALinha; ++i) ds.Next();
    TnDBText l;
    l.SetName(ALabel);
    l.DataSet = &ds;
    l.DataField = "CodigoFuncContr";
    std::string t = l.GetLabelText();
    EXPECT_EQ(l.Caption, t);
    if (ACor) *ACor = l.CorFonte;
    return t;
  }
  std::vector<std::string> Chamadas;
};

TEST_F(DBTextTest, AdmissionDateFromTheLookupOrFromAContractModule) {
  auto ponto = Abrir("TnTstDMPonto");
  EXPECT_EQ(Texto(*ponto, "LabelDataAdm", 0), "[Adm:15/01/2020]");
  EXPECT_EQ(Texto(*ponto, "LabelDataAdm", 1), "");  // no admission date
  EXPECT_EQ(Texto(*ponto, "labeldataadm", 3), "");  // no such contract
  for (const char* classe : {"TnFpaDMFuncContrato", "TnFpaDMFuncContratoCompletoAreaTrabalho"}) {
    auto m = Abrir(classe);
    EXPECT_EQ(Texto(*m, "LabelDataAdm", 0), "[Adm:02/05/2019]") << classe;
  }
  auto provisao = Abrir("TnFpaDMProvisaoFeriasEmDias");
  // The record is the same one that gave 02/05/2019 in the loop above, yet the text is empty:
  // having a DataAdm field is not enough for a module to show the date.
  EXPECT_EQ(Texto(*provisao, "LabelDataAdm", 0), "");
  EXPECT_EQ(Texto(*ponto, "LabelQualquer", 0), "");
}

TEST_F(DBTextTest, EmployeeSituationNeedsACompanyAndAContract) {
  auto ponto = Abrir("TnTstDMPonto");
  int cor = 0;
  EXPECT_EQ(Texto(*ponto, "LabelSitFunc", 0, &cor), "Trabalhando");
  EXPECT_EQ(cor, 0x008000);
  EXPECT_EQ(Texto(*ponto, "LabelSitFunc", 3), "");  // contract 0
  EXPECT_EQ(Texto(*ponto, "LabelSitFunc", 2), "");  // no company, and gCodigoEmpresa empty
  SetExternalVar("gCodigoEmpresa", "abc");
  EXPECT_EQ(Texto(*ponto, "LabelSitFunc", 2), "");  // not a number counts as 0
  SetExternalVar("gCodigoEmpresa", "3");
  // Contract 12 has no company of its own, so the external variable supplies it, and the service
  // is asked for 3/12.
  EXPECT_EQ(Texto(*ponto, "LabelSitFunc", 2), "Trabalhando");
  auto contrato = Abrir("TnFpaDMFuncContrato");
  EXPECT_EQ(Texto(*contrato, "LabelSitFunc", 0), "Trabalhando");
  // Labels without a usable company or contract come back empty before the service is called, so
  // only the three successful ones are recorded. Company 2 in the last comes from the contract
  // module's own row.
  EXPECT_EQ(Chamadas, (std::vector<std::string>{"situação 1/10", "situação 3/12", "situação 2/7"}));
}

TEST_F(DBTextTest, PeriodClosedOrOpenFromTheLookedUpCompetence) {
  auto ponto = Abrir("TnTstDMPonto");
  int cor = 0;
  EXPECT_EQ(Texto(*ponto, "LabelSituacaoeSocial", 0, &cor), "Período Fechado. Recibo: R123");
  EXPECT_EQ(cor, 0x0000FF);
  EXPECT_EQ(Texto(*ponto, "LabelSituacaoeSocial", 1, &cor), "Período Aberto");
  EXPECT_EQ(cor, 0x008000);
  EXPECT_EQ(Texto(*ponto, "LabelSituacaoeSocial", 2), "");  // no competence
  EXPECT_EQ(Chamadas, (std::vector<std::string>{"fechamento 1/2024-03-01/RECIBO", "fechamento 1/2024-04-01/RECIBO"}));
}

TEST_F(DBTextTest, FailuresLeaveTheLabelEmptyAndNeverRaise) {
  auto ponto = Abrir("TnTstDMPonto");
  // Replaces the answer installed by SetUp, so the label meets a failing service with an otherwise
  // valid company and contract.
  SetPegarSituacaoFuncionario([](int, int) -> TnSituacaoFuncionario { throw Exception("serviço fora do ar"); });
  EXPECT_EQ(Texto(*ponto, "LabelSitFunc", 0), "");
  TnDBText semCampo;
  semCampo.SetName("LabelDataAdm");
  semCampo.DataSet = &ponto->nClientDataSet();
  semCampo.DataField = "NAOHA";
  EXPECT_EQ(semCampo.GetLabelText(), "");
  // With neither a dataset nor a field assigned, the label must still give an empty text.
  TnDBText solto;
  solto.SetName("LabelSituacaoeSocial");
  EXPECT_EQ(solto.GetLabelText(), "");
}

}  // namespace
