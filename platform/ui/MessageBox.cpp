/*
 * Lets queued window events run from code that does not return to the event loop.
 */
#include "platform/ui/MessageBox.h"

#include <QCoreApplication>

namespace platform::ui {

void DoEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

}  // namespace platform::ui
