/*
 * The metric rows built from procedure fields and from an item record are pinned here. Labels come
 * in a fixed order, converted to the code page. Numbers use fixed formats that the LC_NUMERIC
 * setting does not change. One row is a yes or no derived from field 24.
 */
#include "document/metrics.h"
#include "support/cp1250.h"

#include <gtest/gtest.h>

#include <clocale>

namespace velloran {
namespace {

TEST(Metrics, ProcedureRowsInOrderWithFixedFormats) {
  ProcedureFields f;
  f.ProcedureType = "T";
  f.EditTime = 2.5;
  f.Permissions = -1;
  f.Identifier = "ID";
  TProps p = BuildProcedureProps(f);
  const char *labels[] = {"Typ procedury",
                          "Projekt",
                          "Grupa",
                          "Numer zewnętrzny",
                          "Termin przypomnienia",
                          "Termin wykonania",
                          "Wyk. pracochłonności",
                          "Wyk. finansowe",
                          "Data edycji",
                          "Czas edycji",
                          "Cykliczność",
                          "Data utworzenia",
                          "Anulowana",
                          "Przyczyna anulowania",
                          "Procedura nadrzędna",
                          "Procedura inicjująca proces",
                          "Uprawnienia",
                          "Przydzielenie",
                          "Identyfikator"};
  ASSERT_EQ(p.Count(), 19);
  for (int i = 0; i < 19; ++i)
    EXPECT_EQ(p.NameAt(i), Utf8ToCp1250(labels[i])) << i;
  EXPECT_EQ(p.ValueAt(0), "T");
  // Work pairs print as done/total with no decimals, finance pairs with one decimal each, and edit
  // time with two decimals.
  EXPECT_EQ(p.ValueAt(6), "0/0");
  EXPECT_EQ(p.ValueAt(7), "0.0/0.0");
  EXPECT_EQ(p.ValueAt(9), "2.50");
  EXPECT_EQ(p.ValueAt(16), "-1");
  EXPECT_EQ(p.ValueAt(18), "ID");
  EXPECT_EQ(p.ValueAt(12), "") << "empty rows are kept";
}

TEST(Metrics, NumbersIgnoreTheLocale) {
  // The current LC_NUMERIC setting is saved and restored at the end, so later tests keep their
  // locale.
  const char *old = std::setlocale(LC_NUMERIC, nullptr);
  std::string saved = old ? old : "C";
  std::setlocale(LC_NUMERIC, "pl_PL.UTF-8"); // may not exist; then "C" stays
  ProcedureFields f;
  f.EditTime = 1234.567;
  f.FinanceDone = 0.25;
  f.FinanceTotal = 1e6;
  TProps p = BuildProcedureProps(f);
  EXPECT_EQ(p.ValueAt(9), "1234.57");
  // 0.25 shows as "0.3" and 1e6 as "1000000.0", always with a point whatever the locale.
  EXPECT_EQ(p.ValueAt(7), "0.3/1000000.0");
  std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(Metrics, ItemRows) {
  TPt r;
  r.Set(2, "Sprawa");
  r.Set(39, "S-1");
  TProps p = BuildItemProps("Nazwa", r);
  ASSERT_EQ(p.Count(), 11);
  EXPECT_EQ(p.NameAt(0), "Nazwa");
  EXPECT_EQ(p.ValueAt(0), "Nazwa");
  EXPECT_EQ(p.ValueAt(1), "Sprawa");
  // With field 24 empty the row reads "Nie"; setting it makes the row "Tak".
  EXPECT_EQ(p.ValueAt(2), "Nie");
  EXPECT_EQ(p.ValueAt(10), "S-1");
  r.Set(24, "DO-1");
  EXPECT_EQ(BuildItemProps("x", r).ValueAt(2), "Tak");
  EXPECT_EQ(ItemPropsTitle(), Utf8ToCp1250("Metryka składnika procedury"));
}

} // namespace
} // namespace velloran
