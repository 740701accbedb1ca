# Cross build for 64-bit Windows with Debian's MinGW-w64 (posix threads), its
# tests run through Wine. With SOVEX_QT_MINGW (the folder that
# scripts/setup-qt-mingw.sh prints) the interface and the windowed program
# build too, against that Qt, with the host's moc, rcc and uic.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Without these, Wine fails silently on a missing libstdc++ or winpthread DLL.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

set(CMAKE_CROSSCOMPILING_EMULATOR wine)

list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES SOVEX_QT_MINGW)
if(SOVEX_QT_MINGW)
  if(NOT EXISTS "${SOVEX_QT_MINGW}/lib/cmake/Qt6/Qt6Config.cmake")
    message(FATAL_ERROR "SOVEX_QT_MINGW=${SOVEX_QT_MINGW} holds no Qt 6: run scripts/setup-qt-mingw.sh")
  endif()
  list(PREPEND CMAKE_PREFIX_PATH "${SOVEX_QT_MINGW}/lib/cmake")
  list(PREPEND CMAKE_FIND_ROOT_PATH "${SOVEX_QT_MINGW}")
  set(QT_HOST_PATH /usr)
  set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake)
endif()
