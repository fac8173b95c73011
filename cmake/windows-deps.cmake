# What the Windows cross build takes from Debian's own packages, which carry no Windows libraries:
# GoogleTest built from its sources (package googletest) with the cross compiler, and the header-only
# JSON library (package nlohmann-json3-dev) through a folder that holds only its headers, so that no
# other header of the build machine is ever seen by the cross compiler.
set(FOLKRIN_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources for the cross build")
set(FOLKRIN_JSON_INCLUDE /usr/include/nlohmann CACHE PATH "the JSON library's header folder")

set(_deps ${PROJECT_BINARY_DIR}/windows-deps)
if(FOLKRIN_TESTS)
  if(NOT EXISTS ${FOLKRIN_GTEST_SOURCE}/CMakeLists.txt)
    message(FATAL_ERROR "GoogleTest sources not found in ${FOLKRIN_GTEST_SOURCE} (run scripts/bootstrap)")
  endif()
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  add_subdirectory(${FOLKRIN_GTEST_SOURCE} ${_deps}/googletest EXCLUDE_FROM_ALL SYSTEM)
  # find_package(GTest) finds the targets just made.
  file(WRITE ${_deps}/cmake/GTestConfig.cmake "# GoogleTest is built in this build (cmake/windows-deps.cmake).\n")
  set(GTest_DIR ${_deps}/cmake CACHE PATH "" FORCE)
endif()

if(NOT EXISTS ${FOLKRIN_JSON_INCLUDE}/json.hpp)
  message(FATAL_ERROR "the JSON library's headers are not in ${FOLKRIN_JSON_INCLUDE} (run scripts/bootstrap)")
endif()
file(MAKE_DIRECTORY ${_deps}/include)
file(CREATE_LINK ${FOLKRIN_JSON_INCLUDE} ${_deps}/include/nlohmann SYMBOLIC)
file(WRITE ${_deps}/cmake/nlohmann_jsonConfig.cmake "
if(NOT TARGET nlohmann_json::nlohmann_json)
  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
  set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${_deps}/include)
endif()
")
file(WRITE ${_deps}/cmake/nlohmann_jsonConfigVersion.cmake "
set(PACKAGE_VERSION 3)
set(PACKAGE_VERSION_COMPATIBLE TRUE)
")
set(nlohmann_json_DIR ${_deps}/cmake CACHE PATH "" FORCE)
