# GoogleTest: Debian's prebuilt libraries natively; built from Debian's sources
# (/usr/src/googletest) for the Windows cross build.
if(CMAKE_CROSSCOMPILING)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
  if(NOT TARGET GTest::gtest)
    add_library(GTest::gtest ALIAS gtest)
    add_library(GTest::gtest_main ALIAS gtest_main)
    add_library(GTest::gmock ALIAS gmock)
  endif()
  # Built for the tests alone, so at the tests' level (see tests/CMakeLists.txt).
  foreach(gtest_target gtest gtest_main gmock gmock_main)
    target_compile_options(${gtest_target} PRIVATE $<$<NOT:$<CONFIG:Debug>>:-O1>)
  endforeach()
else()
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()

# Every test runs with its user and system folders inside the build tree, never
# the real ones; each test then makes its own Sandbox on top of this.
set(SOVEX_TEST_ROOT ${CMAKE_BINARY_DIR}/test-sandbox)
foreach(folder home tmp data cache config state local roaming programdata windows)
  file(MAKE_DIRECTORY ${SOVEX_TEST_ROOT}/${folder})
endforeach()
if(CMAKE_CROSSCOMPILING)
  # Wine's own Unix side reads HOME and XDG_DATA_HOME (its Recycle Bin is the
  # Linux user's Trash); the prefix is the Windows side's whole world. Inside
  # it, each test points the Windows variables at its own sandbox.
  set(SOVEX_TEST_ENVIRONMENT
    HOME=${SOVEX_TEST_ROOT}/home
    XDG_DATA_HOME=${SOVEX_TEST_ROOT}/data
    XDG_CACHE_HOME=${SOVEX_TEST_ROOT}/cache
    XDG_CONFIG_HOME=${SOVEX_TEST_ROOT}/config
    WINEPREFIX=${SOVEX_TEST_ROOT}/wineprefix
    WINEDEBUG=-all
  )
else()
  set(SOVEX_TEST_ENVIRONMENT
    HOME=${SOVEX_TEST_ROOT}/home
    TMPDIR=${SOVEX_TEST_ROOT}/tmp
    TMP=${SOVEX_TEST_ROOT}/tmp
    TEMP=${SOVEX_TEST_ROOT}/tmp
    XDG_DATA_HOME=${SOVEX_TEST_ROOT}/data
    XDG_CACHE_HOME=${SOVEX_TEST_ROOT}/cache
    XDG_CONFIG_HOME=${SOVEX_TEST_ROOT}/config
    XDG_STATE_HOME=${SOVEX_TEST_ROOT}/state
    # No test reaches the user's own service manager.
    XDG_RUNTIME_DIR=${SOVEX_TEST_ROOT}/state
    DBUS_SESSION_BUS_ADDRESS=unix:path=${SOVEX_TEST_ROOT}/state/no-bus
    SOVEX_SYSTEMD_RUNTIME=${SOVEX_TEST_ROOT}/no-systemd
    LOCALAPPDATA=${SOVEX_TEST_ROOT}/local
    APPDATA=${SOVEX_TEST_ROOT}/roaming
    PROGRAMDATA=${SOVEX_TEST_ROOT}/programdata
    WINDIR=${SOVEX_TEST_ROOT}/windows
    SystemDrive=${SOVEX_TEST_ROOT}
  )
endif()

# sovex_add_gtest(name sources... LIBS libs...)
# Natively every test case is its own ctest entry; under Wine one entry per
# executable, since every Wine start costs about a second.
function(sovex_add_gtest name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  add_executable(${name} ${ARG_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} sovex_test_support GTest::gtest_main)
  target_precompile_headers(${name} REUSE_FROM sovex_test_support)
  if(CMAKE_CROSSCOMPILING)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${SOVEX_TEST_ENVIRONMENT}" LABELS windows)
  else()
    gtest_discover_tests(${name} PROPERTIES ENVIRONMENT "${SOVEX_TEST_ENVIRONMENT}" DISCOVERY_TIMEOUT 30)
  endif()
endfunction()
