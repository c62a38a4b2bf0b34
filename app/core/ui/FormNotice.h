// The about box and the window of the server's notice. Links open the maker's pages in the
// web browser.
#pragma once
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/ui/SplashWindow.h"

struct CoreContext;

// Opens WebSiteUrl followed by path (the site itself when path is empty); without a usable web
// address it tells the user so and opens nothing.
bool OpenWebPage(CoreContext& app, const QString& path);

class FormNotice : public QDialog {
  Q_OBJECT
 public:
  explicit FormNotice(CoreContext& app, QWidget* parent = nullptr);

  void LblLink_Click();
  void LblText_Click();
  void BtnOK_Click();

  platform::ui::ClickableLabel* ImgTitle;
  QLabel* Lbl1;
  QLabel* LblTitle;
  platform::ui::ClickableLabel* LblText;
  platform::ui::ClickableLabel* LblLink;
  QPushButton* BtnOK;

 private:
  CoreContext& app_;
};

class FormHelp : public QDialog {
  Q_OBJECT
 public:
  explicit FormHelp(CoreContext& app, QWidget* parent = nullptr);

  void LblWebSite_Click();
  void LblTerms_Click();
  void LblPrivacy_Click();

  platform::ui::ClickableLabel* Picture1;  // the maker's logo
  QLabel* LblTitle;
  QLabel* LblVersion;
  QLabel* LblCredit;
  platform::ui::ClickableLabel* LblWebSite;
  platform::ui::ClickableLabel* LblTerms;
  platform::ui::ClickableLabel* LblPrivacy;
  QPushButton* BtnClose;
  QLineEdit* TextTemp;

 private:
  CoreContext& app_;
};
