# Where the build puts things:
#   ${ORV_PROGRAM_DIR}  the system's program directory: every deliverable, under its own file name
#   ${ORV_LIB_DIR}      the platform layer's shared libraries
#   ${ORV_BIN_DIR}      host programs (orvanta) and build tools
#   ${ORV_TEST_MODULE_DIR}  modules that only tests load (fake drivers and modules, test
#                       programs and libraries): never part of an installation
set(ORV_PROGRAM_DIR ${CMAKE_BINARY_DIR}/orv)
set(ORV_TEST_MODULE_DIR ${CMAKE_BINARY_DIR}/tests/orv)
set(ORV_LIB_DIR ${CMAKE_BINARY_DIR}/lib)
set(ORV_BIN_DIR ${CMAKE_BINARY_DIR}/bin)

add_library(orv_warnings INTERFACE)
target_compile_options(orv_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wcast-align -Woverloaded-virtual
  -Wimplicit-fallthrough -Wformat=2 -Werror
  # Unloading a library must really unload it; GNU unique symbols would pin it in memory.
  $<$<CXX_COMPILER_ID:GNU>:-fno-gnu-unique>)
target_include_directories(orv_warnings INTERFACE ${CMAKE_SOURCE_DIR})

# The fuzz build instruments every library for coverage and checks it with the sanitizers, so
# that a target reaches the code below its parser too. The ASan runtime is shared, because the
# system's modules are shared objects linked with --no-undefined.
if(ORV_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "ORV_FUZZ needs clang: configure with -DCMAKE_CXX_COMPILER=clang++")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined -g)
  add_link_options(-fsanitize=address,undefined -shared-libasan)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libclang_rt.asan-x86_64.so
                  OUTPUT_VARIABLE ORV_ASAN_RUNTIME OUTPUT_STRIP_TRAILING_WHITESPACE)
  get_filename_component(ORV_ASAN_RUNTIME_DIR ${ORV_ASAN_RUNTIME} DIRECTORY)
  set(CMAKE_BUILD_RPATH ${ORV_ASAN_RUNTIME_DIR})
  set(ORV_FUZZ_MANIFEST ${CMAKE_BINARY_DIR}/fuzz/targets.txt)
  file(WRITE ${ORV_FUZZ_MANIFEST} "")
  add_custom_target(fuzz_targets)
endif()

# orv_fuzz_target(name SOURCES... LIBS... SEEDS dir): a libFuzzer target, built by the fuzz build
# only and listed with its seed corpus for scripts/test --fuzz.
function(orv_fuzz_target name)
  if(NOT ORV_FUZZ)
    return()
  endif()
  cmake_parse_arguments(F "" "SEEDS" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${F_SOURCES})
  target_link_libraries(${name} PRIVATE orv_warnings ${F_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set_target_properties(${name} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz
    BUILD_RPATH "${ORV_LIB_DIR};${ORV_PROGRAM_DIR};${ORV_ASAN_RUNTIME_DIR}")
  add_dependencies(fuzz_targets ${name})
  file(APPEND ${ORV_FUZZ_MANIFEST} "${name} ${F_SEEDS}\n")
endfunction()

if(ORV_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# orv_platform_library(name SOURCES...): one library of the platform layer.
function(orv_platform_library name)
  add_library(${name} SHARED ${ARGN})
  target_link_libraries(${name} PRIVATE orv_warnings)
  set_target_properties(${name} PROPERTIES
    LIBRARY_OUTPUT_DIRECTORY ${ORV_LIB_DIR}
    BUILD_RPATH "${ORV_LIB_DIR}")
endfunction()

# orv_module(target FILE <file name> SOURCES...): one deliverable of the system, a loadable module
# whose file carries the deliverable's own name (ORVCFG.DLL, QXTV.DLL, ORVSHELL.EXE).
function(orv_module target)
  cmake_parse_arguments(M "" "FILE" "SOURCES" ${ARGN})
  add_library(${target} SHARED ${M_SOURCES})
  target_link_libraries(${target} PRIVATE orv_warnings kernel)
  set_target_properties(${target} PROPERTIES
    PREFIX "" SUFFIX "" OUTPUT_NAME ${M_FILE}
    NO_SONAME OFF
    LIBRARY_OUTPUT_DIRECTORY ${ORV_PROGRAM_DIR}
    BUILD_RPATH "$ORIGIN;${ORV_LIB_DIR}")
  target_link_options(${target} PRIVATE -Wl,-soname,${M_FILE} -Wl,--no-undefined)
endfunction()

# orv_test_module(target FILE <file name> SOURCES...): a module for tests, made like a
# deliverable but put in the tests' own folder, where TempHome::InstallModule finds it.
function(orv_test_module target)
  orv_module(${target} ${ARGN})
  # A build folder from before test modules had their own folder may still hold one among the
  # deliverables, where scripts/run would install it.
  cmake_parse_arguments(M "" "FILE" "" ${ARGN})
  file(REMOVE ${ORV_PROGRAM_DIR}/${M_FILE})
  set_target_properties(${target} PROPERTIES
    LIBRARY_OUTPUT_DIRECTORY ${ORV_TEST_MODULE_DIR}
    BUILD_RPATH "$ORIGIN;${ORV_LIB_DIR};${ORV_PROGRAM_DIR}")
endfunction()

# orv_test(name SOURCES... LIBS...): a GoogleTest suite, registered with CTest.
function(orv_test name)
  cmake_parse_arguments(T "SERIAL" "" "SOURCES;LIBS;DEPENDS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE orv_warnings GTest::gtest GTest::gtest_main ${T_LIBS})
  set_target_properties(${name} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests
    BUILD_RPATH "${ORV_LIB_DIR};${ORV_PROGRAM_DIR};${ORV_TEST_MODULE_DIR}")
  target_compile_definitions(${name} PRIVATE
    ORV_PROGRAM_DIR="${ORV_PROGRAM_DIR}" ORV_TEST_MODULE_DIR="${ORV_TEST_MODULE_DIR}"
    ORV_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  if(T_DEPENDS)
    add_dependencies(${name} ${T_DEPENDS})
  endif()
  include(GoogleTest)
  # SERIAL: suites that measure real time against an outside server run alone.
  set(serial FALSE)
  if(T_SERIAL)
    set(serial TRUE)
  endif()
  gtest_discover_tests(${name} TEST_PREFIX "${name}." DISCOVERY_TIMEOUT 60
                       PROPERTIES TIMEOUT 300 RUN_SERIAL ${serial})
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/Resources.cmake)

# Adds every immediate subfolder of the current source folder that holds a CMakeLists.txt, in name
# order, so that components living side by side need no shared list.
function(orv_add_subdirectories)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child ${children})
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()
