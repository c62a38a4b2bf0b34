// The main window's menu bar and its handlers.
#include <QMenuBar>

#include "app/context/App.h"
#include "app/core/ui/FormSetup.h"
#include "app/mainwindow/Fmain.h"
#include "app/map/MapOptions.h"

void Fmain::CreateMenus() {
  QMenu* tools = menuBar()->addMenu(QStringLiteral("&Herramientas"));
  MenuPreferences = tools->addAction(QStringLiteral("&Preferencias"));
  MenuPreferences->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
  connect(MenuPreferences, &QAction::triggered, this, &Fmain::MenuPreferences_Click);
}

void Fmain::MenuPreferences_Click() {
  FormSetup form(app_, [this] { PreferencesChanged(); }, this);
  form.exec();
}

void Fmain::PreferencesChanged() {
  StepRunner::RunStep(app_.skipped, "ApplyMapPreferences",
                      [&] { MapView::ApplyPreferences(app_.map->options, app_.core.prefs); });
  StepRunner::RunStep(app_.skipped, "PaintMap", [&] { RepaintMap(); });
}
