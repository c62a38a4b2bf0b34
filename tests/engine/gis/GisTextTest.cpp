/*
 * Checks the text helpers used at GIS file boundaries: number formatting and parsing that keep '.'
 * whatever the C locale, comma-text splitting, XML escaping and XML name making, URI segments,
 * byte and colour swaps, logical words, and conversion between UTF-8 and Windows-1252. Most tests
 * run a table of cases and stream the input into the failure message, so a failure names the input
 * that broke.
 */
#include "engine/gis/GisText.h"

#include <gtest/gtest.h>

#include <clocale>

namespace kvnet {
namespace {

// Small magnitudes such as 1E-6 and 2.5E-5, and 1E15, take exponent form with a capital E, while
// 0.0001 and 123456789012345 stay plain; 0.1 + 0.2 must print as 0.3, not as its full binary
// value.
TEST(GisNumberToText, ShortestGeneralFormWithPoint) {
  struct Case {
    double x;
    const char* text;
  } cases[] = {
      {0.000001, "1E-6"}, {0.000025, "2.5E-5"}, {0.0001, "0.0001"}, {-99.5, "-99.5"}, {12, "12"},
      {0, "0"},           {1e15, "1E15"},       {123456789012345.0, "123456789012345"},
      {0.1 + 0.2, "0.3"}, {-0.00012345, "-0.00012345"}, {19.4326077, "19.4326077"},
  };
  for (const Case& c : cases) EXPECT_EQ(GisNumberToText(c.x), c.text) << c.x;
}

TEST(GisNumberToText, IgnoresCommaLocale) {
  // setlocale returns a pointer that a later call may overwrite, so the name is copied into a
  // string before the locale is switched.
  const char* old = std::setlocale(LC_NUMERIC, nullptr);
  std::string saved = old ? old : "C";
  // A failed setlocale leaves the locale as it was, so skipping here needs no restore.
  if (!std::setlocale(LC_NUMERIC, "es_ES.UTF-8") && !std::setlocale(LC_NUMERIC, "de_DE.UTF-8"))
    GTEST_SKIP() << "no comma-decimal locale installed";
  EXPECT_EQ(GisNumberToText(-99.5), "-99.5");
  EXPECT_DOUBLE_EQ(GisTextToNumber("12.5"), 12.5);
  std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(GisTextToNumber, ReadsPointAndExponentAndTreatsJunkAsZero) {
  EXPECT_DOUBLE_EQ(GisTextToNumber("12.5"), 12.5);
  EXPECT_DOUBLE_EQ(GisTextToNumber(" -3E2"), -300);
  EXPECT_DOUBLE_EQ(GisTextToNumber("abc"), 0);
  EXPECT_DOUBLE_EQ(GisTextToNumber(""), 0);
}

// Blanks outside quotes split items and are trimmed around commas; an empty field, between commas
// or after the last one, gives an empty item; a doubled quote inside quotes gives one quote; an
// empty row gives no items.
TEST(GisSplitCommaText, FollowsTheCommaTextRule) {
  struct Case {
    std::string row;
    std::vector<std::string> items;
  } cases[] = {
      {"a,b,c", {"a", "b", "c"}},
      {"two words", {"two", "words"}},
      {"\"two words\",x", {"two words", "x"}},
      {"a,,b", {"a", "", "b"}},
      {"a,", {"a", ""}},
      {"\"say \"\"hi\"\"\",1", {"say \"hi\"", "1"}},
      {"  a , b", {"a", "b"}},
      {"", {}},
      {std::string("\0a\0b,c", 6), {"a", "b", "c"}},  // NUL is a control character too
      {std::string("\"x\0y\",\0", 7), {std::string("x\0y", 3)}},  // quoted, it is kept
  };
  // One vector serves every case, so GisSplitCommaText must replace its contents rather than
  // append to them.
  std::vector<std::string> items;
  for (const Case& c : cases) {
    GisSplitCommaText(c.row, items);
    EXPECT_EQ(items, c.items) << c.row;
  }
}

// GisColourSwap exchanges the low and high bytes of a 24-bit value, so 0x123456 becomes 0x563412
// and 255 becomes 0xFF0000. GisLogicalTrue accepts 1, T, Y in either case and "yes", and rejects
// empty text, 0, F, n and a blank.
TEST(GisText, EscapesSwapsAndLogicals) {
  EXPECT_EQ(GisXmlEscape("a&b<c>\"d'"), "a&amp;b&lt;c&gt;&quot;d&apos;");
  EXPECT_EQ(GisByteSwap(0x01020304u), 0x04030201u);
  EXPECT_EQ(GisColourSwap(255), 0xFF0000);
  EXPECT_EQ(GisColourSwap(0x123456), 0x563412);
  for (const char* t : {"1", "T", "Y", "t", "yes"}) EXPECT_TRUE(GisLogicalTrue(t)) << t;
  for (const char* f : {"", "0", "F", "n", " "}) EXPECT_FALSE(GisLogicalTrue(f)) << f;
}

// Characters not allowed in a name become '_', one per character, so a three-byte UTF-8 character
// gives a single '_'. A leading digit or '-' gets a '_' prefix, empty input becomes "_", letters
// such as ñ and ß are kept, and the result is cut to 255 characters. URI segments percent-encode
// blanks, angle brackets, '&' and each UTF-8 byte, but leave '.' and '~'.
TEST(GisText, XmlNamesAndFileSegments) {
  struct Case {
    const char* in;
    const char* name;
  } cases[] = {
      {"Dist", "Dist"}, {"a b", "a_b"}, {"", "_"}, {"31501", "_31501"}, {"-x.y", "_-x.y"},
      {"ns:tag", "ns_tag"}, {"Año ×2", "Año__2"}, {"Straße", "Straße"}, {"道", "_"}, {"\x01\n", "__"},
  };
  for (const Case& c : cases) EXPECT_EQ(GisXmlName(c.in), c.name) << c.in;
  EXPECT_EQ(GisXmlName(std::string(5000, 'n')), std::string(255, 'n'));
  EXPECT_EQ(GisUriSegment("ruta 1 <a&b>.x~"), "ruta%201%20%3Ca%26b%3E.x~");
  EXPECT_EQ(GisUriSegment("Año"), "A%C3%B1o");
}

}  // namespace
}  // namespace kvnet

namespace kvnet {
namespace {

TEST(GisText, CodePageAtTheFileBoundary) {
  // UTF-8 in, Windows-1252 out; text already in the code page passes unchanged.
  EXPECT_EQ(GisToCp1252("Juárez €"), "Ju\xE1rez \x80");
  EXPECT_EQ(GisToCp1252("Ju\xE1rez \x80"), "Ju\xE1rez \x80");
  EXPECT_EQ(GisToUtf8("Ju\xE1rez \x80"), "Juárez €");
  // Plain UTF-8 input also passes through GisToUtf8 unchanged.
  EXPECT_EQ(GisToUtf8("Juárez"), "Juárez");
}

}  // namespace
}  // namespace kvnet
