// A complete application context for core tests: private settings, data and program folders in
// a temporary folder, scripted message boxes and a launcher that records what it opens.
#pragma once
#include <QApplication>
#include <deque>
#include <memory>
#include <vector>

#include "app/context/App.h"
#include "platform/ui/MessageBox.h"
#include "tests/support/TestEnv.h"

namespace coretest {

QApplication& QtApp();

struct FakeBoxes : platform::ui::MessageBoxes {
  struct Shown {
    QString title, text;
  };
  std::vector<Shown> messages;
  std::vector<Shown> questions;
  std::deque<bool> answers;  // scripted Yes/No answers; Yes when none is left
  void Message(const QString& text, const QString& title) override { messages.push_back({title, text}); }
  bool AskYesNo(const QString& text, const QString& title) override {
    questions.push_back({title, text});
    if (answers.empty()) return true;
    bool a = answers.front();
    answers.pop_front();
    return a;
  }
};

class TestApp {
 public:
  TestApp();
  ~TestApp();
  App& operator*() { return *app; }
  App* operator->() { return app.get(); }

  QString path(const std::string& rel) const { return QString::fromStdString((dir.path() / rel).string()); }
  QString installFolder() const { return path("program/DataMex2"); }
  QString dataFolder() const { return path("user/DataMex2"); }
  // The targets the launcher was asked to open, in order (waiting for at least atLeast of them).
  std::vector<std::string> opened(size_t atLeast = 1) const;
  // Writes a bundled folder holding every refreshed file, with the given data version.
  void writeInstallFolder(int dataVersion);

  tramanta::test::TempDir dir;
  FakeBoxes* boxes = nullptr;
  std::unique_ptr<App> app;
};

}  // namespace coretest
