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

# While several people add files at once, a CMakeLists.txt may name a file that is not
# written yet; such a target is left out with a warning instead of breaking the whole tree.
# GLIMMER_STRICT_SOURCES (on in CI) turns that into an error.
option(GLIMMER_STRICT_SOURCES "Fail the configure on a missing source file" OFF)
function(glimmer_sources_present name out)
  set(ok TRUE)
  foreach(src IN LISTS ARGN)
    if(NOT IS_ABSOLUTE ${src})
      set(src ${CMAKE_CURRENT_SOURCE_DIR}/${src})
    endif()
    if(NOT EXISTS ${src})
      set(ok FALSE)
      if(GLIMMER_STRICT_SOURCES)
        message(FATAL_ERROR "${name}: missing source ${src}")
      endif()
      message(WARNING "${name} left out: missing source ${src}")
    endif()
  endforeach()
  set(${out} ${ok} PARENT_SCOPE)
endfunction()

# glimmer_library(NAME SOURCES a.cpp ... DEPS other_target ... [UMBRELLA engine|game])
# A static library; headers are included from the repository root ("engine/scene/node.h").
# UMBRELLA (default engine) adds it to that umbrella target.
function(glimmer_library name)
  cmake_parse_arguments(ARG "" "UMBRELLA" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  glimmer_sources_present(${name} ok ${ARG_SOURCES})
  if(NOT ok)
    return()
  endif()
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  target_compile_options(${name} PRIVATE ${GLIMMER_WARNINGS})
  if(NOT ARG_UMBRELLA)
    set(ARG_UMBRELLA engine)
  endif()
  target_link_libraries(${ARG_UMBRELLA} INTERFACE ${name})
endfunction()

# glimmer_test(NAME SOURCES a_test.cpp DEPS lib ...): a GoogleTest binary registered with CTest.
function(glimmer_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;LABELS" ${ARGN})
  glimmer_sources_present(${name} ok ${ARG_SOURCES})
  if(NOT ok)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} glimmer_test_environment GTest::gtest_main)
  target_compile_options(${name} PRIVATE ${GLIMMER_WARNINGS})
  target_compile_definitions(${name} PRIVATE
    GLIMMER_SOURCE_DIR="${CMAKE_SOURCE_DIR}" GLIMMER_BINARY_DIR="${CMAKE_BINARY_DIR}")
  if(ARG_LABELS)
    # Test discovery passes only one label through, so a labelled binary is registered
    # as one test; that keeps `ctest -L slow` / `--label-exclude slow` working.
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES LABELS "unit;${ARG_LABELS}")
  else()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST PROPERTIES LABELS unit)
  endif()
endfunction()

# glimmer_bench(NAME SOURCES a_bench.cpp DEPS lib ...): a Google Benchmark program (not run by CTest).
function(glimmer_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  glimmer_sources_present(${name} ok ${ARG_SOURCES})
  if(NOT ok)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark)
  target_compile_definitions(${name} PRIVATE
    GLIMMER_SOURCE_DIR="${CMAKE_SOURCE_DIR}" GLIMMER_BINARY_DIR="${CMAKE_BINARY_DIR}")
endfunction()

set(GLIMMER_WARNINGS -Wall -Wextra -Wno-unused-parameter)
include(GoogleTest OPTIONAL)
