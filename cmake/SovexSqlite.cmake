# SQLite under one target name, SQLite::SQLite3, in both builds: natively
# Debian's libsqlite3-dev; for Windows, compiled here from the one-file source
# that scripts/setup-sqlite-mingw.sh makes from Debian's source package of the
# same version (SOVEX_SQLITE_MINGW, the folder it prints; found by running the
# script when not given, so that any Windows configure gets it).
if(NOT CMAKE_CROSSCOMPILING)
  # GLOBAL: the benchmarks, built beside the project, link it too.
  find_package(SQLite3 REQUIRED GLOBAL)
  return()
endif()

set(SOVEX_SQLITE_MINGW "" CACHE PATH "SQLite's amalgamation for the Windows build (scripts/setup-sqlite-mingw.sh)")
if(NOT SOVEX_SQLITE_MINGW)
  message(STATUS "SQLite for MinGW: running scripts/setup-sqlite-mingw.sh")
  execute_process(COMMAND ${PROJECT_SOURCE_DIR}/scripts/setup-sqlite-mingw.sh
                  OUTPUT_VARIABLE sqlite_folder OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE sqlite_result)
  if(NOT sqlite_result EQUAL 0)
    message(FATAL_ERROR "scripts/setup-sqlite-mingw.sh failed; run it alone to see why, then\n"
                        "  cmake --preset mingw -DSOVEX_SQLITE_MINGW=$(scripts/setup-sqlite-mingw.sh)")
  endif()
  set(SOVEX_SQLITE_MINGW "${sqlite_folder}" CACHE PATH "" FORCE)
endif()
if(NOT EXISTS "${SOVEX_SQLITE_MINGW}/sqlite3.c" OR NOT EXISTS "${SOVEX_SQLITE_MINGW}/sqlite3.h")
  message(FATAL_ERROR "SOVEX_SQLITE_MINGW=${SOVEX_SQLITE_MINGW} holds no sqlite3.c and sqlite3.h: "
                      "run scripts/setup-sqlite-mingw.sh")
endif()
file(STRINGS "${SOVEX_SQLITE_MINGW}/sqlite3.h" sqlite_version_line REGEX "^#define SQLITE_VERSION +\"")
string(REGEX REPLACE ".*\"(.*)\".*" "\\1" sqlite_version "${sqlite_version_line}")
message(STATUS "SQLite for MinGW: ${sqlite_version} from ${SOVEX_SQLITE_MINGW}")

enable_language(C)
add_library(sovex_sqlite STATIC ${SOVEX_SQLITE_MINGW}/sqlite3.c)
target_include_directories(sovex_sqlite SYSTEM PUBLIC ${SOVEX_SQLITE_MINGW})
# Third-party code: its own options, none of the project's warnings (nor
# -Werror), optimised whatever the build type, as SQLite's own builds are.
target_compile_definitions(sovex_sqlite PRIVATE
  SQLITE_THREADSAFE=1 SQLITE_OMIT_LOAD_EXTENSION SQLITE_DEFAULT_FOREIGN_KEYS=0
  SQLITE_DEFAULT_MEMSTATUS=0 SQLITE_OMIT_DEPRECATED)
target_compile_options(sovex_sqlite PRIVATE -O2 -w)
set_target_properties(sovex_sqlite PROPERTIES C_STANDARD 99 C_EXTENSIONS ON)
add_library(SQLite::SQLite3 ALIAS sovex_sqlite)
