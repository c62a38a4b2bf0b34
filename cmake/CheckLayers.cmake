# The program's layers, checked on every include (run as a test: cmake -DSOURCE_DIR=... -DWIDGETS_DIR=... -P).
# Arrows point down only:
#   app/startup, app/mainwindow  ->  app/<subsystem>/ui  ->  app/context  ->  app/<subsystem> logic  ->  app/core
#   ->  platform; the engine is reached only through the typed controls of app/route.
# - engine/ includes nothing of app/, only the Qt-free platform layers (automation, code page,
#   MITAB, replace-file), and no Qt;
# - platform/ includes nothing of app/ or engine/;
# - app/core includes no other subsystem and none of its own windows;
# - logic (outside ui/, startup and mainwindow) includes no window header: no ui/ folder, no
#   app/startup or app/mainwindow, no QtWidgets header;
# - windows (ui/) include no app/startup or app/mainwindow;
# - only app/route includes engine/ headers (the dispatch identifiers of the controls);
# - the subsystems include one another in one order (docs/architecture.md):
#     core -> map drawing -> vehicles -> route -> places -> map interaction -> views -> reports
#     -> context -> windows -> wiring
#   a file includes its own step or those before it; windows among themselves keep the order of
#   their subsystems. The map's interaction files lie in app/map/interaction; the rest of app/map
#   (but its windows) is map drawing.
cmake_minimum_required(VERSION 3.25)
if(NOT SOURCE_DIR OR NOT WIDGETS_DIR)
  message(FATAL_ERROR "usage: cmake -DSOURCE_DIR=<repo> -DWIDGETS_DIR=<QtWidgets include dir> -P CheckLayers.cmake")
endif()

file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR}
  ${SOURCE_DIR}/engine/*.h ${SOURCE_DIR}/engine/*.cpp
  ${SOURCE_DIR}/platform/*.h ${SOURCE_DIR}/platform/*.cpp
  ${SOURCE_DIR}/app/*.h ${SOURCE_DIR}/app/*.cpp)

set(step_names core "map drawing" vehicles route places "map interaction" views reports context windows wiring)

# Where a path of app/ stands in the order: its step (an index into step_names; -1 outside the
# order) and, for windows, the step of their subsystem.
function(layer_of path out_step out_sub)
  set(sub -1)
  if(path MATCHES "^app/(startup|mainwindow)/" OR path STREQUAL "app/main.cpp")
    set(step 10)
  elseif(path MATCHES "^app/context/")
    set(step 8)
  else()
    set(own -1)
    if(path MATCHES "^app/core/")
      set(own 0)
    elseif(path MATCHES "^app/map/(interaction|ui)/")
      set(own 5)
    elseif(path MATCHES "^app/map/")
      set(own 1)
    elseif(path MATCHES "^app/vehicles/")
      set(own 2)
    elseif(path MATCHES "^app/route/")
      set(own 3)
    elseif(path MATCHES "^app/places/")
      set(own 4)
    elseif(path MATCHES "^app/views/")
      set(own 6)
    elseif(path MATCHES "^app/reports/")
      set(own 7)
    endif()
    if(path MATCHES "^app/(.*/)?ui/")
      set(step 9)
      set(sub ${own})
    else()
      set(step ${own})
    endif()
  endif()
  set(${out_step} ${step} PARENT_SCOPE)
  set(${out_sub} ${sub} PARENT_SCOPE)
endfunction()

# A step's name, for windows with their subsystem's: "route", "vehicles windows".
function(step_label step sub out)
  if(step EQUAL 9)
    list(GET step_names ${sub} name)
    set(name "${name} windows")
  else()
    list(GET step_names ${step} name)
  endif()
  set(${out} "${name}" PARENT_SCOPE)
endfunction()

set(faults "")
foreach(f IN LISTS files)
  file(STRINGS ${SOURCE_DIR}/${f} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  set(is_window OFF)
  set(is_top OFF)
  if(f MATCHES "^app/(startup|mainwindow)/" OR f STREQUAL "app/main.cpp")
    set(is_top ON)
  elseif(f MATCHES "^app/.*/ui/")
    set(is_window ON)
  endif()
  if(f MATCHES "^app/")
    layer_of(${f} f_step f_sub)
  endif()
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "include[ \t]*([<\"])([^>\"]+)[>\"]")
      continue()
    endif()
    set(quote "${CMAKE_MATCH_1}")
    set(inc "${CMAKE_MATCH_2}")
    set(bad "")
    if(f MATCHES "^engine/")
      if(inc MATCHES "^app/" OR inc MATCHES "^platform/(ui|gdi|inet|settings|shell|printer)/" OR inc MATCHES "^Q")
        set(bad "the engine depends on nothing above it")
      endif()
    elseif(f MATCHES "^platform/")
      if(inc MATCHES "^(app|engine)/")
        set(bad "the platform layer depends on nothing above it")
      endif()
    else()
      if(inc MATCHES "^engine/" AND NOT f MATCHES "^app/route/")
        set(bad "the engine is reached only through the typed controls of app/route")
      elseif(f MATCHES "^app/core/" AND NOT f MATCHES "^app/core/ui/" AND inc MATCHES "^app/" AND NOT inc MATCHES "^app/core/")
        set(bad "app/core includes no other subsystem")
      elseif(NOT is_top AND inc MATCHES "^app/(startup|mainwindow)/")
        set(bad "only app/startup and app/mainwindow wire subsystems together")
      elseif(NOT is_top AND NOT is_window AND inc MATCHES "^app/.*/ui/")
        set(bad "logic includes no window")
      elseif(NOT is_top AND NOT is_window AND quote STREQUAL "<" AND inc MATCHES "^Q" AND EXISTS ${WIDGETS_DIR}/${inc})
        set(bad "logic includes no widget header")
      elseif(inc MATCHES "^app/")
        layer_of(${inc} i_step i_sub)
        if(f_step GREATER_EQUAL 0 AND i_step GREATER_EQUAL 0)
          if(i_step GREATER f_step OR (f_step EQUAL 9 AND i_sub GREATER f_sub))
            step_label(${f_step} ${f_sub} from)
            step_label(${i_step} ${i_sub} to)
            set(bad "${from} comes before ${to} in the subsystems' order")
          endif()
        endif()
      endif()
    endif()
    if(bad)
      string(APPEND faults "${f}: #include ${quote}${inc}: ${bad}\n")
    endif()
  endforeach()
endforeach()

if(faults)
  message(FATAL_ERROR "Includes that break the layers:\n${faults}")
endif()
list(LENGTH files n)
message(STATUS "layers hold in ${n} files")
