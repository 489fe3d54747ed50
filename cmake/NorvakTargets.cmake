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
  # Every test process gets a settings home of its own (see private-home.sh).
  set_property(TARGET ${name} PROPERTY CROSSCOMPILING_EMULATOR ${CMAKE_SOURCE_DIR}/cmake/private-home.sh)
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

# The platform's own floors, bottom to top: the operating system and the database engine; the
# window library and the maker's base library on the system; the host CAD runtime; the maker's
# CAD kits; the solid base; what builds on it. A stand-in may use its own sub-floor or lower.
set(NORVAK_PLATFORM_SUBFLOORS
  win32 0 catabase 0
  mfc 1 basekit 1
  arx 2
  cadkit 3 contactbase 3
  solidbase 4
  solidbaseui 5 extrakit 5 archkit 5)

# The floor of a file or folder, and for platform/<name>/ its sub-floor ("" elsewhere; an
# unlisted stand-in counts as the top one).
function(_norvak_place_of path floor_out sub_out)
  _norvak_floor_of(${path} floor)
  set(sub "")
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${path})
  if(rel MATCHES "^platform/([^/]+)")
    set(sub 5)
    list(FIND NORVAK_PLATFORM_SUBFLOORS ${CMAKE_MATCH_1} at)
    if(at GREATER -1)
      math(EXPR at "${at} + 1")
      list(GET NORVAK_PLATFORM_SUBFLOORS ${at} sub)
    endif()
  endif()
  set(${floor_out} ${floor} PARENT_SCOPE)
  set(${sub_out} "${sub}" PARENT_SCOPE)
endfunction()

# True when something at (floor, sub) may use something at (used_floor, used_sub).
function(_norvak_may_use floor sub used_floor used_sub out)
  set(ok TRUE)
  if(used_floor GREATER floor)
    set(ok FALSE)
  elseif(used_floor EQUAL floor AND NOT "${sub}" STREQUAL "" AND NOT "${used_sub}" STREQUAL ""
         AND used_sub GREATER sub)
    set(ok FALSE)
  endif()
  set(${out} ${ok} PARENT_SCOPE)
endfunction()

# Checks the floors once every folder is read, on the link lists and on the include lines: a
# lower floor (or platform sub-floor) never links or includes a higher one. An include names a
# header by file name; a name found on several floors counts as the lowest of them.
function(norvak_check_floors)
  get_property(targets GLOBAL PROPERTY NORVAK_LIBRARY_TARGETS)
  set(roots)
  foreach(t IN LISTS targets)
    get_target_property(dir ${t} SOURCE_DIR)
    _norvak_place_of(${dir} floor sub)
    list(APPEND roots ${dir})
    get_property(deps TARGET ${t} PROPERTY NORVAK_DEPENDS)
    foreach(d IN LISTS deps)
      if(NOT TARGET ${d})
        continue()
      endif()
      get_property(registered TARGET ${d} PROPERTY NORVAK_FLOOR SET)
      if(NOT registered)
        continue()
      endif()
      get_target_property(ddir ${d} SOURCE_DIR)
      _norvak_place_of(${ddir} dfloor dsub)
      _norvak_may_use(${floor} "${sub}" ${dfloor} "${dsub}" ok)
      if(NOT ok)
        message(FATAL_ERROR "${t} (floor ${floor} ${sub}) may not depend on ${d} (floor ${dfloor} ${dsub})")
      endif()
    endforeach()
  endforeach()

  # Where each header lies: the lowest place of its name.
  file(GLOB_RECURSE headers ${CMAKE_SOURCE_DIR}/platform/*.h ${CMAKE_SOURCE_DIR}/common/*.h
       ${CMAKE_SOURCE_DIR}/libs/*.h ${CMAKE_SOURCE_DIR}/objects/*.h ${CMAKE_SOURCE_DIR}/ui/*.h)
  foreach(h IN LISTS headers)
    if(h MATCHES "/(tests|fuzz)/")
      continue()
    endif()
    get_filename_component(name ${h} NAME)
    _norvak_place_of(${h} hfloor hsub)
    if(DEFINED _norvak_hfloor_${name})
      _norvak_may_use(${hfloor} "${hsub}" ${_norvak_hfloor_${name}} "${_norvak_hsub_${name}}" lower)
      if(lower)
        continue()
      endif()
    endif()
    set(_norvak_hfloor_${name} ${hfloor})
    set(_norvak_hsub_${name} "${hsub}")
    set(_norvak_hpath_${name} ${h})
  endforeach()

  list(REMOVE_DUPLICATES roots)
  foreach(root IN LISTS roots)
    _norvak_place_of(${root} floor sub)
    file(GLOB_RECURSE files ${root}/*.h ${root}/*.cpp)
    foreach(f IN LISTS files)
      if(f MATCHES "/(tests|fuzz)/")
        continue()
      endif()
      file(STRINGS ${f} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
      foreach(line IN LISTS lines)
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" inc "${line}")
        get_filename_component(name ${inc} NAME)
        if(NOT DEFINED _norvak_hfloor_${name})
          continue()
        endif()
        _norvak_may_use(${floor} "${sub}" ${_norvak_hfloor_${name}} "${_norvak_hsub_${name}}" ok)
        if(NOT ok)
          file(RELATIVE_PATH rel_f ${CMAKE_SOURCE_DIR} ${f})
          file(RELATIVE_PATH rel_h ${CMAKE_SOURCE_DIR} ${_norvak_hpath_${name}})
          message(FATAL_ERROR "${rel_f} (floor ${floor} ${sub}) includes ${rel_h} from a higher floor")
        endif()
      endforeach()
    endforeach()
  endforeach()
endfunction()

# An example session run as a test, as a planner would run it: cadhost loads the modules of
# LOAD in order, runs SCRIPT (relative to the calling folder) in a fresh working folder below
# the build and keeps its log there (session.log). The test fails when cadhost exits non-zero:
# an @expect that does not hold, a module that does not load, a refused command. The log's
# end is printed on failure.
#   add_session_test(example_tubecore SCRIPT tubecore.scr LOAD Tubecore TubecoreExample)
function(add_session_test name)
  cmake_parse_arguments(A "" "SCRIPT" "LOAD" ${ARGN})
  if(NORVAK_FUZZ)
    return()
  endif()
  if(NOT A_SCRIPT)
    message(FATAL_ERROR "add_session_test(${name}): SCRIPT is missing")
  endif()
  get_filename_component(script ${A_SCRIPT} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  if(NOT EXISTS ${script})
    message(FATAL_ERROR "add_session_test(${name}): ${script} does not exist")
  endif()
  set(loads "")
  foreach(m IN LISTS A_LOAD)
    string(APPEND loads " --load ${m}")
  endforeach()
  set(work ${CMAKE_CURRENT_BINARY_DIR}/${name})
  add_test(NAME ${name}
    COMMAND ${CMAKE_COMMAND} -E env XDG_CONFIG_HOME=${NORVAK_TEST_HOME}
            NORVAK_DATA_DIR=${CMAKE_SOURCE_DIR}/data NORVAK_MODULE_DIR=${NORVAK_MODULE_DIR}
            sh -c "rm -rf '${work}' && mkdir -p '${work}' && cd '${work}' && '$<TARGET_FILE:cadhost>'${loads} --script '${script}' --log session.log > stdout.txt 2>&1 || { status=$?; tail -n 40 session.log; echo \"cadhost exited with \$status\"; exit 1; }")
  set_property(GLOBAL APPEND PROPERTY NORVAK_SESSION_SCRIPTS ${script})
endfunction()

# An example that is a program of its own rather than a host session: its run.sh runs as a
# test with the build folder and a fresh output folder, and fails when the script does.
function(add_example_test name folder)
  if(NORVAK_FUZZ)
    return()
  endif()
  set(work ${CMAKE_CURRENT_BINARY_DIR}/${name})
  add_test(NAME ${name}
    COMMAND ${CMAKE_COMMAND} -E env XDG_CONFIG_HOME=${NORVAK_TEST_HOME} NORVAK_DATA_DIR=${CMAKE_SOURCE_DIR}/data
            NORVAK_MODULE_DIR=${NORVAK_MODULE_DIR}
            sh -c "rm -rf '${work}' && bash '${folder}/run.sh' '${CMAKE_BINARY_DIR}' '${work}'")
endfunction()
