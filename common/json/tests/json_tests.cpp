/*
 * Checks JsonValue from the caller's side: lenient and strict reads, building and copying, exact
 * numbers, variant conversion, refused texts and the exchange with nlohmann. The usual path is to
 * parse or build a document, read or change it, and compare the compact text ToJson gives, so the
 * expected strings depend on member order and on how numbers are spelled. Error cases compare
 * Portuguese message texts, in full or by prefix, so rewording a library message fails here. The
 * tests share no state and need no order among themselves.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "common/json/Json.h"

using namespace fw;

TEST(Json, MemberLookupIgnoresCaseAndMissingReadsNull) {
  const JsonValue doc = JsonValue::Parse(R"({"CODIGOEMPRESA": 12, "nome": "Ação Ltda", "dados": {"Ativo": true}})");
  EXPECT_EQ(doc["codigoempresa"].AsInteger(), 12);
  EXPECT_EQ(doc["CodigoEmpresa"].GetInteger(), 12);
  EXPECT_EQ(doc["NOME"].AsString(), "Ação Ltda");
  EXPECT_TRUE(doc["DADOS"]["ativo"].GetBoolean());
  EXPECT_TRUE(doc.Has("Nome"));
  // Missing members, members of non-objects and items beyond the end read as Null and convert leniently.
  EXPECT_FALSE(doc.Has("CODIGOESTAB"));
  EXPECT_TRUE(doc["CODIGOESTAB"].IsNull());
  EXPECT_EQ(doc["CODIGOESTAB"].AsInteger(), 0);
  EXPECT_EQ(doc["CODIGOESTAB"].AsString(), "");
  // "nome" is a string, so ["x"] gives Null, and ["y"] on that Null gives Null again: a chain of
  // lookups can run past the data without a check at each step.
  EXPECT_TRUE(doc["nome"]["x"]["y"].IsNull());
  EXPECT_TRUE(doc["dados"].At(3).IsNull());
  EXPECT_TRUE(doc["CODIGOESTAB"].ToVariant().IsNull());
  // An exact spelling wins over another member that differs only in case.
  const JsonValue two = JsonValue::Parse(R"({"Valor": 1, "VALOR": 2})");
  EXPECT_EQ(two["VALOR"].AsInteger(), 2);
  EXPECT_EQ(two["valor"].AsInteger(), 2);  // the last one read replaced the first
}

TEST(Json, StrictReadsRaiseNamingTheMember) {
  const JsonValue doc = JsonValue::Parse(R"({"codigo": "12", "valor": 1.5, "lista": [1, 2], "ok": true})");
  EXPECT_EQ(doc.RequireString("CODIGO"), "12");
  EXPECT_EQ(doc.RequireDecimal("valor").ToString(), "1.5");
  EXPECT_EQ(doc.RequireArray("lista").Count(), 2u);
  EXPECT_TRUE(doc.RequireBoolean("ok"));
  // Each Read is a lambda so that the loop can run it inside its own try block. The lambdas hold
  // doc by reference, which is sound because doc outlives the table.
  struct Case {
    const char* Name;
    std::function<void()> Read;
    const char* Message;
  } cases[] = {
      {"missing", [&] { doc.RequireString("nome"); }, "JSON: membro \"nome\" não encontrado"},
      {"string as integer", [&] { doc.RequireInteger("codigo"); },
       "JSON: membro \"codigo\": Valor JSON de tipo inesperado: esperado número inteiro, encontrado texto"},
      {"fraction as integer", [&] { doc.RequireInteger("valor"); },
       "JSON: membro \"valor\": Valor JSON de tipo inesperado: esperado número inteiro, encontrado número"},
      {"array as object", [&] { doc.RequireObject("lista"); },
       "JSON: membro \"lista\": Valor JSON de tipo inesperado: esperado objeto, encontrado lista"},
      {"member of an array", [&] { doc["lista"].Require("x"); },
       "JSON: esperado um objeto com o membro \"x\", encontrado lista"},
  };
  // ADD_FAILURE records the miss without leaving the loop, so the remaining cases still run. An
  // exception of another type is not caught here and ends the test.
  for (const auto& c : cases) {
    try {
      c.Read();
      ADD_FAILURE() << c.Name << ": no error";
    } catch (const EJsonError& e) {
      EXPECT_EQ(e.Message(), c.Message) << c.Name;
    }
  }
  // The text "12" would convert to a number, yet the strict read refuses it because it goes by the
  // kind, not by the content.
  EXPECT_THROW(doc["codigo"].GetDouble(), EJsonError);
  EXPECT_THROW(doc["codigo"].AsBoolean(), EConvertError);  // lenient, but "12" is no truth value
  EXPECT_EQ(doc["codigo"].AsInteger(), 12);  // lenient reads convert texts
}

TEST(Json, BuildSetCopyAndSerialiseInInsertionOrder) {
  JsonValue doc = JsonValue::Object();
  doc.Set("Zeta", 1);
  doc.Set("alfa", "a");
  // Set returns a reference to the stored member, so Add(1) fills the array inside doc. It must be
  // used at once, since appending another member may move the storage.
  doc.Set("Meio", JsonValue::Array()).Add(1);
  doc["meio"];  // reading never adds
  doc.Member("MEIO").Add("dois");
  doc.Member("sub").Set("x", true);  // a missing member is created as Null and becomes an object
  doc.Set("ALFA", "b");  // same member: keeps its name and place
  EXPECT_EQ(doc.ToJson(), R"({"Zeta":1,"alfa":"b","Meio":[1,"dois"],"sub":{"x":true}})");
  JsonValue copy = doc;
  copy.Member("sub").Set("x", false);
  copy.Remove("zeta");
  // copy changed its own "sub" to false and dropped "Zeta"; doc still reads true and keeps its
  // four members, which proves the nested levels were copied too.
  EXPECT_TRUE(doc["sub"]["x"].GetBoolean());
  EXPECT_EQ(doc.Count(), 4u);
  EXPECT_EQ(copy.Count(), 3u);
  EXPECT_FALSE(doc == copy);
  EXPECT_TRUE(doc == JsonValue::Parse(doc.ToJson()));
  // With an indent, empty containers still stay on one line as {} and [].
  EXPECT_EQ(JsonValue::Parse(R"({"a":[1,{}],"b":[]})").ToJson(2), "{\n  \"a\": [\n    1,\n    {}\n  ],\n  \"b\": []\n}");
  // Only a Null turns into an object or array on first use; a value that already holds a text
  // refuses both Set and Add.
  JsonValue text("x");
  EXPECT_THROW(text.Set("a", 1), EUsageError);
  EXPECT_THROW(text.Add(1), EUsageError);
  JsonValue list;
  // nullptr is stored as a Null item, so the list has one element rather than staying empty.
  list.Add(nullptr);
  EXPECT_EQ(list.ToJson(), "[null]");
}

TEST(Json, NumbersStayExactAndOutputIsByteStable) {
  // The values sit at the edges: 9007199254740993 is 2^53 + 1, which a double cannot hold, so it
  // would change if integers passed through one. 1234567890123456.78 uses 18 digits.
  // 18446744073709551615 is 2^64 - 1, above int64, and the nearest double is 2^64, hence the final
  // 6 in the expected text. The escaped slash is read as a plain one and written without the
  // escape.
  const char* texts[] = {
      R"({"valor":1234.50,"grande":1234567890123456.78,"neg":-0.01,"int":9007199254740993})",
      R"([1,-2,0.1,1.0,18446744073709551615,1e+300,true,false,null,"a\"b\\c\n\u0001\/"])",
      R"({"nome":"São João – “aspas”","vazio":{},"lista":[]})",
  };
  // Integers beyond the 64-bit range are kept as doubles.
  const char* expected[] = {
      R"({"valor":1234.50,"grande":1234567890123456.78,"neg":-0.01,"int":9007199254740993})",
      R"([1,-2,0.1,1.0,18446744073709551616,1e+300,true,false,null,"a\"b\\c\n\u0001/"])",
      R"({"nome":"São João – “aspas”","vazio":{},"lista":[]})",
  };
  for (size_t i = 0; i < std::size(texts); ++i) {
    const std::string once = JsonValue::Parse(texts[i]).ToJson();
    EXPECT_EQ(once, expected[i]);
    // What was written must parse and write back to the same bytes, so a document settles after
    // one pass even where the first pass changed its spelling.
    EXPECT_EQ(JsonValue::Parse(once).ToJson(), once);
  }
  const JsonValue doc = JsonValue::Parse(texts[0]);
  EXPECT_EQ(doc["valor"].ToVariant().Kind(), TVarKind::Decimal);
  EXPECT_EQ(doc["valor"].GetDecimal().ToString(), "1234.50");
  EXPECT_EQ(doc["grande"].GetDecimal().ToString(), "1234567890123456.78");
  EXPECT_EQ(doc["int"].GetInt64(), 9007199254740993LL);
  EXPECT_EQ(JsonValue(Decimal::Parse("0.10")).ToJson(), "0.10");
  EXPECT_TRUE(JsonValue::Parse("1.50") == JsonValue::Parse("1.5"));  // numbers compare by value
}

TEST(Json, VariantConversion) {
  struct Case {
    Variant Value;
    const char* Json;
  } cases[] = {
      {Variant(), "null"},
      {Variant(true), "true"},
      {Variant(42), "42"},
      {Variant(Decimal::Parse("-1234567890.123456")), "-1234567890.123456"},
      {Variant(0.25), "0.25"},
      {Variant("texto \"citado\""), R"("texto \"citado\"")"},
      {Variant::DateValue(EncodeDate(2024, 2, 29)), R"("2024-02-29")"},
      {Variant(EncodeDateTime(2024, 2, 29, 13, 45, 0)), R"("2024-02-29T13:45:00")"},
      {Variant(Blob{"Man"}), R"("TWFu")"},
  };
  for (const auto& c : cases) EXPECT_EQ(JsonValue::FromVariant(c.Value).ToJson(), c.Json) << c.Value.DebugString();
  // Back to variants: the kinds survive for numbers; dates come back as text that converts.
  for (const auto& c : cases) {
    const Variant back = JsonValue::Parse(c.Json).ToVariant();
    // Dates and blobs are left out because JSON has no type for them: the blob "Man" comes back as
    // the text "TWFu", not as a blob.
    if (c.Value.IsNumeric() || c.Value.IsNull() || c.Value.Kind() == TVarKind::Boolean) {
      EXPECT_TRUE(back == c.Value) << c.Json << " -> " << back.DebugString();
    }
  }
  EXPECT_EQ(JsonValue::Parse(R"("2024-02-29T13:45:00")").AsDateTime(), EncodeDateTime(2024, 2, 29, 13, 45, 0));
  EXPECT_EQ(JsonValue::Parse(R"({"a":[1]})").ToVariant().AsString(), R"({"a":[1]})");
}

TEST(Json, BadTextsGiveAClearError) {
  // The last text holds a broken UTF-8 pair: C3 opens a two-byte sequence, but 28 is no
  // continuation byte. It shows that the encoding is checked inside strings as well as the syntax
  // around them.
  for (const char* bad : {"", "{", R"({"a":})", "[1,]", "{} x", "{'a':1}", "tru", "\"\xC3\x28\""}) {
    JsonValue v;
    EXPECT_FALSE(JsonValue::TryParse(bad, v)) << bad;
    try {
      JsonValue::Parse(bad);
      ADD_FAILURE() << bad;
    } catch (const EJsonError& e) {
      // rfind with position 0 can match only at the start, so this is a prefix test; the detail
      // after the prefix may vary.
      EXPECT_EQ(e.Message().rfind("JSON inválido", 0), 0u) << e.Message();
    }
  }
  // Deep nesting from outside is refused, not followed until the stack runs out.
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  EXPECT_THROW(JsonValue::Parse(deep), EJsonError);
  // 500 levels stay under the limit of 512, so the refusal above comes from depth and not from
  // nested arrays as such.
  EXPECT_NO_THROW(JsonValue::Parse(std::string(500, '[') + std::string(500, ']')));
  // A value built in code never went through the parser, so malformed bytes have to be caught when
  // it is written.
  EXPECT_THROW(JsonValue(std::string("\xFF")).ToJson(), EJsonError);
  EXPECT_TRUE(EhJSON(R"({"a":1})"));
  EXPECT_TRUE(EhJSON("[]"));
  // 12 is valid JSON, but EhJSON accepts only an object or array at the top.
  EXPECT_FALSE(EhJSON("12"));
  EXPECT_FALSE(EhJSON("Erro interno"));
}

TEST(Json, OrderedJsonInterop) {
  const JsonValue doc = JsonValue::Parse(R"({"z":1,"a":[true,"x",null],"m":{"k":2.5}})");
  const nlohmann::ordered_json o = doc.ToOrderedJson();
  // "z" stays before "a" because ordered_json keeps insertion order. 2.5 has an exact binary form,
  // so its trip through double loses nothing and the comparison below can hold.
  EXPECT_EQ(o.dump(), R"({"z":1,"a":[true,"x",null],"m":{"k":2.5}})");
  EXPECT_TRUE(JsonValue::FromOrderedJson(o) == doc);
}
