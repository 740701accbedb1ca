# What sovex.exe needs beside it to start on a Windows that has neither Qt nor
# MinGW: Qt's DLLs, the Windows platform plugin, the Windows style, the icon
# image format, the MinGW runtime DLLs (stripped) and Qt's own translations for
# the five languages. Everything is staged into the build's bin folder, where
# the program and the interface tests run under Wine, and installed from there:
# `cmake --install BUILD --prefix DIR --strip` is the deploy step, and DIR then
# holds the whole program (the installer packs exactly that folder).
# What only the tests use (Qt Test, the offscreen and minimal platform
# plugins) is staged by its own target and never installed.

find_package(Qt6 6.4 REQUIRED COMPONENTS Core Gui Widgets)
set(SOVEX_LANGUAGE_CODES it en es de fr)

# Runtime DLL -> where MinGW keeps it.
set(sovex_runtime_dlls)
foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                  OUTPUT_VARIABLE found OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT IS_ABSOLUTE "${found}" OR NOT EXISTS "${found}")
    message(FATAL_ERROR "The MinGW runtime ${dll} is missing (package g++-mingw-w64-x86-64-posix)")
  endif()
  get_filename_component(found ${found} REALPATH)
  list(APPEND sovex_runtime_dlls ${found})
endforeach()

find_program(SOVEX_MINGW_STRIP x86_64-w64-mingw32-strip REQUIRED)

# Qt's translations are the same files on every platform: the host's serve.
find_path(SOVEX_QT_TRANSLATIONS qtbase_it.qm PATHS /usr/share/qt6/translations NO_CMAKE_FIND_ROOT_PATH)
if(NOT SOVEX_QT_TRANSLATIONS)
  message(FATAL_ERROR "Qt's translations are missing (package qt6-translations-l10n)")
endif()

function(sovex_imported_file target out)
  foreach(property IMPORTED_LOCATION_RELEASE IMPORTED_LOCATION IMPORTED_LOCATION_RELWITHDEBINFO)
    get_target_property(location ${target} ${property})
    if(location)
      set(${out} ${location} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  message(FATAL_ERROR "No file for ${target} in the Qt for MinGW")
endfunction()

# Folder beside the program -> files; the same lists stage and install.
sovex_imported_file(Qt6::Core qt_core)
sovex_imported_file(Qt6::Gui qt_gui)
sovex_imported_file(Qt6::Widgets qt_widgets)
sovex_imported_file(Qt6::QWindowsIntegrationPlugin qt_windows_platform)
sovex_imported_file(Qt6::QWindowsVistaStylePlugin qt_vista_style)
sovex_imported_file(Qt6::QICOPlugin qt_ico)
set(sovex_program_files ${qt_core} ${qt_gui} ${qt_widgets})
set(sovex_program_platforms ${qt_windows_platform})
set(sovex_program_styles ${qt_vista_style})
set(sovex_program_imageformats ${qt_ico})
set(sovex_program_translations)
foreach(code ${SOVEX_LANGUAGE_CODES})
  list(APPEND sovex_program_translations ${SOVEX_QT_TRANSLATIONS}/qtbase_${code}.qm)
endforeach()

set(sovex_staged_program)
set(sovex_staged_test)
set(bin ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})

# Stages one file into bin (stripped with STRIP); with SHIP, the deploy
# installs the staged copy too.
function(sovex_stage_copy source subfolder strip ship out_list)
  get_filename_component(name ${source} NAME)
  if(subfolder)
    set(copy ${bin}/${subfolder}/${name})
  else()
    set(copy ${bin}/${name})
    set(subfolder .)
  endif()
  if(ship)
    install(FILES ${copy} DESTINATION ${subfolder})
  endif()
  if(strip)
    set(command ${SOVEX_MINGW_STRIP} --strip-unneeded -o ${copy} ${source})
  else()
    set(command ${CMAKE_COMMAND} -E copy ${source} ${copy})
  endif()
  get_filename_component(copy_folder ${copy} DIRECTORY)
  add_custom_command(OUTPUT ${copy}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${copy_folder}
    COMMAND ${command}
    DEPENDS ${source}
    VERBATIM)
  set(${out_list} ${${out_list}} ${copy} PARENT_SCOPE)
endfunction()

foreach(file ${sovex_program_files})
  sovex_stage_copy(${file} "" OFF ON sovex_staged_program)
endforeach()
foreach(file ${sovex_runtime_dlls})
  sovex_stage_copy(${file} "" ON ON sovex_staged_program)
endforeach()
foreach(folder platforms styles imageformats translations)
  foreach(file ${sovex_program_${folder}})
    sovex_stage_copy(${file} ${folder} OFF ON sovex_staged_program)
  endforeach()
endforeach()

sovex_imported_file(Qt6::QOffscreenIntegrationPlugin qt_offscreen)
sovex_imported_file(Qt6::QMinimalIntegrationPlugin qt_minimal)
get_filename_component(qt_bin ${qt_core} DIRECTORY)
sovex_stage_copy(${qt_bin}/Qt6Test.dll "" OFF OFF sovex_staged_test)
sovex_stage_copy(${qt_offscreen} platforms OFF OFF sovex_staged_test)
sovex_stage_copy(${qt_minimal} platforms OFF OFF sovex_staged_test)

add_custom_target(sovex_windows_program_files DEPENDS ${sovex_staged_program})
add_custom_target(sovex_windows_test_files DEPENDS ${sovex_staged_test})
add_dependencies(sovex sovex_windows_program_files)

# The deploy: the program, its companion, the windowless program automatic
# cleaning starts, and the staged files, nothing else.
install(TARGETS sovex-cli sovex-auto RUNTIME DESTINATION .)

# `deploy`: the whole program in BUILD/deploy, made afresh so that it holds
# only what the install rules put there. `installer`: Sovex-Setup-VERSION.exe
# in the build folder, made from that folder with NSIS.
set(SOVEX_DEPLOY_DIR ${CMAKE_BINARY_DIR}/deploy)
set(SOVEX_INSTALLER ${CMAKE_BINARY_DIR}/Sovex-Setup-${PROJECT_VERSION}.exe)
add_custom_target(deploy
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${SOVEX_DEPLOY_DIR}
  COMMAND ${CMAKE_COMMAND} --install ${CMAKE_BINARY_DIR} --prefix ${SOVEX_DEPLOY_DIR} --strip
  COMMENT "Deploying the Windows program to ${SOVEX_DEPLOY_DIR}"
  VERBATIM)
add_dependencies(deploy sovex sovex-cli sovex-auto sovex_windows_program_files)
add_custom_target(installer
  COMMAND ${PROJECT_SOURCE_DIR}/installer/make-installer.sh ${SOVEX_DEPLOY_DIR} ${PROJECT_VERSION} ${SOVEX_INSTALLER}
  COMMENT "Making ${SOVEX_INSTALLER}"
  VERBATIM)
add_dependencies(installer deploy)
