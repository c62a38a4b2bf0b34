# The program's layers, checked on every include (run as a test: cmake -DSOURCE_DIR=... -DWIDGETS_DIR=... -P).
# Arrows point down only:
#   app/startup, app/mainwindow  ->  app/<subsystem>/ui  ->  app/context  ->  app/<subsystem> logic  ->  app/core
#   ->  platform; the engine is reached only through the typed controls of app/route.
# - engine/ includes nothing of app/, only the Qt-free platform layers (automation, code page,
#   MITAB), and no Qt;
# - platform/ includes nothing of app/ or engine/;
# - app/core includes no other subsystem and none of its own windows;
# - logic (outside ui/, startup and mainwindow) includes no window header: no ui/ folder, no
#   app/startup or app/mainwindow, no QtWidgets header;
# - windows (ui/) include no app/startup or app/mainwindow;
# - only app/route includes engine/ headers (the dispatch identifiers of the controls).
if(NOT SOURCE_DIR OR NOT WIDGETS_DIR)
  message(FATAL_ERROR "usage: cmake -DSOURCE_DIR=<repo> -DWIDGETS_DIR=<QtWidgets include dir> -P CheckLayers.cmake")
endif()

file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR}
  ${SOURCE_DIR}/engine/*.h ${SOURCE_DIR}/engine/*.cpp
  ${SOURCE_DIR}/platform/*.h ${SOURCE_DIR}/platform/*.cpp
  ${SOURCE_DIR}/app/*.h ${SOURCE_DIR}/app/*.cpp)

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
      elseif(NOT is_top AND NOT is_window)
        if(inc MATCHES "^app/.*/ui/")
          set(bad "logic includes no window")
        elseif(quote STREQUAL "<" AND inc MATCHES "^Q" AND EXISTS ${WIDGETS_DIR}/${inc})
          set(bad "logic includes no widget header")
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
