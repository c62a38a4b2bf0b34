/*
 * Lets the user name the PDF file when printing has no printer, and then reports how the print
 * went. ChoosePdfFile asks through the save dialog and gives the path to the printer before
 * anything is drawn; TellPrinted is called once EndDoc has given its result.
 */
#include "platform/printer/PrintOutput.h"

#include <QDir>
#include <QFileInfo>

namespace platform::printer {

bool ChoosePdfFile(Printer& printer, ui::FileDialogs* dialogs, bool confirmReplace) {
  if (!printer.NeedsPdfFile()) return true;
  if (!dialogs) return false;
  // The loop repeats only when the user answers No to the replace question.
  for (;;) {
    const QString path = dialogs->SaveFileName(
        {QStringLiteral("pdf"), QStringLiteral("PDF (*.PDF)|*.PDF"), QStringLiteral("Imprimir en PDF"), {}});
    if (path.isEmpty()) return false;
    // Only an existing regular file is asked about; a folder of that name is not.
    if (confirmReplace && QFileInfo(path).isFile()) {
      const ui::ReplaceAnswer a = dialogs->AskReplace();
      if (a == ui::ReplaceAnswer::No) continue;
      if (a == ui::ReplaceAnswer::Cancel) return false;
    }
    printer.SetPdfFile(path.toStdString());
    return true;
  }
}

void TellPrinted(const Printer& printer, bool printed, ui::MessageBoxes& boxes) {
  // PdfFile is empty on a real printer, so an empty pdf here means the page went to a printer.
  const QString pdf = QDir::toNativeSeparators(QString::fromStdString(printer.PdfFile().string()));
  if (printed) {
    if (!pdf.isEmpty()) boxes.Message(kPrintedToPdf + pdf);
    return;
  }
  // A failure names the device followed by a full stop, or "PDF:" with the file's path on the next
  // line.
  boxes.Message(kPrintFailed + (pdf.isEmpty() ? QString::fromStdString(printer.DeviceName()) + QStringLiteral(".")
                                              : QStringLiteral("PDF:\r\n") + pdf));
}

}  // namespace platform::printer
