// Stand-in for the system printer: a page in twips with a current position, a font, printed
// lines of text and pictures, ended by EndDoc. Built on QPrinter (the default printer, or a PDF
// file where there is none or when asked; see PrintOutput.h for asking where that file goes).
#pragma once
#include <QImage>
#include <filesystem>
#include <memory>
#include <string>

class QFont;
class QPainter;
class QPrinter;

namespace platform::printer {

class Printer {
 public:
  // The system's default printer; without one, a PDF file still to be named (SetPdfFile).
  Printer();
  // Prints into a PDF file instead; an empty name is one still to be named, as without a printer.
  explicit Printer(const std::filesystem::path& pdfFile);
  ~Printer();
  Printer(const Printer&) = delete;
  Printer& operator=(const Printer&) = delete;

  std::string DeviceName() const;
  // True when the page goes into a PDF file that has no name yet: nothing can be printed until
  // SetPdfFile gives one.
  bool NeedsPdfFile() const;
  void SetPdfFile(const std::filesystem::path& pdfFile);
  // The PDF file printed into; empty on a printer.
  std::filesystem::path PdfFile() const;
  void SetColorMode(bool colour);

  double FontSize = 10;
  bool FontBold = false;
  double CurrentX = 0;
  double CurrentY = 0;

  // Tab stops stand every half inch from where the line starts.
  static constexpr double kTabStopTwips = 720;

  // Prints a line of text at the current position and moves to the next line. Tab characters
  // move on to the next stop.
  void PrintLine(const std::string& utf8);
  // The width in twips of a text without tabs in the current font, as PrintLine advances over it.
  double TextWidth(const std::string& utf8) const;
  // The width and height of the printable area in twips.
  double PageWidth() const;
  double PageHeight() const;
  // Ends the page and starts the next one at the top.
  void NewPage();
  // Draws a picture scaled to w x h twips with its top-left corner at (x, y) twips.
  void PaintPicture(const QImage& picture, double x, double y, double w, double h);
  // Ends the document and sends the page; false when nothing could be printed.
  bool EndDoc();

 private:
  QPainter* Painter();
  QFont Font() const;
  double TwipsToDevice() const;
  std::unique_ptr<QPrinter> printer_;
  std::unique_ptr<QPainter> painter_;
  bool failed_ = false;
};

}  // namespace platform::printer
