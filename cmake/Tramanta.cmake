find_package(GTest REQUIRED)
include(GoogleTest)

# Every test runs headless with its own config, data and temp folders inside the build tree,
# so nothing reaches the user's home or settings.
set(TRAMANTA_TEST_HOME ${CMAKE_BINARY_DIR}/test-home)
file(MAKE_DIRECTORY ${TRAMANTA_TEST_HOME}/config ${TRAMANTA_TEST_HOME}/data ${TRAMANTA_TEST_HOME}/tmp)
set(TRAMANTA_TEST_ENV
  QT_QPA_PLATFORM=offscreen
  HOME=${TRAMANTA_TEST_HOME}
  XDG_CONFIG_HOME=${TRAMANTA_TEST_HOME}/config
  XDG_DATA_HOME=${TRAMANTA_TEST_HOME}/data
  XDG_CACHE_HOME=${TRAMANTA_TEST_HOME}/cache
  XDG_RUNTIME_DIR=${TRAMANTA_TEST_HOME}/tmp
  TMPDIR=${TRAMANTA_TEST_HOME}/tmp
  TRAMANTA_SHARED_DATA=${TRAMANTA_SHARED_DATA}
  TRAMANTA_BUNDLED_DATA=${CMAKE_BINARY_DIR}/bin/DataMex2
  TRAMANTA_TEST_OUTPUT=${CMAKE_BINARY_DIR}/test-output
  LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/lsan.supp
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1)

# A list-valued ENVIRONMENT does not survive test discovery, so the tests run through a
# small generated wrapper script instead.
set(TRAMANTA_TEST_WRAPPER ${CMAKE_BINARY_DIR}/tramanta-test-env.sh)
set(_wrapper "#!/bin/sh\n")
foreach(_kv IN LISTS TRAMANTA_TEST_ENV)
  string(APPEND _wrapper "export '${_kv}'\n")
endforeach()
string(APPEND _wrapper "exec \"$@\"\n")
file(WRITE ${TRAMANTA_TEST_WRAPPER} "${_wrapper}")
file(CHMOD ${TRAMANTA_TEST_WRAPPER} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# tramanta_add_test(<name> SOURCES <files...> LIBS <targets...> [LABELS <labels...>] [COST <n>])
# COST: a test that takes longer than most gets a higher one, so that ctest -j starts it first.
function(tramanta_add_test name)
  cmake_parse_arguments(T "" "COST" "SOURCES;LIBS;LABELS" ${ARGN})
  set(T_COST_PROPERTY)
  if(T_COST)
    set(T_COST_PROPERTY COST ${T_COST})
  endif()
  add_executable(${name} ${T_SOURCES})
  # Discovery and every test run go through the wrapper that sets the private environment.
  set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR ${TRAMANTA_TEST_WRAPPER})
  target_link_libraries(${name} PRIVATE ${T_LIBS} tramanta_test_support GTest::gtest GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS "${T_LABELS}" ${T_COST_PROPERTY})
endfunction()

# Adds every immediate subfolder that has a CMakeLists.txt, so each area owns its own build file.
# With TRAMANTA_LOGIC_ONLY set, the windows' folders (ui) are left out.
macro(tramanta_add_subdirs)
  file(GLOB _tramanta_children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT _tramanta_children)
  if(TRAMANTA_LOGIC_ONLY)
    list(REMOVE_ITEM _tramanta_children ui)
  endif()
  foreach(_child IN LISTS _tramanta_children)
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${_child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${_child}/CMakeLists.txt)
      add_subdirectory(${_child})
    endif()
  endforeach()
endmacro()
