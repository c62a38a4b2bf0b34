// The main window over a program context with private folders, scripted boxes (the save
// questions answered from a script too) and scripted file dialogs; shown offscreen.
#pragma once
#include <QTest>
#include <deque>
#include <memory>

#include "app/context/App.h"
#include "app/mainwindow/Fmain.h"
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
    w->resize(width, height);
    w->show();
    QTest::qWait(20);
    return *w;
  }
  QAction* Menu(const char* name) { return w->MenuItem.at(QString::fromLatin1(name)); }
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
