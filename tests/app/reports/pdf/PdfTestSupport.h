// The PDF builders' test bench: a program context with private folders, scripted dialogs, a
// scripted window host that counts the lock and hands out plain pictures, a document, and a
// readable list of what each page holds.
#pragma once
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <string>
#include <vector>

#include "app/reports/pdf/PdfFrame.h"
#include "tests/app/core/CoreTestSupport.h"
#include "tests/app/vehicles/FakeFileDialogs.h"

namespace pdftest {

struct ScriptedHost : PdfReports::ReportHost {
  int locks = 0, unlocks = 0, beeps = 0, progress = 0, hides = 0;
  int lockDepth = 0, deepest = 0;
  bool pictures = true;
  void LockMainWindow() override {
    ++locks;
    deepest = std::max(deepest, ++lockDepth);
  }
  void UnlockMainWindow() override {
    ++unlocks;
    --lockDepth;
  }
  void ShowProgress(int32_t, int32_t, int32_t, const QString&) override { ++progress; }
  void HideProgress() override { ++hides; }
  void Beep() override { ++beeps; }
  static QImage Plain(int w, int h, QColor c) {
    QImage i(w, h, QImage::Format_RGB32);
    i.fill(c);
    return i;
  }
  QImage VehiclePicture() override { return pictures ? Plain(125, 35, Qt::darkBlue) : QImage(); }
  std::string longType;  // when set, the name of every class row
  std::optional<std::string> VehicleTypeText(int row) override {
    if (row < 0 || row > 28) return std::nullopt;
    if (!longType.empty()) return longType;
    return row == 0 ? "Autom\u00f3vil / Camioneta" : "Tractocami\u00f3n Articulado";
  }
  QImage DirectionIcon(int type) override { return pictures ? Plain(32, 32, QColor(20 * type, 100, 0)) : QImage(); }
  QImage RouteMap(QSize px) override { return pictures ? Plain(px.width(), px.height(), QColor(200, 230, 200)) : QImage(); }
  QImage ProfileChart() override { return pictures ? Plain(787, 235, QColor(230, 230, 250)) : QImage(); }
};

// A text on a page as the document holds it.
struct PlacedText {
  std::string text;
  double x = 0, y = 0;
  int size = 0, font = 0;
  int32_t colour = 0;
};

struct PlacedImage {
  double x = 0, y = 0, scale = 0, width = 0, height = 0;
};

class PdfFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    app.core.DataFolder = t.dataFolder();
    app.core.InstallDataFolder = t.installFolder();
    QDir().mkpath(t.dataFolder());
    QDir().mkpath(t.installFolder());
#ifdef TRAMANTA_REPORT_FONT
    QFile::copy(QStringLiteral(TRAMANTA_REPORT_FONT), t.installFolder() + QStringLiteral("/BKANT.TTF"));
#endif
    auto d = std::make_unique<vehtest::FakeFileDialogs>();
    dialogs = d.get();
    app.dialogs = std::move(d);
    app.core.product.AppTitle = QStringLiteral("Tramanta");
    app.core.product.CreditLine = QStringLiteral("Tramanta y colaboradores");
    app.core.product.WebSiteText = QStringLiteral("tramanta.example");
    app.core.prefs[2] = 1;
  }

  std::vector<PlacedText> Texts(int page) const {
    std::vector<PlacedText> out;
    for (const auto& o : doc.Objects(page))
      if (const auto* t = std::get_if<platform::pdf::TextResource>(doc.ResourceAt(o.resource)))
        out.push_back({t->text.toStdString(), o.x, o.y, t->size, t->font, t->colour});
    return out;
  }
  std::vector<PlacedImage> Images(int page) const {
    std::vector<PlacedImage> out;
    for (const auto& o : doc.Objects(page))
      if (const auto* i = std::get_if<platform::pdf::ImageResource>(doc.ResourceAt(o.resource)))
        out.push_back({o.x, o.y, o.scale, i->widthMm * o.scale / 100, i->heightMm * o.scale / 100});
    return out;
  }
  std::vector<platform::pdf::Rect> Boxes(int page) const {
    std::vector<platform::pdf::Rect> out;
    for (const auto& o : doc.Objects(page))
      if (const auto* g = std::get_if<platform::pdf::GraphicResource>(doc.ResourceAt(o.resource)))
        out.insert(out.end(), g->rects.begin(), g->rects.end());
    return out;
  }
  // The first text on the page equal to text; fails the test when there is none.
  PlacedText Find(int page, const std::string& text) const {
    for (const PlacedText& p : Texts(page))
      if (p.text == text) return p;
    ADD_FAILURE() << "no text \"" << text << "\" on page " << page;
    return {};
  }
  bool Has(int page, const std::string& text) const {
    for (const PlacedText& p : Texts(page))
      if (p.text == text) return true;
    return false;
  }
  // A fresh document whose first page is framed, for the next section under test.
  void Restart() {
    doc.Clear();
    NewPage(1);
  }
  // Pages added as a section would start: the page, framed, for the builders to draw on.
  void NewPage(int page) {
    doc.AddPage(page);
    PdfReports::PdfPageFrame(c, page, 1);
  }

  coretest::TestApp t;
  App& app = *t;
  vehtest::FakeFileDialogs* dialogs = nullptr;
  ScriptedHost host;
  platform::pdf::PdfDoc doc;
  PdfReports::PdfContext c{app, app.route, doc, host};
};

// An itinerary item.
inline DirectionItem Item(int type, const std::string& text, double km = 0) {
  DirectionItem d;
  d.ItemType = type;
  d.Instruction = text;
  d.Km = km;
  d.KmText = std::to_string(static_cast<int>(km)) + " Kms";
  d.MinutesText = "01h:00m";
  return d;
}

}  // namespace pdftest
