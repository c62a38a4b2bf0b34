// The splash window: logo, status line, start-up and download progress. While it is shown it is
// the context's progress display.
#pragma once
#include "app/core/CoreContext.h"
#include "platform/ui/SplashWindow.h"

class FormLoading : public platform::ui::SplashWindow, public ProgressDisplay {
  Q_OBJECT
 public:
  explicit FormLoading(CoreContext& app, QWidget* parent = nullptr);
  ~FormLoading() override;

  void Picture1_Click();

  void Announce(const QString& text) override { announce(text); }
  void Step() override { step(); }
  void Download(int percent) override;

 private:
  CoreContext& app_;
};
