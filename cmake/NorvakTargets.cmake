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

# A target split into packages names one folder of public headers: the only headers a
# consumer gets by depending on it. Packages see it as well.
function(_norvak_public_headers name dir)
  set(abs ${CMAKE_CURRENT_SOURCE_DIR}/${dir})
  target_include_directories(${name} PUBLIC ${abs})
  set_property(TARGET ${name} PROPERTY NORVAK_PUBLIC_HEADERS ${abs})
  set_property(TARGET ${name} PROPERTY NORVAK_SOURCE_ROOT ${CMAKE_CURRENT_SOURCE_DIR})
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
  cmake_parse_arguments(A "STATIC" "OUTPUT_NAME;PUBLIC_HEADERS" "SOURCES;DEPENDS;PRIVATE_DEPENDS;INCLUDE_DIRS" ${ARGN})
  if(A_STATIC)
    add_library(${name} STATIC ${A_SOURCES})
  else()
    add_library(${name} SHARED ${A_SOURCES})
  endif()
  if(A_OUTPUT_NAME)
    set_target_properties(${name} PROPERTIES OUTPUT_NAME ${A_OUTPUT_NAME})
  endif()
  if(A_PUBLIC_HEADERS)
    _norvak_public_headers(${name} ${A_PUBLIC_HEADERS})
  else()
    _norvak_include_dirs(${name} "${A_INCLUDE_DIRS}")
  endif()
  _norvak_link(${name} DEPENDS ${A_DEPENDS} PRIVATE_DEPENDS ${A_PRIVATE_DEPENDS})
  _norvak_register_target(${name})
endfunction()

# A module the host loads by name: a shared library without the "lib" prefix in the
# build's module folder. ENTRY_POINT states that it exports acrxEntryPoint. A module made of
# packages gives PUBLIC_HEADERS (the one folder a consumer gets), only its entry file in
# SOURCES, and declares each package with norvak_package().
function(add_cad_module name)
  cmake_parse_arguments(A "ENTRY_POINT" "PUBLIC_HEADERS" "SOURCES;DEPENDS;PRIVATE_DEPENDS;INCLUDE_DIRS" ${ARGN})
  add_library(${name} SHARED ${A_SOURCES})
  set_target_properties(${name} PROPERTIES PREFIX "" LIBRARY_OUTPUT_DIRECTORY ${NORVAK_MODULE_DIR})
  if(A_PUBLIC_HEADERS)
    _norvak_public_headers(${name} ${A_PUBLIC_HEADERS})
  else()
    _norvak_include_dirs(${name} "${A_INCLUDE_DIRS}")
  endif()
  _norvak_link(${name} DEPENDS ${A_DEPENDS} PRIVATE_DEPENDS ${A_PRIVATE_DEPENDS})
  set_property(TARGET ${name} PROPERTY NORVAK_ENTRY_POINT ${A_ENTRY_POINT})
  _norvak_register_target(${name})
endfunction()

# One package of a module or library made of packages: a sub-folder with an explicit file
# list (relative to the folder) and the packages of the same target it may use. A package
# sees its own folder, the folders of the packages it uses (and what those use), the
# target's public headers and the target's dependencies; its objects go into the target.
#   norvak_package(Tubecore display SOURCES nvkPipeMesh.cpp USES core)
# Packages are declared after the ones they use. An include of a header that lies in
# another package of the target but is not reachable this way fails the configure step.
function(norvak_package target pkg)
  cmake_parse_arguments(P "" "" "SOURCES;USES" ${ARGN})
  if(NOT TARGET ${target})
    message(FATAL_ERROR "norvak_package(${pkg}): ${target} is not declared yet")
  endif()
  get_property(root TARGET ${target} PROPERTY NORVAK_SOURCE_ROOT)
  get_property(public TARGET ${target} PROPERTY NORVAK_PUBLIC_HEADERS)
  if(NOT root)
    message(FATAL_ERROR "norvak_package(${pkg}): ${target} has no PUBLIC_HEADERS folder")
  endif()
  set(dir ${root}/${pkg})
  set(headers ${target}/${pkg})
  string(REPLACE "/" "." headers_target "${target}.${pkg}.headers")
  string(REPLACE "/" "." objects_target "${target}.${pkg}")
  add_library(${headers_target} INTERFACE)
  target_include_directories(${headers_target} INTERFACE ${dir} ${public})
  set(visible ${dir} ${public})
  foreach(used IN LISTS P_USES)
    string(REPLACE "/" "." used_headers "${target}.${used}.headers")
    if(NOT TARGET ${used_headers})
      message(FATAL_ERROR "package ${target}/${pkg} uses ${used}, which is not declared before it")
    endif()
    target_link_libraries(${headers_target} INTERFACE ${used_headers})
    get_property(used_visible TARGET ${used_headers} PROPERTY NORVAK_VISIBLE_DIRS)
    list(APPEND visible ${used_visible})
  endforeach()
  list(REMOVE_DUPLICATES visible)
  set_property(TARGET ${headers_target} PROPERTY NORVAK_VISIBLE_DIRS ${visible})
  set_property(TARGET ${target} APPEND PROPERTY NORVAK_PACKAGE_DIRS ${dir})

  set(sources)
  foreach(f IN LISTS P_SOURCES)
    list(APPEND sources ${dir}/${f})
  endforeach()
  add_library(${objects_target} OBJECT ${sources})
  get_property(deps TARGET ${target} PROPERTY NORVAK_DEPENDS)
  target_link_libraries(${objects_target} PUBLIC ${headers_target} ${deps})
  target_sources(${target} PRIVATE $<TARGET_OBJECTS:${objects_target}>)
  # The entry file and the target's own sources see every package.
  target_include_directories(${target} PRIVATE ${dir})
  _norvak_check_package_includes(${target} ${pkg} "${dir}" "${visible}")
endfunction()

# Reads the include lines of a package's files: a header found in another package of the same
# target that the package did not declare (directly or through what it uses) is refused.
function(_norvak_check_package_includes target pkg dir visible)
  get_property(root TARGET ${target} PROPERTY NORVAK_SOURCE_ROOT)
  file(GLOB_RECURSE pkg_files ${dir}/*.h ${dir}/*.cpp)
  file(GLOB_RECURSE all_headers ${root}/*.h)
  foreach(h IN LISTS all_headers)
    if(NOT h MATCHES "/tests/")
      get_filename_component(h_name ${h} NAME)
      file(RELATIVE_PATH rel ${root} ${h})
      set(_norvak_header_${h_name} ${rel})
    endif()
  endforeach()
  foreach(f IN LISTS pkg_files)
    file(STRINGS ${f} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" inc "${line}")
      if(inc MATCHES "\\.\\./")
        message(FATAL_ERROR "${f}: include \"${inc}\" reaches out of its package by a relative path")
      endif()
      get_filename_component(inc_name ${inc} NAME)
      if(NOT DEFINED _norvak_header_${inc_name})
        continue()
      endif()
      set(found FALSE)
      foreach(v IN LISTS visible)
        if(EXISTS ${v}/${inc})
          set(found TRUE)
          break()
        endif()
      endforeach()
      if(NOT found)
        message(FATAL_ERROR "${f}: package ${pkg} of ${target} includes ${_norvak_header_${inc_name}} of a package it does not use")
      endif()
    endforeach()
  endforeach()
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
  cmake_parse_arguments(A "SANITIZE" "" "SOURCES;DEPENDS;ENVIRONMENT;PACKAGES" ${ARGN})
  if(NORVAK_FUZZ AND NOT A_SANITIZE)
    return()
  endif()
  if(NOT A_SOURCES)
    return()
  endif()
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_DEPENDS} GTest::gtest GTest::gtest_main GTest::gmock)
  # PACKAGES Module/package: the test sees that package's headers (tests of a package).
  foreach(p IN LISTS A_PACKAGES)
    string(REPLACE "/" "." p_headers "${p}.headers")
    target_link_libraries(${name} PRIVATE ${p_headers})
  endforeach()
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
