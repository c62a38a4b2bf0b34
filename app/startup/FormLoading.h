// The splash window: logo, status line, start-up and download progress. While it is shown it is
// the context's progress display.
#pragma once
#include <QPixmap>

#include "app/core/CoreContext.h"
#include "platform/ui/SplashWindow.h"

class FormLoading : public platform::ui::SplashWindow, public ProgressDisplay {
  Q_OBJECT
 public:
  explicit FormLoading(CoreContext& app, QWidget* parent = nullptr);

  // The product's picture: the country's land (from the bundled land layer when it can be read)
  // under the product name.
  static QPixmap SplashPicture(const QString& landLayerFile, QSize size);
  ~FormLoading() override;

  void Picture1_Click();

  void Announce(const QString& text) override { announce(text); }
  void Step() override { step(); }
  void Download(int percent) override;

 private:
  CoreContext& app_;
};
