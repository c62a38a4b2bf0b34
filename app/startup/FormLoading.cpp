#include "app/startup/FormLoading.h"

FormLoading::FormLoading(CoreContext& app, QWidget* parent) : platform::ui::SplashWindow(parent), app_(app) {
  connect(Picture1, &platform::ui::ClickableLabel::clicked, this, &FormLoading::Picture1_Click);
  app_.progress = this;
}

FormLoading::~FormLoading() {
  if (app_.progress == this) app_.progress = nullptr;
}

void FormLoading::Picture1_Click() {
  if (!app_.core.product.WebSiteUrl.isEmpty()) app_.shell.Open(app_.core.product.WebSiteUrl);
}

void FormLoading::Download(int percent) {
  if (percent < 0) {
    ProgUpdate->setValue(0);
    ProgUpdate->hide();
    return;
  }
  if (ProgUpdate->isHidden()) {
    ProgUpdate->setRange(0, 101);
    ProgUpdate->show();
  }
  ProgUpdate->setValue(percent);
}
