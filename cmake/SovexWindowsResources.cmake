# sovex_windows_resources(TARGET DESCRIPTION): the icon, the version
# resource (product, version, company, description) and the application
# manifest (as invoker, per-monitor DPI aware, long paths, Windows 10/11,
# common controls 6) of one of Sovex's executables.
function(sovex_windows_resources target description)
  set(SOVEX_ICON_FILE ${PROJECT_SOURCE_DIR}/resources/favicon.ico)
  set(SOVEX_MANIFEST_FILE ${PROJECT_SOURCE_DIR}/src/app/sovex.exe.manifest)
  set(SOVEX_FILE_DESCRIPTION "${description}")
  set(SOVEX_EXE_NAME ${target})
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
  configure_file(${PROJECT_SOURCE_DIR}/src/app/sovex.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
  # windres does not see the manifest and the icon as dependencies of the .rc.
  set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS "${SOVEX_ICON_FILE};${SOVEX_MANIFEST_FILE}")
endfunction()
