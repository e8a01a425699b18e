/*
 * Checks how typed fields take in, convert, show and refuse values, and how their definitions are
 * filled from text or from a dictionary entry. A value assigned to a field is converted to the
 * field's kind and validated at once, whereas the size of a text is checked only when the record
 * is posted. Most value tests therefore run on one record in insert state. The dictionary hook and
 * the field class registry are global, so the tests that change them restore them before ending.
 */
#include <gtest/gtest.h>

#include "common/core/Exceptions.h"
#include "common/data/ClientDataSet.h"

using namespace fw;

namespace {

// One row in insert state with one field of the class under test.
struct OneField {
  TnClientDataSet Ds{"cds"};
  TnField* F;
  // The field has to be added before CreateDataSet opens the dataset, and Append then provides the
  // record that its setters write to. Ds owns the field; F only points at it.
  explicit OneField(TnFieldPtr AField) {
    F = &Ds.AddField(std::move(AField));
    Ds.CreateDataSet();
    Ds.Append();
  }
};

}  // namespace

// A text is never cut: past its size (in characters, an emoji being one) the post refuses it at the
// field, naming it and its size, and the record stays in edit with the whole text.
TEST(Fields, StringLongerThanItsSizeIsRefusedAtPost) {
  // The count is the one quoted in the error message. A five-letter accented text takes 10 bytes
  // and is still accepted by a size of 5, so counting bytes would fail the first case.
  struct Caso {
    const char* Texto;
    int Caracteres;  // 0: accepted
  } casos[] = {
      {"ÁÉÍÓÚ", 0},       {"ab😀cd", 0},  // 5 characters in 8 bytes
      {"ÁÉÍÓÚX", 6},      {"ab😀cde", 6}, {"😀😀😀😀😀😀😀", 7},
      {"", 0},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Texto);
    OneField t(std::make_unique<TnStringField>("NOME", 5));
    t.F->SetDisplayLabel("Nome");
    t.F->SetAsString(c.Texto);
    // The setter stores the text unchanged even when it is too long; the refusal comes only from
    // Post.
    EXPECT_EQ(t.F->AsString(), c.Texto) << "kept whole";
    if (!c.Caracteres) {
      EXPECT_NO_THROW(t.Ds.Post());
      EXPECT_EQ(t.F->AsString(), c.Texto);
      continue;
    }
    try {
      t.Ds.Post();
      ADD_FAILURE() << "post aceito";
    } catch (const EnField& e) {
      EXPECT_EQ(e.FieldName(), "NOME");
      EXPECT_EQ(std::string(e.what()), "O campo \"Nome\" (NOME) aceita até 5 caracteres; foram informados " +
                                           std::to_string(c.Caracteres));
    }
    // The refused record is neither stored nor cancelled, so the count stays 0 and the user can
    // shorten the text and post again.
    EXPECT_EQ(t.Ds.State(), TnDataSetState::dsInsert);
    EXPECT_EQ(t.Ds.RecordCount(), 0);
  }
  OneField t(std::make_unique<TnStringField>("NOME", 5));
  t.F->SetAsString("");
  EXPECT_FALSE(t.F->IsNull()) << "empty text stays apart from Null";
  t.F->Clear();
  EXPECT_TRUE(t.F->IsNull());

  // Trailing blanks of a fixed-length text are not characters of its value.
  OneField fixed(std::make_unique<TnStringField>("UF", 2));
  // With fixed-length text the four trailing blanks are removed on assignment, so six typed
  // characters fit a size of 2. SPX has three real characters and is still refused.
  fixed.F->SetFixedChar(true);
  fixed.F->SetAsString("SP    ");
  EXPECT_EQ(fixed.F->AsString(), "SP");
  EXPECT_NO_THROW(fixed.Ds.Post());
  fixed.Ds.Append();
  fixed.F->SetAsString("SPX");
  EXPECT_THROW(fixed.Ds.Post(), EnField);
  // A memo has no size to keep.
  OneField memo(std::make_unique<TnMemoField>("OBS"));
  // 70000 characters pass because the size check does not apply to a memo.
  memo.F->SetAsString(std::string(70000, 'x'));
  EXPECT_NO_THROW(memo.Ds.Post());
}

TEST(Fields, DecimalsAreExactAndFitTheirPrecision) {
  OneField t(std::make_unique<TnFMTBCDField>("VALOR", 15, 2));
  // Canonical is the stored value at scale 2; Text is the AsString form, with a decimal comma and
  // without trailing zeros. Halves round away from zero: 1234,565 becomes 1234.57 and -0,005
  // becomes -0.01. A lone dot is read as the decimal point, but before a comma it is a thousands
  // separator.
  struct Case {
    Variant In;
    const char* Canonical;
    const char* Text;
  } cases[] = {
      {Variant("1.234,565"), "1234.57", "1234,57"},
      {Variant("1234.5"), "1234.50", "1234,5"},
      {Variant("-0,005"), "-0.01", "-0,01"},
      {Variant(Decimal::Parse("0.1") + Decimal::Parse("0.2")), "0.30", "0,3"},
      {Variant(7), "7.00", "7"},
  };
  for (const auto& c : cases) {
    t.F->SetValue(c.In);
    EXPECT_EQ(t.F->Value().Kind(), TVarKind::Decimal);
    EXPECT_EQ(t.F->AsDecimal().ToString(), c.Canonical) << c.In.DebugString();
    EXPECT_EQ(t.F->AsString(), c.Text) << c.In.DebugString();
  }
  // Precision 15 with scale 2 leaves 13 integer digits, one fewer than this text has. Unlike the
  // size of a text, this is refused on assignment.
  EXPECT_THROW(t.F->SetAsString("12345678901234,00"), EConvertError) << "14 integer digits in (15,2)";
  EXPECT_THROW(t.F->SetAsString("1,2,3"), EConvertError);
  // Conversion comes before storing, so the 7 set by the last case survives both failures.
  EXPECT_EQ(t.F->AsDecimal().ToString(), "7.00") << "a refused value leaves the old one";
}

TEST(Fields, IntegersConvertAndKeepTheirRange) {
  OneField t(std::make_unique<TnSmallIntField>("COD"));
  t.F->SetAsString(" 12 ");
  EXPECT_EQ(t.F->AsInteger(), 12);
  // A decimal is accepted because 3.0 has no fraction, and it is stored as an integer. The text
  // 1,5 below is refused rather than rounded.
  t.F->SetValue(Variant(Decimal::Parse("3.0")));
  EXPECT_EQ(t.F->Value().Kind(), TVarKind::Integer);
  // A small integer ends at 32767, so 40000 is refused instead of wrapping to a negative number.
  EXPECT_THROW(t.F->SetAsInteger(40000), EConvertError);
  EXPECT_THROW(t.F->SetAsString("12a"), EConvertError);
  EXPECT_THROW(t.F->SetAsString("1,5"), EConvertError);
  try {
    // The message must carry the field name in quotes, since a conversion error has to tell the
    // user which field to correct.
    t.F->SetAsString("abc");
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_NE(e.Message().find("\"COD\""), std::string::npos) << e.Message();
  }
}

TEST(Fields, DatesAndTimestamps) {
  OneField d(std::make_unique<TnDateField>("DATA"));
  d.F->SetAsString("31/01/2024");
  EXPECT_EQ(d.F->Value().Kind(), TVarKind::Date);
  EXPECT_EQ(d.F->AsString(), "31/01/2024");
  // The 13:00 part is removed on assignment, so the value equals the plain date in comparisons. 29
  // February is valid here because 2024 is a leap year.
  d.F->SetAsDateTime(EncodeDateTime(2024, 2, 29, 13, 0, 0));
  EXPECT_EQ(d.F->AsDateTime(), EncodeDate(2024, 2, 29)) << "a date field drops the time";
  EXPECT_THROW(d.F->SetAsString("31/02/2024"), EConvertError);

  OneField ts(std::make_unique<TnSQLTimeStampField>("DATAHORA"));
  // Input may be in ISO order, but the text read back is day first. A timestamp at midnight, as
  // set below, is written without its time part.
  ts.F->SetAsString("2024-03-01 08:05:09");
  EXPECT_EQ(ts.F->AsString(), "01/03/2024 08:05:09");
  ts.F->SetAsDateTime(EncodeDate(2024, 3, 1));
  EXPECT_EQ(ts.F->AsString(), "01/03/2024");
}

TEST(Fields, BooleanAndBlob) {
  OneField b(std::make_unique<TnBooleanField>("ATIVO"));
  b.F->SetAsString("True");
  EXPECT_TRUE(b.F->AsBoolean());
  EXPECT_EQ(b.F->AsString(), "True");
  b.F->SetAsInteger(0);
  EXPECT_FALSE(b.F->AsBoolean());

  OneField g(std::make_unique<TnGraphicField>("LOGO"));
  // The explicit length of 6 is needed because the data contains a zero byte: built from the
  // literal alone, the string would end after PNG. The round trip shows that the blob does not
  // stop there either.
  std::string bytes("\x89PNG\0\x01", 6);
  g.F->SetAsBytes(bytes);
  EXPECT_EQ(g.F->AsBytes(), bytes);
  EXPECT_EQ(g.F->Value().Kind(), TVarKind::Blob);
}

TEST(Fields, FactoryByClassName) {
  // The class name is found without its leading T and in any letter case, and ClassName() still
  // answers with the registered spelling.
  for (const char* name : {"TnSQLTimeStampField", "nSQLTimeStampField", "tnsqltimestampfield"}) {
    auto f = CreateFieldByClassName(name, "DATAHORALCTO");
    EXPECT_STREQ(f->ClassName(), "TnSQLTimeStampField") << name;
    EXPECT_EQ(f->FieldName(), "DATAHORALCTO");
  }
  EXPECT_THROW(CreateFieldByClassName("TnNaoExisteField", "X"), EUsageError);
  // The registered function builds the field with size 3, which the field created by name keeps.
  // The registry is shared by the whole process, hence the removal right after.
  RegisterFieldClass("TnCampoProprio", [] { return std::make_unique<TnStringField>("", 3); });
  EXPECT_EQ(CreateFieldByClassName("TnCampoProprio", "Y")->Size(), 3);
  UnregisterFieldClass("TnCampoProprio");
  EXPECT_FALSE(FieldClassRegistered("TnCampoProprio"));

  TnClientDataSet ds;
  ds.AddField("TnStringField", "NOME", 10);
  ds.AddField("TnFMTBCDField", "VALOR");
  EXPECT_EQ(ds.FieldByName("nome").Size(), 10);
  EXPECT_THROW(ds.AddField("TnIntegerField", "Nome"), EUsageError) << "names ignore case";
}

TEST(Fields, NomesValoresConvertToTheFieldType) {
  // The same list is given to a text and to an integer field, because the match depends on the
  // field's type. As text, 01 and 1 differ, so 1 has no caption; as integers both are 1 and give
  // Sim.
  TnClientDataSet ds;
  auto& texto = ds.AddField<TnStringField>("TEXTO", 2);
  auto& inteiro = ds.AddField<TnIntegerField>("INTEIRO");
  TnNomesValores nv;
  // Each line is caption=value, and CRLF and LF may be mixed. The final line break adds no fourth
  // entry.
  nv.SetText("Não=0\r\nSim=01\r\nTalvez=2\n");
  texto.Definicao().NomesValores = nv;
  inteiro.Definicao().NomesValores = nv;
  ASSERT_EQ(nv.Count(), 3);
  EXPECT_EQ(nv.Caption(1), "Sim");
  struct Case {
    TnField* F;
    Variant Value;
    const char* Caption;
  } cases[] = {
      {&texto, Variant("01"), "Sim"}, {&texto, Variant("1"), ""},   {&texto, Variant("0"), "Não"},
      {&inteiro, Variant(1), "Sim"},  {&inteiro, Variant("01"), "Sim"}, {&inteiro, Variant(3), ""},
  };
  for (const auto& c : cases) EXPECT_EQ(c.F->NomeDoValor(c.Value), c.Caption) << c.F->FieldName() << " " << c.Value.DebugString();
  // The way back converts too: the integer field gets the number 1, the text field keeps 01 with
  // its zero, and an unknown caption gives Null.
  EXPECT_EQ(inteiro.ValorDoNome("Sim"), Variant(1));
  EXPECT_EQ(inteiro.ValorDoNome("Sim").Kind(), TVarKind::Integer);
  EXPECT_EQ(texto.ValorDoNome("Sim"), Variant("01"));
  EXPECT_TRUE(texto.ValorDoNome("Nunca").IsNull());
}

TEST(Fields, TextEventsAndTyping) {
  TnClientDataSet ds;
  auto& nome = ds.AddField<TnStringField>("NOME", 30);
  auto& cod = ds.AddField<TnIntegerField>("COD");
  nome.Definicao().CharCase = TnCharCase::ecUpperCase;
  nome.Definicao().MaxLength = 4;
  ds.CreateDataSet();
  ds.Append();
  // SetText is the path of typed text: it applies the case and cuts at MaxLength, which the plain
  // setters in the size test do not do. The cut counts characters, so JOÃO keeps four letters
  // although it takes five bytes.
  nome.SetText("joão silva");
  EXPECT_EQ(nome.AsString(), "JOÃO");
  cod.SetText("");
  EXPECT_TRUE(cod.IsNull());
  // With OnSetText installed the handler replaces the usual conversion, so the three letters of
  // abc store 3. OnGetText receives display as true from DisplayText() and false from Text(),
  // which is why only the former has the # prefix.
  cod.OnSetText = [](TnField& f, const std::string& t) { f.SetAsInteger(static_cast<int64_t>(t.size())); };
  cod.OnGetText = [](TnField& f, std::string& t, bool display) { t = (display ? "#" : "") + f.AsString(); };
  cod.SetText("abc");
  EXPECT_EQ(cod.AsInteger(), 3);
  EXPECT_EQ(cod.DisplayText(), "#3");
  EXPECT_EQ(cod.Text(), "3");
}

TEST(Fields, ValidateRejectsAndChangeFollows) {
  TnClientDataSet ds;
  auto& cod = ds.AddField<TnIntegerField>("COD");
  int changes = 0;
  // The handler reads the new value from the field itself, so the value is already in place when
  // validation runs. Throwing restores the previous one, here 5, and OnChange is not called,
  // leaving the counter at 1.
  cod.OnValidate = [](TnField& f) {
    if (f.AsInteger() < 0) throw EnField(f.FieldName(), "Código negativo");
  };
  cod.OnChange = [&](TnField&) { ++changes; };
  ds.CreateDataSet();
  ds.Append();
  cod.SetAsInteger(5);
  EXPECT_THROW(cod.SetAsInteger(-1), EnField);
  EXPECT_EQ(cod.AsInteger(), 5) << "the refused value is taken back";
  EXPECT_EQ(changes, 1);
  // Detach and restore a handler.
  auto saved = cod.OnValidate;
  cod.OnValidate = nullptr;
  // With the handler detached -1 is accepted; once it is restored, -2 is refused again.
  cod.SetAsInteger(-1);
  cod.OnValidate = saved;
  EXPECT_THROW(cod.SetAsInteger(-2), EnField);
}

TEST(Definicao, AssignCopiesOnlyWhatTheEntrySets) {
  // Vestir copies only properties that were explicitly assigned in the entry. Visible is assigned
  // as False, so it would be copied; Hint was not assigned, so the field's own hint survives.
  TnFieldDefinicao entry;
  entry.DisplayLabel = "Código da Empresa";
  entry.MaxLength = 4;
  entry.CustomConstraint = "Campo > 0";
  entry.Visible = false;
  entry.Handlers.push_back({"OnSetText", "nSQLDataSetCODIGOEMPRESASetText"});

  TnFieldDefinicao field;
  field.Hint = "meu hint";
  field.MaxLength = 5;
  // Names in this list are matched without regard to case or surrounding blanks. Visible is kept
  // even though the field did not assign it, so it stays at its default of True.
  field.DicListaProperty = " maxlength ; Visible";
  field.Vestir(entry);
  EXPECT_EQ(field.DisplayLabel(), "Código da Empresa");
  EXPECT_EQ(field.CustomConstraint(), "Campo > 0");
  EXPECT_EQ(field.MaxLength(), 5) << "kept: listed in DicListaProperty";
  EXPECT_TRUE(field.Visible()) << "kept: listed in DicListaProperty";
  EXPECT_EQ(field.Hint(), "meu hint") << "the entry does not set it";
  ASSERT_EQ(field.Handlers.size(), 1u);
  // A property copied from the entry counts as assigned from then on, just as if the field had set
  // it.
  EXPECT_TRUE(field.PropriedadeAtribuida("displaylabel"));
  EXPECT_FALSE(field.PropriedadeAtribuida("EditMask"));
  EXPECT_EQ(TnFieldDefinicao::NomesPropriedades().front(), "Dicionario");
  TnTipoControle k;
  ASSERT_TRUE(TipoControlePorNome("NTCIMAGE", k));
  EXPECT_EQ(k, TnTipoControle::ntcImage);
  EXPECT_STREQ(TipoControleNome(TnTipoControle::ntcMemoAnnotation), "ntcMemoAnnotation");
}

TEST(Definicao, DictionaryHookDressesFieldsThatNameAnEntry) {
  TnClientDataSet before;
  auto& undressed = before.AddField<TnSmallIntField>("CODIGOEMPRESA");
  undressed.SetDicionario("CODIGOEMPRESA");
  EXPECT_FALSE(undressed.Vestido()) << "no dictionary loaded yet: nothing happens";

  std::vector<std::string> calls;
  // The hook captures calls, a local variable, so it must be removed before the test ends or a
  // later dressing would write to a dead vector.
  SetDicionarioHook([&](TnField& f) {
    calls.push_back(f.Definicao().Dicionario());
    TnFieldDefinicao entry;
    entry.DisplayLabel = "Empresa";
    entry.MinValue = Variant(1);
    f.Definicao().Vestir(entry);
  });
  TnClientDataSet ds;
  auto& f = ds.AddField<TnSmallIntField>("CODIGOEMPRESA");
  auto& plain = ds.AddField<TnStringField>("NOME", 10);
  EXPECT_TRUE(calls.empty()) << "only fields that name an entry are dressed";
  // With a hook installed, naming the entry dresses the field at once, without waiting for the
  // dataset to open.
  f.SetDicionario("CODIGOEMPRESA");
  EXPECT_EQ(f.DisplayLabel(), "Empresa");
  before.CreateDataSet();  // prepared fields left undressed are dressed when the dataset opens
  EXPECT_EQ(undressed.DisplayLabel(), "Empresa");
  ds.CreateDataSet();
  // One call came from SetDicionario on f and one from opening before. Opening ds adds none,
  // because f is already dressed and NOME names no entry.
  EXPECT_EQ(calls.size(), 2u) << "each field is dressed once";
  EXPECT_EQ(plain.DisplayLabel(), "NOME");
  SetDicionarioHook(nullptr);
  EXPECT_FALSE(DicionarioHookInstalado());
}

TEST(Fields, DisplayFormat) {
  TnClientDataSet ds;
  auto& valor = ds.AddField<TnFMTBCDField>("VALOR", 15, 2);
  auto& data = ds.AddField<TnDateField>("DATA");
  // The format affects DisplayText() alone; AsString() keeps the plain form. In the pattern the
  // comma asks for grouping and the dot marks the decimals, while the output uses Brazilian
  // separators: 1234567,5 shows as 1.234.567,50. Null shows as empty text, not as 0,00.
  valor.Definicao().DisplayFormat = "#,##0.00";
  data.Definicao().DisplayFormat = "mm/yyyy";
  ds.CreateDataSet();
  ds.Append();
  valor.SetAsString("1234567,5");
  data.SetAsString("05/03/2024");
  EXPECT_EQ(valor.DisplayText(), "1.234.567,50");
  EXPECT_EQ(valor.AsString(), "1234567,5");
  EXPECT_EQ(data.DisplayText(), "03/2024");
  valor.Clear();
  EXPECT_EQ(valor.DisplayText(), "");
}

TEST(Definicao, PropertiesFromText) {
  TnFieldDefinicao d;
  // Property names ignore case, booleans accept both True and 1, enumerations are given by their
  // value names, and NomesValores takes a bar between entries in place of a line break.
  struct Case {
    const char* Name;
    const char* Value;
  } cases[] = {{"Dicionario", "CODIGOEMPRESA"}, {"maxlength", "5"},       {"Required", "True"},
               {"TipoControle", "ntcComboBox"},  {"CharCase", "ecUpperCase"}, {"MinValue", "1"},
               {"NomesValores", "Sim=1|Não=0"},   {"AutoIncrementar", "1"}, {"CustomConstraint", "Campo > 0"}};
  for (const auto& c : cases) d.SetPropriedade(c.Name, c.Value);
  EXPECT_EQ(d.Dicionario(), "CODIGOEMPRESA");
  EXPECT_EQ(d.MaxLength(), 5);
  EXPECT_TRUE(d.Required());
  EXPECT_EQ(d.TipoControle(), TnTipoControle::ntcComboBox);
  EXPECT_EQ(d.CharCase(), TnCharCase::ecUpperCase);
  EXPECT_EQ(d.MinValue(), Variant(1));
  ASSERT_EQ(d.NomesValores().Count(), 2);
  EXPECT_EQ(d.NomesValores().Valor(1), "0");
  EXPECT_TRUE(d.AutoIncrementar());
  // Unknown names, text that is no number and unknown enumeration names raise EUsageError, unlike
  // the EConvertError that a field raises for its data.
  EXPECT_THROW(d.SetPropriedade("NaoExiste", "1"), EUsageError);
  EXPECT_THROW(d.SetPropriedade("MaxLength", "cinco"), EUsageError);
  EXPECT_THROW(d.SetPropriedade("TipoControle", "ntcNada"), EUsageError);
}
