# What a build for Windows from Debian (the `windows` preset) needs beside the
# toolchain: GoogleTest built from Debian's sources with the same compiler,
# nlohmann-json's headers alone, and wine64 to run the programs it builds.

# Debian's GoogleTest sources (package googletest); the installed libraries
# are built for Linux.
set(VESK_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's sources")
if(VESK_BUILD_TESTS)
  set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(${VESK_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
endif()

# nlohmann-json is headers only: its folder alone is put on the include path
# (through a folder of its own), never the whole of /usr/include, whose
# headers are Linux's.
set(VESK_NLOHMANN_JSON_HEADERS /usr/include/nlohmann CACHE PATH "nlohmann-json's headers")
set(nlohmann_folder ${CMAKE_BINARY_DIR}/nlohmann-json/include)
file(MAKE_DIRECTORY ${nlohmann_folder})
file(CREATE_LINK ${VESK_NLOHMANN_JSON_HEADERS} ${nlohmann_folder}/nlohmann SYMBOLIC)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${nlohmann_folder})
set(nlohmann_json_FOUND TRUE)

# Every program of the build (CTest's tests, a build step that runs one) runs
# under wine64, in a wine prefix of this build's own, so that neither CI nor
# the tests depend on ~/.wine. wineboot makes the prefix once, at configure
# time, as the first start takes a while.
find_program(VESK_WINE64 NAMES wine64 PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH REQUIRED)
set(VESK_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine-prefix)
configure_file(${CMAKE_CURRENT_LIST_DIR}/wine-run.in ${CMAKE_BINARY_DIR}/wine-run
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                WORLD_READ WORLD_EXECUTE @ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run)
if(NOT EXISTS ${VESK_WINE_PREFIX}/system.reg)
  message(STATUS "Making the wine prefix ${VESK_WINE_PREFIX}")
  execute_process(COMMAND ${CMAKE_BINARY_DIR}/wine-run wineboot --init RESULT_VARIABLE wineboot)
  if(NOT wineboot EQUAL 0)
    message(FATAL_ERROR "wineboot could not make the wine prefix (${wineboot})")
  endif()
endif()
