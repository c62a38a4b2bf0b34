#include "app/core/StartupSteps.h"

#include "app/context/App.h"
#include "app/core/FormNotice.h"

// Subsystems not built yet leave their entries empty: map loaders and paint, postal codes,
// toll tariffs, the route-file opening, the main window's unlock and wizard, the temporary
// export files.
StartupSteps DefaultStartupSteps() {
  StartupSteps s;
  s.ShowNotice = [](App& app) {
    FormNotice form(app);
    form.exec();
  };
  return s;
}
