# Cross build for 64-bit Windows with Debian's MinGW-w64 (g++-mingw-w64-x86-64):
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
#         -DFOLKRIN_WINDOWS_QT=$(scripts/windows-qt)
# FOLKRIN_WINDOWS_QT names the Qt built for Windows by scripts/windows-qt: with it the whole program is
# built, against Qt's DLLs, and every program of the build goes to bin/ with the DLLs it needs beside
# it (cmake/windows-runtime.cmake). Without it only the headless parts are built, linked statically,
# so that they run without the compiler's DLLs. With Wine installed, ctest runs the test programs
# under it.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(_triple x86_64-w64-mingw32)

# The "posix" flavour of the compiler: its C++ library has std::thread and std::mutex (through the
# compiler's own thread library, linked in statically); the code itself calls only Windows.
find_program(CMAKE_CXX_COMPILER NAMES ${_triple}-g++-posix ${_triple}-g++ REQUIRED)
find_program(CMAKE_C_COMPILER NAMES ${_triple}-gcc-posix ${_triple}-gcc REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${_triple}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${_triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(FOLKRIN_WINDOWS_QT "" CACHE PATH "Qt for Windows (scripts/windows-qt prints it)")
if(FOLKRIN_WINDOWS_QT)
  # Qt's DLLs use the compiler's runtime DLLs; the programs use the same ones, shipped beside them.
  list(APPEND CMAKE_FIND_ROOT_PATH ${FOLKRIN_WINDOWS_QT})
  list(APPEND CMAKE_PREFIX_PATH ${FOLKRIN_WINDOWS_QT})
  # Qt's tools (moc, rcc, uic) are the build machine's own, of the same version.
  file(GLOB _folkrin_host_qt LIST_DIRECTORIES true /usr/lib/*/cmake/Qt6CoreTools)
  if(NOT _folkrin_host_qt)
    message(FATAL_ERROR "Qt's tools for the build machine are missing (qt6-base-dev-tools: run scripts/bootstrap)")
  endif()
  list(GET _folkrin_host_qt 0 _folkrin_host_qt)
  get_filename_component(_folkrin_host_qt ${_folkrin_host_qt} DIRECTORY)
  set(QT_HOST_PATH /usr CACHE PATH "")
  set(QT_HOST_PATH_CMAKE_DIR ${_folkrin_host_qt} CACHE PATH "")
else()
  set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
endif()

# Test programs run under Wine's 64-bit loader, where it is installed.
find_program(FOLKRIN_WINE NAMES wine64 PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(FOLKRIN_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${FOLKRIN_WINE})
endif()
