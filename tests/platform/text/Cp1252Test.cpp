#include "platform/text/Cp1252.h"

#include <gtest/gtest.h>

using platform::text::Cp1252ToUtf8;
using platform::text::Utf8ToCp1252;

TEST(Cp1252, RoundTripsSpanishText) {
  const std::string utf8 = "Jalisco, Tlaquepaque – Pe\xC3\xB1" "a \xE2\x82\xAC \xC3\x81\xC3\x89\xC3\x8D\xC3\x93\xC3\x9A\xC3\x9C";
  std::string bytes = Utf8ToCp1252(utf8);
  // One byte a character: the en dash 0x96, ñ 0xF1, the euro 0x80, the accented capitals.
  EXPECT_EQ(bytes, "Jalisco, Tlaquepaque \x96 Pe\xF1" "a \x80 \xC1\xC9\xCD\xD3\xDA\xDC");
  EXPECT_EQ(Cp1252ToUtf8(bytes), utf8);
}

TEST(Cp1252, MapsTheHighControlRange) {
  struct Case { unsigned char byte; const char* utf8; } cases[] = {
      {0x80, "\xE2\x82\xAC"}, {0x96, "\xE2\x80\x93"}, {0x9F, "\xC5\xB8"},
      {0xF1, "\xC3\xB1"},
      // The unassigned bytes: the C1 control of the same value.
      {0x81, "\xC2\x81"},   {0x8D, "\xC2\x8D"}, {0x8F, "\xC2\x8F"}, {0x90, "\xC2\x90"}, {0x9D, "\xC2\x9D"}};
  for (const auto& c : cases) {
    const std::string byte(1, static_cast<char>(c.byte));
    EXPECT_EQ(Cp1252ToUtf8(byte), c.utf8) << int(c.byte);
    EXPECT_EQ(Utf8ToCp1252(c.utf8), byte) << int(c.byte);  // a file read and saved keeps its bytes
  }
  std::string every;
  for (int b = 1; b < 256; ++b) every += static_cast<char>(b);
  EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(every)), every);
}

TEST(Cp1252, UnmappableAndInvalidInput) {
  EXPECT_EQ(Utf8ToCp1252("\xE4\xB8\xAD"), "?");                 // CJK has no code-page byte
  EXPECT_EQ(Utf8ToCp1252(std::string("a\xF1" "b")), "a\xF1" "b");  // stray Latin-1 byte kept
  EXPECT_EQ(Utf8ToCp1252("\xE2\x82"), "\xE2\x82");               // truncated sequence
}
