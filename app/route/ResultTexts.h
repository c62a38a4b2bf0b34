// The number texts of a calculated route: distances with " Kms", money with "$ ", and the
// rounding behind them (halves to even). Grouping and decimal symbols are the user's regional
// settings when they are Spanish, else Mexican Spanish (NumberLocaleQt.h).
#pragma once
#include <string>
#include <string_view>

#include "app/core/NumberFormat.h"
#include "app/route/RouteRecords.h"

namespace ResultTexts {

// value rounded to the given number of decimals, halves to even.
double RoundTo(double value, int decimals);

// Above 999 km whole km "#,##0", otherwise two decimals "#,##0.00"; then " Kms". The test is made
// on the value before rounding (999.5 gives "1,000 Kms").
std::string DistanceText(double km);

// "$ " and the amount with two decimals, "#,##0.00".
std::string MoneyText(double amount);

// The number texts a route keeps (distances, costs, the itinerary's distances and toll prices),
// as read from a file written under another locale, rewritten with the locale's separators.
void InProgramFormat(RouteResult& r, const NumberFormat::Locale& locale);
void InProgramFormat(RouteResult& r);

// Upper case as the keys of itinerary items and alert rows compare their names.
std::string UpperCase(std::string_view text);

}  // namespace ResultTexts
