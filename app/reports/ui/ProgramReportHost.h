// The PDF builders' host in the running program: the main window's lock, progress panel and beep
// through its route interface, and the pictures drawn off screen: the class picture, the item
// icons, the route map at the report's size (the user's view, map size and back buffer are put
// back afterwards) and the elevation profile.
#pragma once
#include "app/context/App.h"
#include "app/reports/pdf/PdfFrame.h"
#include "app/reports/pdf/ReportHost.h"
#include "app/route/RouteUi.h"

// The route map with the route, the saved places and the markers, fitted to the route, drawn at
// the given size in pixels; the map's own view and buffers are left as they were.
QImage RenderRouteMap(App& app, QSize pixels);

class ProgramReportHost : public PdfReports::ReportHost {
 public:
  ProgramReportHost(App& app, RouteUi& ui) : app_(app), ui_(ui) {}

  void LockMainWindow() override { ui_.LockMainWindow(); }
  void UnlockMainWindow() override { ui_.UnlockMainWindow(); }
  void ShowProgress(int32_t min, int32_t max, int32_t value, const QString& caption) override {
    ui_.ShowProgress(min, max, value, caption);
  }
  void HideProgress() override { ui_.HideProgress(); }
  void Beep() override { ui_.Beep(); }

  QImage VehiclePicture() override;
  std::optional<std::string> VehicleTypeText(int row) override;
  QImage DirectionIcon(int type) override;
  QImage RouteMap(QSize pixels) override { return RenderRouteMap(app_, pixels); }
  QImage ProfileChart() override;

 private:
  App& app_;
  RouteUi& ui_;
};

// The builders' context in the program: the application, its route, the one document and a host.
struct ProgramPdf {
  ProgramPdf(App& app, RouteUi& ui);
  platform::pdf::PdfDoc doc;
  ProgramReportHost host;
  PdfReports::PdfContext context;
};
