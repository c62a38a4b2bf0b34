// Scripted file dialogs: each dialog takes the next scripted name (empty, a cancel, when none is
// left), the replace question the next scripted answer (Cancel when none is left); every dialog
// shown is recorded.
#pragma once
#include <deque>
#include <vector>

#include "platform/ui/FileDialogs.h"

namespace vehtest {

struct FakeFileDialogs : platform::ui::FileDialogs {
  struct Shown {
    bool save = false;
    platform::ui::FileDialogSpec spec;
  };
  std::vector<Shown> shown;
  std::deque<QString> names;
  std::deque<platform::ui::ReplaceAnswer> answers;
  int replaceQuestions = 0;

  QString SaveFileName(const platform::ui::FileDialogSpec& spec) override { return Next(true, spec); }
  QString OpenFileName(const platform::ui::FileDialogSpec& spec) override { return Next(false, spec); }
  platform::ui::ReplaceAnswer AskReplace() override {
    ++replaceQuestions;
    if (answers.empty()) return platform::ui::ReplaceAnswer::Cancel;
    auto a = answers.front();
    answers.pop_front();
    return a;
  }

 private:
  QString Next(bool save, const platform::ui::FileDialogSpec& spec) {
    shown.push_back({save, spec});
    if (names.empty()) return {};
    QString n = names.front();
    names.pop_front();
    return n;
  }
};

}  // namespace vehtest
