# Compiler warnings. TRAMANTA_WERROR=AUTO (what the scripts pass) makes a warning an error with the
# compiler CI builds with, Debian 12's GCC 12, and never with another: the test command, the run
# command and build.sh then configure one same build, so switching between them recompiles nothing,
# a warning fails CI, and another compiler's warnings never stop the program from building.
set(TRAMANTA_WERROR AUTO CACHE STRING "Treat compiler warnings as errors: AUTO (with GCC 12, the compiler CI uses), ON or OFF")
set_property(CACHE TRAMANTA_WERROR PROPERTY STRINGS AUTO ON OFF)
add_compile_options(-Wall -Wextra)
set(_tramanta_werror ${TRAMANTA_WERROR})
if(_tramanta_werror STREQUAL "AUTO")
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
     AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    set(_tramanta_werror ON)
  else()
    set(_tramanta_werror OFF)
  endif()
endif()
if(_tramanta_werror)
  add_compile_options(-Werror)
endif()
