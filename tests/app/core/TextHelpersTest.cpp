/*
 * Table-driven checks of the text helpers. These turn minutes into an hours-and-minutes caption,
 * and turn place names into search keys and display forms. Each case array pairs an input with the
 * exact expected string. The input is streamed into the failure message, so a broken case names
 * itself.
 */
#include "app/core/TextHelpers.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace TextHelpers;

TEST(FormatDuration, WritesHoursAndWholeMinutes) {
  struct Case {
    double minutes;
    const char* text;
  } cases[] = {
      {0, "00h:00m"},    {65, "01h:05m"},  {1.5, "00h:02m"},   {0.5, "00h:00m"},  {2.5, "00h:02m"},
      {6000, "100h:00m"}, {75, "01h:15m"}, {125, "02h:05m"},   {600, "10h:00m"},
      // Minutes that round up to a whole hour carry into the hours instead of reading 60.
      {119.6, "02h:00m"}, {59.7, "01h:00m"},
  };
  // Minutes round to the nearest whole value, with halves going to the even one: 0.5 gives 00m,
  // and both 1.5 and 2.5 give 02m. Hours are not capped at two digits, so 6000 gives 100h.
  for (const Case& c : cases) EXPECT_EQ(FormatDuration(c.minutes), c.text) << c.minutes;
}

TEST(FormatDuration, GivesNothingForValuesItCannotWrite) {
  EXPECT_EQ(FormatDuration(std::nan("")), "");
  EXPECT_EQ(FormatDuration(INFINITY), "");
}

TEST(NormalizeSearchText, UpperCasesAndDropsPunctuationAndAccents) {
  // Outer blanks of the input are trimmed first, and only then does each punctuation mark become a
  // blank. So "(" beside a space leaves two blanks before QRO, and ".)" leaves two trailing
  // blanks.
  EXPECT_EQ(NormalizeSearchText(" San Jos\u00e9 (Qro.) "), "SAN JOSE  QRO  ");
  // A leading "¿" also becomes a blank, and "_" and "%" are treated as punctuation.
  EXPECT_EQ(NormalizeSearchText("\u00bfQu\u00e9 Pe\u00f1a? ping\u00fcino_3%"), " QUE PENA  PINGUINO 3 ");
  EXPECT_EQ(NormalizeSearchText("Le\u00f3n, Gto."), "LEON  GTO ");
}

TEST(WithoutJoiningWords, DropsTheSmallWordsBetweenTwoOthers) {
  struct Case {
    const char* key;
    const char* out;
  } cases[] = {
      {"CUAUTLA DE MORELOS", "CUAUTLA MORELOS"},
      {"SAN PEDRO DE LAS COLONIAS", "SAN PEDRO COLONIAS"},
      {"DOLORES HIDALGO CUNA DE LA INDEPENDENCIA", "DOLORES HIDALGO CUNA INDEPENDENCIA"},
      {"VILLA DEL CARBON", "VILLA CARBON"},
      {"SANTA MARIA Y LOS ANGELES", "SANTA MARIA ANGELES"},
      {"EL ORO DE HIDALGO", "EL ORO HIDALGO"},
      // The first and the last word stay, joining or not.
      {"LA PAZ", "LA PAZ"},
      {"LOS SAN PEDROS", "LOS SAN PEDROS"},
      {"CUAUTLA DE", "CUAUTLA DE"},
      {"DE LA", "DE LA"},
      // Only whole words: "DELICIAS", "ELOTA", "YECAPIXTLA" are names.
      {"CD DELICIAS", "CD DELICIAS"},
      {"SAN ELOTA YECAPIXTLA", "SAN ELOTA YECAPIXTLA"},
      // Blanks: single between the words, none at either end.
      {" CD  DE  VICTORIA ", "CD VICTORIA"},
      {"", ""},
      {"   ", ""},
  };
  // A joining word between two others is dropped, so in "SANTA MARIA Y LOS ANGELES" both Y and LOS
  // go. The key is also trimmed, and runs of blanks collapse to one.
  for (const Case& c : cases) EXPECT_EQ(WithoutJoiningWords(c.key), c.out) << c.key;
}

TEST(NormalizePlaceName, AppliesTheReplacementsInOrder) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"Mexico, DF, Mexico", "CDMX"},
      {"Distrito Federal, Edo. De M\u00e9xico", "CDMX"},
      {"Distrito Federal", "Cd. de Mexico"},
      {"Col. Xxi", "Col. XXI"},
      {"Entronque Libre.,", "Ent. Libre,"},
      {"df", "df"},
      {"Iztapalapa, Df", "Iztapalapa, CDMX"},
      {"San Luis Rc", "San Luis RC"},
      {"Monterrey Nl Sur", "Monterrey NL Sur"},
      {"Carretera ( libre )", "Carretera (libre)"},
  };
  // Matching depends on case and context. A lone lower-case "df" is left alone, while ", Df"
  // becomes ", CDMX". "Distrito Federal" alone becomes "Cd. de Mexico", but followed by ", Edo. De
  // México" the whole text becomes "CDMX". Two-letter words are upper-cased, and blanks inside
  // parentheses are removed.
  for (const Case& c : cases) EXPECT_EQ(NormalizePlaceName(c.in), c.out) << c.in;
}

TEST(NormalizePlaceName, CanBeAppliedToItsOwnResult) {
  // A second pass over a normalized name must change nothing, so no replacement may produce text
  // that another replacement still matches.
  std::string once = NormalizePlaceName("Distrito Federal, Df, Xx");
  EXPECT_EQ(NormalizePlaceName(once), once);
}

TEST(ProperCase, CapitalisesEveryWord) {
  // Runs of blanks are kept, and each word gets its first letter upper-cased and the rest lowered,
  // accented letters included (Ó becomes ó).
  EXPECT_EQ(ProperCase("CARRETERA  ( LIBRE ) le\u00d3N"), "Carretera  ( Libre ) Le\u00f3n");
}
