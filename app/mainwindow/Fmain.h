// The main window. It grows subsystem by subsystem; its handlers are split by area into files
// of their own (Fmain.cpp the window itself, FmainMenus.cpp the menu bar).
#pragma once
#include <QMainWindow>

struct App;
class QAction;

class Fmain : public QMainWindow {
  Q_OBJECT
 public:
  explicit Fmain(App& app, QWidget* parent = nullptr);

  // Menu "Herramientas".
  void MenuPreferences_Click();

  // The preferences were stored: the map takes them and is drawn again.
  void PreferencesChanged();
  // Redraws the map into its back buffer and shows it.
  void RepaintMap();

  QAction* MenuPreferences = nullptr;

 private:
  void CreateMenus();
  App& app_;
};
