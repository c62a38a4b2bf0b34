/*
 * Prints through a high-resolution QPrinter whose QPainter is started lazily by the first drawing
 * call. Callers work in twips, and each call converts them to device pixels through TwipsToDevice.
 * When begin fails, failed_ stays set and every later drawing call does nothing. When the output
 * is a PDF without a name, SetPdfFile must be called before the first PrintLine, NewPage,
 * PaintPicture or EndDoc. EndDoc ends and drops the painter, so a later drawing call begins a new
 * one.
 */
#include "platform/printer/Printer.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStringList>
#include <cmath>

namespace platform::printer {

Printer::Printer() : printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
  QPrinterInfo def = QPrinterInfo::defaultPrinter();
  // With no default printer, the output is a PDF with no file name yet, so NeedsPdfFile is true
  // until SetPdfFile.
  if (!def.isNull()) printer_->setPrinterName(def.printerName());
  else printer_->setOutputFormat(QPrinter::PdfFormat);
}

Printer::Printer(const std::filesystem::path& pdfFile) : printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
  printer_->setOutputFormat(QPrinter::PdfFormat);
  SetPdfFile(pdfFile);
}

Printer::~Printer() {
  // Ends a painter still active when the object goes away without EndDoc, so the output is closed.
  if (painter_) painter_->end();
}

std::string Printer::DeviceName() const {
  if (printer_->outputFormat() == QPrinter::PdfFormat) return "PDF";
  return printer_->printerName().toStdString();
}

bool Printer::NeedsPdfFile() const {
  return printer_->outputFormat() == QPrinter::PdfFormat && printer_->outputFileName().isEmpty();
}

void Printer::SetPdfFile(const std::filesystem::path& pdfFile) {
  printer_->setOutputFileName(QString::fromStdString(pdfFile.string()));
}

std::filesystem::path Printer::PdfFile() const {
  if (printer_->outputFormat() != QPrinter::PdfFormat) return {};
  return printer_->outputFileName().toStdString();
}

void Printer::SetColorMode(bool colour) { printer_->setColorMode(colour ? QPrinter::Color : QPrinter::GrayScale); }

QPainter* Printer::Painter() {
  // Without a file name Qt's PDF output cannot start; never try it (it only warns).
  if (!painter_ && !failed_ && !NeedsPdfFile()) {
    painter_ = std::make_unique<QPainter>();
    if (!painter_->begin(printer_.get())) {
      painter_.reset();
      failed_ = true;
    }
  }
  return painter_.get();
}

// There are 1440 twips to the inch: at 1200 dpi k is 0.8333, and 1440 twips become 1200 device
// pixels.
double Printer::TwipsToDevice() const { return printer_->resolution() / 1440.0; }

QFont Printer::Font() const {
  QFont f("Arial");
  f.setPointSizeF(FontSize);
  f.setBold(FontBold);
  return f;
}

double Printer::TextWidth(const std::string& utf8) const {
  return QFontMetricsF(Font(), printer_.get()).horizontalAdvance(QString::fromStdString(utf8)) / TwipsToDevice();
}

void Printer::PrintLine(const std::string& utf8) {
  QPainter* p = Painter();
  if (!p) return;
  const QFont f = Font();
  p->setFont(f);
  p->setPen(Qt::black);
  QFontMetrics fm(f, printer_.get());
  QFontMetricsF advance(f, printer_.get());
  double k = TwipsToDevice();
  const QString text = QString::fromStdString(utf8);
  // The tab stops are laid out here, in device units, piece by piece: a text layout's own tab
  // distance is not taken in the printer's resolution and sends the values off the page.
  const double left = CurrentX * k, baseline = CurrentY * k + fm.ascent(), stop = kTabStopTwips * k;
  double x = left;
  const QStringList pieces = text.split(QLatin1Char('\t'));
  for (qsizetype i = 0; i < pieces.size(); ++i) {
    // Each tab moves to the next stop strictly past x. At 1200 dpi a stop is 600 pixels: a piece
    // ending 250 past left moves to 600, and one ending exactly at 600 moves to 1200.
    if (i > 0) x = left + (std::floor((x - left) / stop) + 1) * stop;
    // Empty pieces, from leading or consecutive tabs, draw nothing but still move on one stop
    // each.
    if (!pieces[i].isEmpty()) p->drawText(QPointF(x, baseline), pieces[i]);
    x += advance.horizontalAdvance(pieces[i]);
  }
  CurrentX = 0;
  // The next line starts one font height lower, converted back to twips; CurrentX returns to the
  // left edge.
  CurrentY += fm.height() / k;
}

double Printer::PageWidth() const {
  // The printable rectangle in device pixels, divided by k to give twips.
  return printer_->pageLayout().paintRectPixels(printer_->resolution()).width() / TwipsToDevice();
}

double Printer::PageHeight() const {
  return printer_->pageLayout().paintRectPixels(printer_->resolution()).height() / TwipsToDevice();
}

void Printer::NewPage() {
  // A new page is asked for only when painting could start; the position is reset either way.
  if (Painter()) printer_->newPage();
  CurrentX = 0;
  CurrentY = 0;
}

void Printer::PaintPicture(const QImage& picture, double x, double y, double w, double h) {
  QPainter* p = Painter();
  if (!p) return;
  double k = TwipsToDevice();
  p->drawImage(QRectF(x * k, y * k, w * k, h * k), picture);
}

bool Printer::EndDoc() {
  // This starts painting when nothing was drawn yet. The result is false when painting cannot
  // start, including while a PDF still has no file name.
  QPainter* p = Painter();
  if (!p) return false;
  bool ok = p->end();
  painter_.reset();
  return ok;
}

}  // namespace platform::printer
