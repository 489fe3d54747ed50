# One function per kind of target. Nothing else in the tree calls add_library or
# add_executable, so floors, output folders and test set-up stay in one place.
include_guard(GLOBAL)
include(GoogleTest)

set(NORVAK_TEST_HOME ${CMAKE_BINARY_DIR}/testhome)
file(MAKE_DIRECTORY ${NORVAK_TEST_HOME})

# Floors, bottom to top. A target may depend only on its own floor or lower ones.
function(_norvak_floor_of dir out)
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${dir})
  if(rel MATCHES "^platform/")
    set(${out} 0 PARENT_SCOPE)
  elseif(rel MATCHES "^common/")
    set(${out} 1 PARENT_SCOPE)
  elseif(rel MATCHES "^libs/")
    set(${out} 2 PARENT_SCOPE)
  elseif(rel MATCHES "^objects/")
    set(${out} 3 PARENT_SCOPE)
  elseif(rel MATCHES "^ui/")
    set(${out} 4 PARENT_SCOPE)
  else()
    set(${out} 5 PARENT_SCOPE)
  endif()
endfunction()

# Every library target records its floor; dependencies are checked once all folders are read.
function(_norvak_register_target name)
  _norvak_floor_of(${CMAKE_CURRENT_SOURCE_DIR} floor)
  set_property(TARGET ${name} PROPERTY NORVAK_FLOOR ${floor})
  set_property(GLOBAL APPEND PROPERTY NORVAK_LIBRARY_TARGETS ${name})
endfunction()

function(_norvak_link name)
  cmake_parse_arguments(L "" "" "DEPENDS;PRIVATE_DEPENDS" ${ARGN})
  if(L_DEPENDS)
    target_link_libraries(${name} PUBLIC ${L_DEPENDS})
  endif()
  if(L_PRIVATE_DEPENDS)
    target_link_libraries(${name} PRIVATE ${L_PRIVATE_DEPENDS})
  endif()
  set_property(TARGET ${name} PROPERTY NORVAK_DEPENDS ${L_DEPENDS} ${L_PRIVATE_DEPENDS})
endfunction()

# The folders whose headers callers use (the target's folder when none are given).
function(_norvak_include_dirs name dirs)
  if(dirs)
    foreach(d IN LISTS dirs)
      target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/${d})
    endforeach()
  else()
    target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
endfunction()

# A stand-in for a platform library. Shared, so that the host and every module it loads
# see one runtime (one class dictionary, one working database, one settings store).
# INCLUDE_DIRS lists the folders (relative to the target's folder) whose headers callers use.
function(add_platform_library name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPENDS;PRIVATE_DEPENDS;INCLUDE_DIRS" ${ARGN})
  add_library(${name} SHARED ${A_SOURCES})
  _norvak_include_dirs(${name} "${A_INCLUDE_DIRS}")
  _norvak_link(${name} DEPENDS ${A_DEPENDS} PRIVATE_DEPENDS ${A_PRIVATE_DEPENDS})
  _norvak_register_target(${name})
endfunction()

# A library of the system (libs/, common/): shared unless STATIC is given.
function(add_system_library name)
  cmake_parse_arguments(A "STATIC" "OUTPUT_NAME" "SOURCES;DEPENDS;PRIVATE_DEPENDS;INCLUDE_DIRS" ${ARGN})
  if(A_STATIC)
    add_library(${name} STATIC ${A_SOURCES})
  else()
    add_library(${name} SHARED ${A_SOURCES})
  endif()
  if(A_OUTPUT_NAME)
    set_target_properties(${name} PROPERTIES OUTPUT_NAME ${A_OUTPUT_NAME})
  endif()
  _norvak_include_dirs(${name} "${A_INCLUDE_DIRS}")
  _norvak_link(${name} DEPENDS ${A_DEPENDS} PRIVATE_DEPENDS ${A_PRIVATE_DEPENDS})
  _norvak_register_target(${name})
endfunction()

# A module the host loads by name: a shared library without the "lib" prefix in the
# build's module folder. ENTRY_POINT states that it exports acrxEntryPoint.
function(add_cad_module name)
  cmake_parse_arguments(A "ENTRY_POINT" "" "SOURCES;DEPENDS;PRIVATE_DEPENDS;INCLUDE_DIRS" ${ARGN})
  add_library(${name} SHARED ${A_SOURCES})
  set_target_properties(${name} PROPERTIES PREFIX "" LIBRARY_OUTPUT_DIRECTORY ${NORVAK_MODULE_DIR})
  _norvak_include_dirs(${name} "${A_INCLUDE_DIRS}")
  _norvak_link(${name} DEPENDS ${A_DEPENDS} PRIVATE_DEPENDS ${A_PRIVATE_DEPENDS})
  set_property(TARGET ${name} PROPERTY NORVAK_ENTRY_POINT ${A_ENTRY_POINT})
  _norvak_register_target(${name})
endfunction()

# A program (host/, apps/, examples/).
function(add_norvak_program name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPENDS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  if(A_DEPENDS)
    target_link_libraries(${name} PRIVATE ${A_DEPENDS})
  endif()
endfunction()

# One GoogleTest executable per tests/ folder, each test registered with CTest.
# SANITIZE marks the readers' tests, which are also built in the sanitizer build.
function(add_unit_test name)
  cmake_parse_arguments(A "SANITIZE" "" "SOURCES;DEPENDS;ENVIRONMENT" ${ARGN})
  if(NORVAK_FUZZ AND NOT A_SANITIZE)
    return()
  endif()
  if(NOT A_SOURCES)
    return()
  endif()
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_DEPENDS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name} PRIVATE
    NORVAK_TEST_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}/tests"
    NORVAK_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    NORVAK_BINARY_DIR="${CMAKE_BINARY_DIR}"
    NORVAK_MODULE_DIR="${NORVAK_MODULE_DIR}")
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES ENVIRONMENT "XDG_CONFIG_HOME=${NORVAK_TEST_HOME};NORVAK_DATA_DIR=${CMAKE_SOURCE_DIR}/data;NORVAK_MODULE_DIR=${NORVAK_MODULE_DIR};${A_ENVIRONMENT}")
endfunction()

# A Google Benchmark program in bench/.
function(add_bench name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPENDS" ${ARGN})
  if(NORVAK_FUZZ)
    return()
  endif()
  find_package(benchmark REQUIRED)
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_DEPENDS} benchmark::benchmark)
endfunction()

# A libFuzzer target, built only in the sanitizer build (clang). CTest runs it for a
# short bounded time over its seed corpus.
function(add_fuzz_target name)
  cmake_parse_arguments(A "" "CORPUS;SECONDS" "SOURCES;DEPENDS" ${ARGN})
  if(NOT NORVAK_FUZZ)
    return()
  endif()
  if(NOT A_SECONDS)
    set(A_SECONDS 20)
  endif()
  add_executable(${name} ${A_SOURCES})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${A_DEPENDS})
  set(work ${CMAKE_CURRENT_BINARY_DIR}/${name}_corpus)
  add_test(NAME ${name}
    COMMAND ${CMAKE_COMMAND} -E env XDG_CONFIG_HOME=${NORVAK_TEST_HOME}
            sh -c "rm -rf '${work}' && mkdir -p '${work}' && cp -r '${CMAKE_CURRENT_SOURCE_DIR}/${A_CORPUS}/.' '${work}/' && exec '$<TARGET_FILE:${name}>' -max_total_time=${A_SECONDS} -rss_limit_mb=2048 -timeout=10 '${work}'")
endfunction()

# Checks the floors once every folder is read: a lower floor never links a higher one.
function(norvak_check_floors)
  get_property(targets GLOBAL PROPERTY NORVAK_LIBRARY_TARGETS)
  foreach(t IN LISTS targets)
    get_property(floor TARGET ${t} PROPERTY NORVAK_FLOOR)
    get_property(deps TARGET ${t} PROPERTY NORVAK_DEPENDS)
    foreach(d IN LISTS deps)
      if(TARGET ${d})
        get_property(dfloor TARGET ${d} PROPERTY NORVAK_FLOOR)
        if(NOT "${dfloor}" STREQUAL "" AND dfloor GREATER floor)
          message(FATAL_ERROR "${t} (floor ${floor}) may not depend on ${d} (floor ${dfloor})")
        endif()
      endif()
    endforeach()
  endforeach()
endfunction()
