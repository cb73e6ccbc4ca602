# Common flags and the two helpers every folder uses, so that adding a source file
include(GoogleTest)
# never needs a CMake edit.

set(VELLUMIX_WARNINGS -Wall -Wextra)
if("$ENV{CI}" STREQUAL "true")
  list(APPEND VELLUMIX_WARNINGS -Werror)
endif()

if(VELLUMIX_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
  # A program built without the sanitizers (gdk-pixbuf-query-loaders) loads an instrumented
  # plug-in only with the runtime preloaded; its own leaks at exit are not ours.
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libasan.so
    OUTPUT_VARIABLE asan_runtime OUTPUT_STRIP_TRAILING_WHITESPACE)
  set(VELLUMIX_UNINSTRUMENTED_HOST_ENV LD_PRELOAD=${asan_runtime} ASAN_OPTIONS=detect_leaks=0)
endif()

# The fuzz build instruments every library for libFuzzer; only the fuzz targets link the
# fuzzer itself.
if(VELLUMIX_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "VELLUMIX_FUZZ needs clang (CMAKE_CXX_COMPILER=clang++)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
    -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# vellumix_library(<folder> [DEPS targets...]): library target vellumix_<folder> from
# every .cpp of src/<folder>, headers reachable as "<folder>/Name.h".
function(vellumix_library folder)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  set(target vellumix_${folder})
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_compile_options(${target} PRIVATE ${VELLUMIX_WARNINGS})
  target_link_libraries(${target} PUBLIC ${ARG_DEPS})
endfunction()

# vellumix_tests(<folder> [DEPS targets...] [QT | OWN_MAIN]): one test executable per folder
# from every .cpp of tests/<folder>. QT gives it a main that runs on the offscreen platform;
# OWN_MAIN leaves main() to one of the folder's files (an application of its own).
function(vellumix_tests folder)
  cmake_parse_arguments(ARG "QT;OWN_MAIN" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  set(target ${folder}_tests)
  add_executable(${target} ${sources})
  target_compile_options(${target} PRIVATE ${VELLUMIX_WARNINGS})
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_compile_definitions(${target} PRIVATE
    VELLUMIX_TEST_DATA="${CMAKE_SOURCE_DIR}/tests/data")
  if(ARG_QT)
    target_sources(${target} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support/QtTestMain.cpp)
    target_link_libraries(${target} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock)
  elseif(ARG_OWN_MAIN)
    target_link_libraries(${target} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock)
  else()
    target_link_libraries(${target} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  endif()
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()
