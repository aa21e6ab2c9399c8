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

# glimmer_fuzzer(NAME SOURCES a_fuzz.cpp DEPS lib ... CORPUS dir ... [DICT file] [SECONDS n]):
# a libFuzzer target (clang, GLIMMER_FUZZ on) and a CTest test "NAME_brief" labelled "fuzz"
# that runs it for GLIMMER_FUZZ_SECONDS (or SECONDS) on a copy of the seed folders.
# The `fuzz` preset instruments the engine libraries too, so coverage guides every reader.
set(GLIMMER_FUZZ_SECONDS 30 CACHE STRING "How long each fuzz target runs in CTest")
function(glimmer_fuzzer name)
  cmake_parse_arguments(ARG "" "DICT;SECONDS" "SOURCES;DEPS;CORPUS" ${ARGN})
  if(NOT GLIMMER_FUZZ OR NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,address)
  target_compile_definitions(${name} PRIVATE GLIMMER_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  set(seconds ${GLIMMER_FUZZ_SECONDS})
  if(ARG_SECONDS AND ARG_SECONDS LESS seconds)
    set(seconds ${ARG_SECONDS})
  endif()
  set(corpus ${CMAKE_CURRENT_BINARY_DIR}/${name}_corpus)
  set(copy "")
  foreach(dir IN LISTS ARG_CORPUS)
    string(APPEND copy " && cp -r '${dir}'/. '${corpus}'/")
  endforeach()
  set(dict "")
  if(ARG_DICT)
    set(dict "-dict='${ARG_DICT}'")
  endif()
  add_test(NAME ${name}_brief
    COMMAND sh -c "rm -rf '${corpus}' && mkdir -p '${corpus}'${copy} && '$<TARGET_FILE:${name}>' ${dict} -max_total_time=${seconds} -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 '${corpus}'")
  set_tests_properties(${name}_brief PROPERTIES LABELS "fuzz")
endfunction()
