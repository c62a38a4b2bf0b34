// What the document's files (open, save, merge) and the Excel import ask of the main window, on
// top of the route's own controls: the save question, the new-document action, the caption, the
// route's report entries and the map the import previews on. The main window implements it; a
// caller without windows (a test, start-up before the window exists) keeps the defaults, which
// do nothing but the document's own data work.
#pragma once
#include <QString>

#include "app/core/CoreContext.h"
#include "app/places/PlacesState.h"
#include "app/route/RoutePlanning.h"
#include "app/route/RouteUi.h"
#include "app/vehicles/VehicleGrid.h"
#include "platform/gdi/PictureBox.h"

namespace MyLocations {

struct DocumentContext;

enum class SaveAnswer { Yes, No, Cancel };

inline const QString kSaveQuestion = QStringLiteral("\u00bfDesea guardar su informaci\u00f3n antes de continuar?");
inline const QString kSaveQuestionTitle = QStringLiteral("Guardar informaci\u00f3n");

class DocumentHost : public RouteUi {
 public:
  // kSaveQuestion titled kSaveQuestionTitle, buttons Yes, No and Cancel, no icon. Without a
  // window nothing may be lost: Cancel.
  virtual SaveAnswer AskSaveChanges() { return SaveAnswer::Cancel; }
  // The new-document action without its question, view change or repaint; a window adds its
  // own parts (tab, balloon, NOM-012 view) to ClearDocument.
  virtual void NewDocument(DocumentContext& c);
  // The main window's caption.
  virtual void SetCaption(const QString& /*caption*/) {}
  virtual void FocusMap() {}
  // After a file was opened: "Alertas NOM-012" and "Tramos NOM-012" enabled as given, the KML and
  // XML exports (report labels and menu entries) enabled.
  virtual void EnableRouteReports(bool /*alerts*/, bool /*sections*/) {}
  // The visible map, where the Excel import previews each new place until the next repaint;
  // none without a window.
  virtual platform::gdi::PictureBox* PreviewMap() { return nullptr; }
  // What was drawn on PreviewMap is to be shown.
  virtual void ShowPreview() {}
};

// The open document and the services around it.
struct DocumentContext {
  DocumentContext(CoreContext& app, MapView::MapState& map, const VehicleList& vehicles, RoutePlanning& route,
                  Places::PlacesState& places, MyVehicles::VehicleGrid& vehicleGrid, DocumentHost& host)
      : route{app, map, vehicles, route, host}, places(places), vehicleGrid(vehicleGrid), host(host) {}

  RouteContext route;  // the core's services, the map, the vehicles, the route owner; its ui is host
  Places::PlacesState& places;
  MyVehicles::VehicleGrid& vehicleGrid;
  DocumentHost& host;

  CoreContext& app() { return route.app; }
  MapView::MapState& map() { return route.map; }
  // Runs one step of a handler; a failure is recorded and the handler goes on.
  template <typename F>
  bool Step(const char* name, F&& f) {
    return route.Step(name, std::forward<F>(f));
  }
};

// The document emptied: no places, no route, no trip, no file, nothing unsaved, the caption
// without a file title.
void ClearDocument(DocumentContext& c);

}  // namespace MyLocations
