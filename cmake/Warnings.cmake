# Compiler warnings are always shown. TRAMANTA_WERROR says when one stops the build:
#   OFF (the default): never, so a build configured by hand (a packager's Release build, say) goes
#     through with any compiler and any build type;
#   AUTO (what scripts/build.sh passes, so the README's two commands and CI): with Debian 12's
#     GCC 12, the compiler CI uses, in the build types CI builds (RelWithDebInfo, the default, and
#     Debug, the sanitizer build), so a warning fails CI; the two commands configure one same build
#     and switching between them recompiles nothing;
#   ON: always.
# AUTO leaves other build types alone: at -O3 GCC 12 gives false warnings inside the standard
# library (-Wrestrict in <bits/char_traits.h>).
set(TRAMANTA_WERROR OFF CACHE STRING
    "Treat compiler warnings as errors: OFF, AUTO (GCC 12 in the build types CI builds) or ON")
set_property(CACHE TRAMANTA_WERROR PROPERTY STRINGS OFF AUTO ON)
add_compile_options(-Wall -Wextra)
if(TRAMANTA_WERROR STREQUAL "AUTO")
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
     AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    add_compile_options($<$<CONFIG:RelWithDebInfo,Debug>:-Werror>)
  endif()
elseif(TRAMANTA_WERROR)
  add_compile_options(-Werror)
endif()
