/*
 * Empties the document, running the place clearing and the caption through Step so that a failure
 * is recorded and the rest still runs.
 */
#include "app/places/DocumentHost.h"

#include "app/route/RouteReset.h"

namespace MyLocations {

void DocumentHost::NewDocument(DocumentContext& c) { ClearDocument(c); }

void ClearDocument(DocumentContext& c) {
  c.places.locations.PlacesDirty = 0;
  c.route.route.RouteDirty = 0;
  c.places.CurrentFileName.clear();
  c.Step("ClearLocations", [&] { ClearLocations(c.places.locations); });
  RouteReset::ResetRoute(c.route);
  c.Step("SetCaption", [&] { c.host.SetCaption(c.app().core.product.AppTitle); });
}

}  // namespace MyLocations
