#include "app/core/DateText.h"

#include <gtest/gtest.h>

#include <limits>

#include "app/core/NumberLocaleQt.h"
#include "app/core/RecordIO.h"

TEST(DateText, ShownLocaleIsTheUsersWhenSpanishElseMexican) {
  const std::pair<const char*, const char*> cases[] = {
      {"C", "es_MX"},     {"en_US", "es_MX"}, {"de_DE", "es_MX"}, {"es_MX", "es_MX"},
      {"es_ES", "es_ES"}, {"es_AR", "es_AR"}, {"es_CL", "es_CL"},
  };
  for (const auto& [user, shown] : cases)
    EXPECT_EQ(ShownLocaleFor(QLocale(QString::fromLatin1(user))).name(), QString::fromLatin1(shown)) << user;
  const NumberFormat::Locale mexican = NumberLocaleOf(ShownLocaleFor(QLocale::c()));
  EXPECT_EQ(mexican.decimal, ".");
  EXPECT_EQ(mexican.group, ",");
}

// The locale's short date with a four-digit year, as the PDF report writes its year.
TEST(DateText, ShortDateHasTheLocalesOrderAndAFourDigitYear) {
  struct Case {
    const char* locale;
    QDate date;
    const char* text;
  } cases[] = {
      {"es_MX", {2026, 12, 15}, "15/12/2026"}, {"es_MX", {2024, 3, 5}, "05/03/2024"},
      {"es_ES", {2026, 12, 15}, "15/12/2026"}, {"es_ES", {2024, 3, 5}, "5/3/2024"},
      {"es_US", {2024, 3, 5}, "5/3/2024"},     {"es_CL", {2024, 3, 5}, "05-03-2024"},
      {"es_MX", {1999, 1, 9}, "09/01/1999"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DateText::ShortDate(c.date, QLocale(QString::fromLatin1(c.locale))), QString::fromLatin1(c.text))
        << c.locale;
  // A stored date reads the same as its day.
  EXPECT_EQ(DateText::ShortDate(RecordIO::DateToSerial(2026, 12, 15)), DateText::ShortDate(QDate(2026, 12, 15)));
  EXPECT_EQ(DateText::ShortDate(RecordIO::DateToSerial(2026, 12, 15) + 0.75), DateText::ShortDate(QDate(2026, 12, 15)));
}

// A stored date outside the years 100 to 9999, or no number at all, shows as no date, never as a
// day of some far year such as 23/08/2045285395.
TEST(DateText, AStoredDateOutOfRangeShowsNothing) {
  for (double serial : {7.4e11, 1e300, -1e300, 1e19, std::numeric_limits<double>::quiet_NaN(),
                        std::numeric_limits<double>::infinity(), RecordIO::kLastDate + 1})
    EXPECT_TRUE(DateText::ShortDate(serial).isEmpty()) << serial;
  EXPECT_FALSE(DateText::ShortDate(RecordIO::kLastDate).isEmpty());
}
