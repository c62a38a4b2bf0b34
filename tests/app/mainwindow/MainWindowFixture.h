// The main window over a program context with private folders, scripted boxes (the save
// questions answered from a script too) and scripted file dialogs; shown offscreen.
#pragma once
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <deque>
#include <functional>
#include <memory>

#include "app/context/App.h"
#include "app/mainwindow/Fmain.h"
#include <QTableWidget>
#include "tests/app/core/CoreTestSupport.h"
#include "tests/app/vehicles/FakeFileDialogs.h"
#include "tests/support/TestEnv.h"

namespace mainwindowtest {

struct Boxes : coretest::FakeBoxes {
  std::deque<platform::ui::Answer> threeWay;  // none left: Cancel
  platform::ui::Answer AskYesNoCancel(const QString& text, const QString& title) override {
    questions.push_back({title, text});
    if (threeWay.empty()) return platform::ui::Answer::Cancel;
    platform::ui::Answer a = threeWay.front();
    threeWay.pop_front();
    return a;
  }
};

struct MainWindow {
  MainWindow() {
    auto b = std::make_unique<Boxes>();
    boxes = b.get();
    t.boxes = b.get();
    t->boxes = std::move(b);
    auto d = std::make_unique<vehtest::FakeFileDialogs>();
    dialogs = d.get();
    t->dialogs = std::move(d);
    t->core.DataFolder = t.dataFolder();
    t->core.InstallDataFolder = t.installFolder();
    std::filesystem::create_directories(t.dataFolder().toStdString());
  }
  ~MainWindow() { w.reset(); }
  // Builds the window (its load runs now) and shows it at the given size.
  Fmain& Open(int width = 1400, int height = 900) {
    w = std::make_unique<Fmain>(*t);
    w->setWindowState(Qt::WindowNoState);
    w->resize(width, height);
    w->show();
    w->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
    QTest::qWait(20);
    return *w;
  }
  QAction* Menu(const char* name) { return w->MenuItem.at(QString::fromLatin1(name)); }
  // Vehicles of the list, each a name and a type (1 car, 2 bus, 3 truck).
  void Vehicles(std::initializer_list<std::pair<const char*, float>> list) {
    t->vehicles.resize(1);
    for (const auto& [name, type] : list) {
      VehicleProfile v;
      v.name = name;
      v.T[35] = type;
      v.T[36] = 2;
      v.T[43] = type == 1 ? 0 : type == 2 ? 1 : 5;
      v.T[44] = AssignedMarker;
      v.T[47] = AssignedMarker;
      t->vehicles.push_back(v);
    }
  }
  // Runs `inside` on the modal window of type W that the next action opens, then closes it
  // (whatever `inside` did); the test fails when no such window opened.
  template <class W>
  void WhenModal(std::function<void(W&)> inside, bool* opened, int tries = 100) {
    QTimer::singleShot(10, [this, inside, opened, tries] {
      QWidget* modal = QApplication::activeModalWidget();
      if (!modal) {
        if (tries > 0) WhenModal<W>(inside, opened, tries - 1);
        return;
      }
      if (W* w = qobject_cast<W*>(modal)) {
        *opened = true;
        inside(*w);
      }
      if (modal->isVisible()) modal->close();
    });
  }
  // The point in the middle of a grid cell, in its viewport.
  static QPoint CellPoint(QTableWidget* g, int row, int column) {
    return g->visualRect(g->model()->index(row, column)).center();
  }
  void SaveShot(QWidget& window, const char* name) {
    QTest::qWait(30);
    window.grab().save(QString::fromStdString((tramanta::test::TestOutputDir() / name).string()));
  }

  coretest::TestApp t;
  Boxes* boxes = nullptr;
  vehtest::FakeFileDialogs* dialogs = nullptr;
  std::unique_ptr<Fmain> w;
};

}  // namespace mainwindowtest
