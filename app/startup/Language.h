// The program speaks Spanish whatever the machine's locale: Qt's own texts (file dialogs,
// standard buttons, context menus) from Qt's Spanish translations, and the shown locale
// (app/core/NumberLocaleQt.h) as every widget's default.
#pragma once

class QCoreApplication;

namespace Startup {

// Once, right after the application object is made and before any window. Without Qt's Spanish
// translation file installed, Qt's texts stay as Qt writes them.
void UseSpanish(QCoreApplication& app);

}  // namespace Startup
