// Printing where there is no printer: the page goes into a PDF file asked for with the save
// dialog the exports use (it opens in the last folder chosen, else the documents folder), and the
// export's confirmation names the file written. When nothing can be printed, a message says so.
#pragma once
#include <QString>

#include "platform/printer/Printer.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/MessageBox.h"

namespace platform::printer {

inline const QString kPrintedToPdf = QStringLiteral("El archivo ha sido exportado con \u00e9xito.\r\n");
inline const QString kPrintFailed = QStringLiteral("No ha sido posible imprimir en ");

// On a printer, true at once. Without one, asks for the PDF file (an existing one is replaced
// only after the replace question when confirmReplace; No asks for another name) and gives it to
// the printer; false when the user cancels.
bool ChoosePdfFile(Printer& printer, ui::FileDialogs* dialogs, bool confirmReplace);

// After EndDoc: into a PDF, the confirmation with the file's path; when nothing could be printed,
// a message naming the printer or the file.
void TellPrinted(const Printer& printer, bool printed, ui::MessageBoxes& boxes);

}  // namespace platform::printer
