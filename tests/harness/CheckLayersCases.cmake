# The layer check run on small source trees written here, one include each: what it must refuse
# and what it must let through (cmake -DCHECKER=<CheckLayers.cmake> -DWORK=<scratch folder> -P).
if(NOT CHECKER OR NOT WORK)
  message(FATAL_ERROR "usage: cmake -DCHECKER=<CheckLayers.cmake> -DWORK=<folder> -P CheckLayersCases.cmake")
endif()

# file|included header|refused
set(cases
  "app/route/TripCosts.cpp|app/places/MyLocations.h|1"
  "app/vehicles/MyVehicles.cpp|app/route/TripRequest.h|1"
  "app/places/PlaceSearch.cpp|app/map/interaction/MapHitCascades.h|1"
  "app/map/MapPaint.cpp|app/map/interaction/MapGestures.h|1"
  "app/map/MapPaint.cpp|app/route/TripRequest.h|1"
  "app/map/RenderingRoads.cpp|app/vehicles/VehicleProfile.h|1"
  "app/views/AlertList.cpp|app/reports/exports/TextReport.h|1"
  "app/reports/pdf/PdfReport.cpp|app/context/App.h|1"
  "app/vehicles/ui/FormVehicle.cpp|app/places/ui/FormSearch.h|1"
  "app/route/ui/FormStops.cpp|app/views/ui/ViewWidgets.h|1"
  "app/core/ui/FormSetup.cpp|app/vehicles/ui/VehicleClasses.h|1"
  "app/route/RouteFiles.cpp|app/route/ui/StopsGrid.h|1"
  "app/core/NomTable.cpp|app/map/MapState.h|1"
  "app/map/interaction/MapHitCascades.cpp|app/places/MyLocations.h|0"
  "app/places/MyLocations.cpp|app/map/MapTiles.h|0"
  "app/route/TripCosts.cpp|app/vehicles/VehicleProfile.h|0"
  "app/views/AlertList.cpp|app/map/interaction/MapHitCascades.h|0"
  "app/reports/pdf/PdfReport.cpp|app/views/ElevationProfile.h|0"
  "app/context/App.cpp|app/reports/exports/TextReport.h|0"
  "app/reports/ui/ExportWindows.cpp|app/vehicles/ui/VehicleClasses.h|0"
  "app/map/ui/MapOverlays.cpp|app/places/ui/FormLocation.h|0"
  "app/vehicles/ui/FormVehicle.cpp|platform/ui/DialogWidgets.h|0"
  "app/mainwindow/Fmain.cpp|app/reports/ui/ReportForms.h|0"
)

set(failures "")
set(n 0)
foreach(c IN LISTS cases)
  string(REPLACE "|" ";" parts "${c}")
  list(GET parts 0 file)
  list(GET parts 1 inc)
  list(GET parts 2 refused)
  set(tree ${WORK}/case${n})
  math(EXPR n "${n} + 1")
  file(REMOVE_RECURSE ${tree})
  file(WRITE ${tree}/${file} "#include \"${inc}\"\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${tree} -DWIDGETS_DIR=${tree}/no-widgets -P ${CHECKER}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(refused AND rc EQUAL 0)
    string(APPEND failures "  ${file} including ${inc} was let through\n")
  elseif(NOT refused AND NOT rc EQUAL 0)
    string(APPEND failures "  ${file} including ${inc} was refused:\n${err}\n")
  elseif(refused AND NOT err MATCHES "${file}")
    string(APPEND failures "  ${file} including ${inc} was refused without naming the file:\n${err}\n")
  endif()
endforeach()
file(REMOVE_RECURSE ${WORK})

if(failures)
  message(FATAL_ERROR "The layer check got these wrong:\n${failures}")
endif()
message(STATUS "${n} cases")
