// The import window "Importar Archivo Excel": points read from a workbook by postal code (page 0)
// or by coordinates (page 1) become saved places in the colour chosen on the page. The window
// counts the rows as they are read and stays open for another import.
#pragma once
#include <QColor>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <functional>
#include <optional>
#include <string>

#include "app/places/DocumentHost.h"
#include "app/places/ExcelImport.h"
#include "platform/ui/SplashWindow.h"

struct App;

class FormExcel : public QDialog {
  Q_OBJECT
 public:
  FormExcel(App& app, MyLocations::DocumentHost& host, QWidget* parent = nullptr);

  void BtnLocate_Click();
  void BtnLocate2_Click();
  void LabelColor_Click();
  void LabelColor2_Click();
  // The procedures behind the two buttons.
  void ImportZipCodes(const QString& path);
  void ImportCoordinates(const QString& path);

  // The colour dialog; nothing when the user cancels. Tests replace it.
  std::function<std::optional<QColor>()> chooseColour;
  // The Color text each page's places take: the swatch's colour value.
  const std::string& SwatchColour(int page) const { return colour_[page == 0 ? 0 : 1]; }

  QLabel* LabelTitle;
  QLabel* LabelText;
  QTabWidget* Tabs;
  QLineEdit* TextTemp;  // out of sight; takes the focus away from the other controls
  // Page 0, by postal code.
  QLineEdit* TxtPath;
  QPushButton* BtnLocate;
  platform::ui::ClickableLabel* ImgColor;
  platform::ui::ClickableLabel* LabelColor;
  QLabel* LblSearched;
  QLabel* LblFound;
  QLabel* LblNotFound;
  QLabel* LblDone;
  QListWidget* ListZIP;
  // Page 1, by coordinates.
  QLineEdit* TxtPath2;
  QPushButton* BtnLocate2;
  platform::ui::ClickableLabel* ImgColor2;
  platform::ui::ClickableLabel* LabelColor2;
  QLabel* LblSearched2;
  QLabel* LblFound2;
  QLabel* LblNotFound2;
  QLabel* LblDone2;

 protected:
  // Escape and the close box: the map gets the focus.
  void reject() override;

 private:
  // The controls of one page.
  struct Page {
    QLineEdit* path = nullptr;
    QPushButton* locate = nullptr;
    platform::ui::ClickableLabel* swatch = nullptr;
    platform::ui::ClickableLabel* caption = nullptr;
    QLabel* searched = nullptr;
    QLabel* found = nullptr;
    QLabel* notFound = nullptr;
    QLabel* done = nullptr;
    QListWidget* list = nullptr;  // page 0 only
  };
  class Counters;

  QWidget* BuildPage(Page& page, const QString& columns, const QString& basis, const QString& required, bool list);
  void SetSwatch(int page, const std::string& colour);
  void Locate(int page);
  void PickColour(int page);
  void Import(int page, const QString& path);

  App& app_;
  MyLocations::DocumentHost& host_;
  MyLocations::DocumentContext document_;
  Page pages_[2];
  std::string colour_[2];
};
