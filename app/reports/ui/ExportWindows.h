// The exports in the running program: their host over the main window's route interface, the
// context each export runs in (the user's regional separators, the map's place names), one call
// per command of the main window and the result windows, and FormReport2, the window that
// chooses the text report's blocks.
#pragma once
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <functional>
#include <map>

#include "app/reports/exports/ExportSources.h"
#include "app/reports/exports/TextReport.h"

struct App;
class RouteUi;

class ProgramExportHost : public RouteExports::ExportHost {
 public:
  explicit ProgramExportHost(RouteUi& ui) : ui_(ui) {}
  void LockMainWindow() override;
  void UnlockMainWindow() override;
  void Beep() override;
  std::optional<std::string> VehicleTypeText(int row) override;

 private:
  RouteUi& ui_;
};

// The commands: each runs its export start to end in the program's context.
namespace ProgramExports {
void TextReport(App& app, RouteUi& ui, const RouteExports::TextBlocks& blocks);
void RouteExcel(App& app, RouteUi& ui);
void VehicleExcel(App& app, RouteUi& ui);
void RouteKml(App& app, RouteUi& ui);
void RouteXml(App& app, RouteUi& ui);
// The summary on the default printer.
void PrintSummary(App& app, RouteUi& ui);
}  // namespace ProgramExports

class FormReport2 : public QDialog {
  Q_OBJECT
 public:
  FormReport2(App& app, RouteUi& ui, QWidget* parent = nullptr);
  void SetFocusForm();
  void BtnReport_Click();
  void BtnCancel_Click();
  // The blocks as the boxes choose them.
  RouteExports::TextBlocks Blocks() const;

  std::function<void()> focusMap;   // the main window's map takes the focus when the window goes
  std::map<int, QCheckBox*> Check;  // by block: 0 summary, 1 altimetry (never), 2 itinerary ...
  QPushButton* BtnReport = nullptr;
  QPushButton* BtnCancel = nullptr;
  QLabel* LabelTitle = nullptr;
  QLabel* LabelText = nullptr;
  QWidget* ImgTitle = nullptr;    // holds the focus for the Esc key
  QLineEdit* TextTemp = nullptr;  // takes the focus from a clicked box; never seen

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void Close();
  App& app_;
  RouteUi& ui_;
};
