// The records the application core owns for the whole run: product constants, the data
// folders, preferences and counters, the server's notice and the NOM-012 tables.
#pragma once
#include <QString>
#include <array>
#include <cstdint>

#include "app/core/NomTable.h"

// The program's version; the usage report and the update check send and compare it.
inline constexpr int kProgramVersionMajor = TRAMANTA_VERSION_MAJOR;
inline constexpr int kProgramVersionMinor = TRAMANTA_VERSION_MINOR;

// Set once at start-up from the settings (section "Server" of the program's settings).
struct ProductConstants {
  QString AppName;        // "Tramanta Mexico": every setting is stored under it
  QString AppTitle;       // caption of the splash and base of the main window's caption
  QString CreditLine;     // the maker's credit text
  QString WebSiteText;    // the maker's web address as display text
  QString WebSiteUrl;     // base address of the maker's web pages, ending with "/"
  QString ServerBaseUrl;  // server address + "PC/V2/"; empty when no server is set
};

// Preference flags 0/1; the keys in index order and their defaults are in CoreSettings.
struct Preferences {
  std::array<int16_t, 12> values{};
  int16_t& operator[](size_t i) { return values[i]; }
  int16_t operator[](size_t i) const { return values[i]; }
};

struct UsageCounters {
  int32_t Loads = 0;      // Stat1, program starts
  int32_t Paints = 0;     // Stat2
  int32_t Locations = 0;  // Stat3, places added
  int32_t Vehicles = 0;   // Stat4
  int32_t Files = 0;      // Stat5
  int32_t Reports = 0;    // Stat6
  int32_t Routes = 0;     // Stat7
};

struct ServerNotice {
  QString NoticeId;
  QString NoticeTitle;
  QString NoticeText;
};

struct CoreState {
  ProductConstants product;

  // Where the folders are derived from: the program's own folder (the bundled "DataMex2" lies
  // beside it) and the user's data root ($XDG_DATA_HOME/tramanta).
  QString ProgramFolder;
  QString UserDataRoot;
  QString DataFolder;         // writable copy; the install copy when it cannot be used
  QString InstallDataFolder;  // the bundled, read-only copy

  QString VersionText;
  int16_t StartupInProgress = 0;
  Preferences prefs;
  int16_t WizardStep = 0;
  UsageCounters counters;
  QString LastNoticeId = QStringLiteral("0");
  ServerNotice notice;
  int16_t ShowGeocoderLogo = 0;
  bool AnotherInstanceRunning = false;
  QString CommandLine;  // the single command-line argument, as given

  NomTable::VehicleClassTable VehicleClassTable{};
  NomTable::NomSectionCatalog NomSectionCatalog{1};
};
