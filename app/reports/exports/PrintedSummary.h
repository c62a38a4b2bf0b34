// The printed route summary: a header line, the route's points, the vehicle, the options, the
// distances, times, stop counts and costs, one line every 200 twips from 1000 twips left, on the
// default printer. Lines past the page's foot go on to a new page.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/reports/exports/ExportSources.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/MessageBox.h"

namespace platform::printer {
class Printer;
}

namespace RouteExports {

inline constexpr double kPrintLeft = 1000;  // twips
inline constexpr double kPrintStep = 200;   // twips between lines

// Where the summary prints. The program's is the system printer; tests record.
class PrintTarget {
 public:
  virtual ~PrintTarget() = default;
  // Empty when the printer's name cannot be read.
  virtual std::string DeviceName() = 0;
  virtual void SetColorMode(bool colour) = 0;
  // Prints the empty lines at the top at the printer's own spacing; the position they reach.
  virtual double PrintTopLines(int count) = 0;
  virtual double PageHeight() = 0;
  // The width of a text printed on one line, twips.
  virtual double TextWidth(const std::string& text) = 0;
  virtual void PrintAt(double x, double y, const std::string& text) = 0;
  virtual void NewPage() = 0;
  virtual bool EndDoc() = 0;
  // Where there is no printer: asks for the PDF file to print into; false when cancelled.
  virtual bool ChooseOutput(platform::ui::FileDialogs* /*dialogs*/, bool /*confirmReplace*/) { return true; }
  // After the document: the confirmation of a PDF file, or the message that nothing was printed.
  virtual void TellPrinted(bool /*printed*/, platform::ui::MessageBoxes& /*boxes*/) {}
};

// The system printer (or a PDF file) as a print target.
class PrinterTarget : public PrintTarget {
 public:
  explicit PrinterTarget(platform::printer::Printer& printer) : printer_(printer) {}
  std::string DeviceName() override;
  void SetColorMode(bool colour) override;
  double PrintTopLines(int count) override;
  double PageHeight() override;
  double TextWidth(const std::string& text) override;
  void PrintAt(double x, double y, const std::string& text) override;
  void NewPage() override;
  bool EndDoc() override;
  bool ChooseOutput(platform::ui::FileDialogs* dialogs, bool confirmReplace) override;
  void TellPrinted(bool printed, platform::ui::MessageBoxes& boxes) override;

 private:
  platform::printer::Printer& printer_;
};

struct SummaryHeader {
  std::string creditLine, webSite, version;
};

// The summary's lines in order; a line that is not printed (an option outside its values) is
// absent, so it takes no room. A value follows its label after tabs that bring every value to
// one column, the first tab stop past the widest label as textWidth measures it (twips).
std::vector<std::string> PrintedSummaryLines(const Sources& s, const SummaryHeader& header,
                                             const std::function<double(const std::string&)>& textWidth);

struct PrintedLine {
  int page;
  double y;
  std::string text;
};

// Places the lines from top (the position after the top lines) down, 200 twips apart, a new page
// whenever a line would pass the page's height.
std::vector<PrintedLine> PlaceLines(const std::vector<std::string>& lines, double top, double pageHeight);

// Counts the request, asks to print on the named printer (also when its name cannot be read),
// without a printer asks for the PDF file, then prints the summary with the main window locked
// and tells the outcome.
void PrintRouteReport(ExportContext& c, PrintTarget& printer);

}  // namespace RouteExports
