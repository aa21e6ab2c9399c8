# Small helpers shared by every module's CMakeLists.txt.

# Adds each direct subfolder of DIR that holds a CMakeLists.txt, in name order.
function(glimmer_add_subdirectories dir)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_SOURCE_DIR}/${dir} ${CMAKE_SOURCE_DIR}/${dir}/*)
  list(SORT children)
  foreach(child IN LISTS children)
    if(EXISTS ${CMAKE_SOURCE_DIR}/${dir}/${child}/CMakeLists.txt)
      add_subdirectory(${dir}/${child})
    endif()
  endforeach()
endfunction()

# glimmer_test(NAME SOURCES a_test.cpp DEPS lib ...): a GoogleTest binary registered with CTest.
function(glimmer_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main)
  target_compile_options(${name} PRIVATE ${GLIMMER_WARNINGS})
  target_compile_definitions(${name} PRIVATE
    GLIMMER_SOURCE_DIR="${CMAKE_SOURCE_DIR}" GLIMMER_BINARY_DIR="${CMAKE_BINARY_DIR}")
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST PROPERTIES LABELS "unit;${ARG_LABELS}")
endfunction()

set(GLIMMER_WARNINGS -Wall -Wextra -Wno-unused-parameter)
include(GoogleTest OPTIONAL)
