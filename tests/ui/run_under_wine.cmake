# Runs one Qt Test executable of the Windows build under Wine, in a Wine prefix
# of its own, and prints its output: Qt Test's own output reaches a file under
# Wine but not a pipe. Wine also leaves QT_* variables out of a Windows
# process's environment, so the platform plugin is given as an argument.
# cmake -DEXE=... -DPREFIX=... -DOUTPUT=... [-DARGS=a;b] -P run_under_wine.cmake
set(ENV{WINEPREFIX} ${PREFIX})
file(MAKE_DIRECTORY ${PREFIX})
# The prefix's server is started apart from the test's output, or ctest would
# wait on it; the first start also makes the prefix.
execute_process(COMMAND wineserver -p INPUT_FILE /dev/null OUTPUT_FILE /dev/null ERROR_FILE /dev/null)
execute_process(COMMAND wine cmd /c exit 0 INPUT_FILE /dev/null OUTPUT_FILE /dev/null ERROR_FILE /dev/null)
execute_process(COMMAND wine reg add "HKCU\\Control Panel\\Desktop" /v LogPixels /t REG_DWORD /d ${DPI} /f
                INPUT_FILE /dev/null OUTPUT_FILE /dev/null ERROR_FILE /dev/null)
file(REMOVE ${OUTPUT})
execute_process(COMMAND wine ${EXE} ${ARGS} -o ${OUTPUT},txt RESULT_VARIABLE status)
if(EXISTS ${OUTPUT})
  file(READ ${OUTPUT} text)
  message("${text}")
endif()
execute_process(COMMAND wineserver -k INPUT_FILE /dev/null OUTPUT_FILE /dev/null ERROR_FILE /dev/null)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${EXE} ended with ${status}")
endif()
