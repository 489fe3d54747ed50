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
  _norvak_library_batches(${name})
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
  _norvak_library_batches(${name})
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
  _norvak_library_batches(${name})
  if(A_PUBLIC_HEADERS)
    _norvak_public_headers(${name} ${A_PUBLIC_HEADERS})
  else()
    _norvak_include_dirs(${name} "${A_INCLUDE_DIRS}")
  endif()
  _norvak_link(${name} DEPENDS ${A_DEPENDS} PRIVATE_DEPENDS ${A_PRIVATE_DEPENDS})
  set_property(TARGET ${name} PROPERTY NORVAK_ENTRY_POINT ${A_ENTRY_POINT})
  _norvak_register_target(${name})
endfunction()

# One package of a module or library made of packages: a sub-folder of the target's folder.
#
#   norvak_package(<target> <folder>
#     SOURCES <file.cpp ...>      every .cpp of the folder (tests/ and sub-packages aside),
#                                 relative to the folder
#     USES <package ...>          the packages of the same target whose headers it includes
#     DEPENDS <library ...>)      libraries beyond the target's own DEPENDS it needs
#
#   norvak_package(Tubecore display SOURCES nvkPipeMesh.cpp USES core)
#
# Declare a package after the packages it uses: packages form layers, so their includes can
# never go round in a circle. The package compiles with its own folder, the target's public
# headers, the folders of what it uses (and of what those use, as their headers include their
# own uses) and the target's and its own DEPENDS; its objects go into the target.
# Once the folder is read, the configure step fails when
#   - a file of a package includes a header of another package it does not name in USES
#     (naming it is needed even when a used package already uses it),
#   - a header in the public folder includes a header of a package,
#   - a package includes a header of module/ (the entry's own folder),
#   - a .cpp below the target's folder belongs to no package and is not among the target's
#     SOURCES, or a listed file does not exist.
#   - a package names a package in USES that none of its files includes a header of,
#   - a header of a package names a class or struct (forward declarations included) defined in
#     a package it does not use, directly or through its uses (norvak_report_package_shape
#     makes this a warning for a target still being reshaped),
#   - the package table of the target's README (a table headed "| package |") does not list
#     every package once with exactly its USES.
function(norvak_package target pkg)
  cmake_parse_arguments(P "" "" "SOURCES;USES;DEPENDS" ${ARGN})
  if(NOT TARGET ${target})
    message(FATAL_ERROR "norvak_package(${pkg}): ${target} is not declared yet")
  endif()
  if(P_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "norvak_package(${target} ${pkg}): unknown arguments ${P_UNPARSED_ARGUMENTS}")
  endif()
  get_property(root TARGET ${target} PROPERTY NORVAK_SOURCE_ROOT)
  get_property(public TARGET ${target} PROPERTY NORVAK_PUBLIC_HEADERS)
  if(NOT root)
    message(FATAL_ERROR "norvak_package(${pkg}): ${target} has no PUBLIC_HEADERS folder")
  endif()
  set(dir ${root}/${pkg})
  if(NOT IS_DIRECTORY ${dir})
    message(FATAL_ERROR "norvak_package(${target} ${pkg}): ${dir} is no folder")
  endif()
  string(REPLACE "/" "." headers_target "${target}.${pkg}.headers")
  string(REPLACE "/" "." objects_target "${target}.${pkg}")
  add_library(${headers_target} INTERFACE)
  target_include_directories(${headers_target} INTERFACE ${dir} ${public})
  foreach(used IN LISTS P_USES)
    string(REPLACE "/" "." used_headers "${target}.${used}.headers")
    if(NOT TARGET ${used_headers})
      message(FATAL_ERROR "package ${target}/${pkg} uses ${used}, which is not declared before it")
    endif()
    target_link_libraries(${headers_target} INTERFACE ${used_headers})
  endforeach()
  set_property(TARGET ${target} APPEND PROPERTY NORVAK_PACKAGES ${pkg})
  set_property(TARGET ${target} PROPERTY NORVAK_PACKAGE_USES_${pkg} ${P_USES})

  set(sources)
  foreach(f IN LISTS P_SOURCES)
    if(NOT EXISTS ${dir}/${f})
      message(FATAL_ERROR "norvak_package(${target} ${pkg}): ${pkg}/${f} does not exist")
    endif()
    list(APPEND sources ${dir}/${f})
  endforeach()
  set_property(TARGET ${target} APPEND PROPERTY NORVAK_PACKAGE_SOURCES ${sources})
  add_library(${objects_target} OBJECT ${sources})
  _norvak_library_batches(${objects_target})
  get_property(deps TARGET ${target} PROPERTY NORVAK_DEPENDS)
  target_link_libraries(${objects_target} PUBLIC ${headers_target} ${deps} ${P_DEPENDS})
  target_sources(${target} PRIVATE $<TARGET_OBJECTS:${objects_target}>)
  if(P_DEPENDS)
    # Users of the package's headers compile against these libraries too.
    target_link_libraries(${headers_target} INTERFACE ${P_DEPENDS})
    target_link_libraries(${target} PRIVATE ${P_DEPENDS})
    set_property(TARGET ${target} APPEND PROPERTY NORVAK_DEPENDS ${P_DEPENDS})
  endif()
  # The entry file and the target's own sources see every package.
  target_include_directories(${target} PRIVATE ${dir})

  # The include check runs once, when the folder that declares the target is read to its end.
  get_property(deferred TARGET ${target} PROPERTY NORVAK_PACKAGE_CHECK_DEFERRED)
  if(NOT deferred)
    set_property(TARGET ${target} PROPERTY NORVAK_PACKAGE_CHECK_DEFERRED TRUE)
    cmake_language(EVAL CODE "cmake_language(DEFER CALL norvak_check_packages [[${target}]])")
  endif()
endfunction()

# The package a file or header belongs to: the deepest declared package folder holding it
# ("" for none). `packages` is the target's package list, `root` its folder.
function(_norvak_package_of path root packages out)
  set(best "")
  set(best_len 0)
  foreach(p IN LISTS packages)
    string(LENGTH "${root}/${p}/" len)
    string(SUBSTRING "${path}" 0 ${len} head)
    if(head STREQUAL "${root}/${p}/" AND len GREATER best_len)
      set(best ${p})
      set(best_len ${len})
    endif()
  endforeach()
  set(${out} "${best}" PARENT_SCOPE)
endfunction()

# The include check of a target's packages (see norvak_package), reporting every offending
# include before the configure step fails. Called on its own by the first norvak_package of a
# target.
function(norvak_check_packages target)
  get_property(root TARGET ${target} PROPERTY NORVAK_SOURCE_ROOT)
  get_property(public TARGET ${target} PROPERTY NORVAK_PUBLIC_HEADERS)
  get_property(packages TARGET ${target} PROPERTY NORVAK_PACKAGES)
  get_property(listed TARGET ${target} PROPERTY NORVAK_PACKAGE_SOURCES)
  file(RELATIVE_PATH public_rel ${root} ${public})
  # The target's own files as written (its SOURCES may hold batches by now).
  get_property(own TARGET ${target} PROPERTY NORVAK_UNBATCHED_SOURCES)
  if(NOT own)
    get_target_property(own ${target} SOURCES)
  endif()
  foreach(f IN LISTS own)
    if(NOT f MATCHES "^\\$<")
      get_filename_component(abs ${f} ABSOLUTE BASE_DIR ${root})
      list(APPEND listed ${abs})
    endif()
  endforeach()

  # Where each header of the target lies: a package, the public folder ("<public>"), module/
  # ("<module>") or none of them ("").
  file(GLOB_RECURSE headers ${root}/*.h)
  foreach(h IN LISTS headers)
    file(RELATIVE_PATH rel_h ${root} ${h})
    if(rel_h MATCHES "(^|/)tests/")
      continue()
    endif()
    get_filename_component(name ${h} NAME)
    _norvak_package_of(${h} ${root} "${packages}" owner)
    if(owner STREQUAL "")
      string(FIND "${rel_h}" "${public_rel}/" at)
      if(at EQUAL 0)
        set(owner "<public>")
      elseif(rel_h MATCHES "^module/")
        set(owner "<module>")
      endif()
    endif()
    list(APPEND _norvak_owners_${name} "${owner}")
    set(_norvak_rel_${name} ${rel_h})
  endforeach()

  file(GLOB_RECURSE files ${root}/*.h ${root}/*.cpp)
  foreach(f IN LISTS files)
    # Only the path below the target's folder counts: the checkout may lie in a "tests" folder.
    file(RELATIVE_PATH rel_f ${root} ${f})
    if(rel_f MATCHES "(^|/)(tests|fuzz)/")
      continue()
    endif()
    _norvak_package_of(${f} ${root} "${packages}" pkg)
    if(f MATCHES "\\.cpp$" AND NOT f IN_LIST listed)
      message(SEND_ERROR "${target}: ${rel_f} belongs to no package (add it to its norvak_package SOURCES)")
    endif()
    set(is_public FALSE)
    string(FIND "${rel_f}" "${public_rel}/" at)
    if(pkg STREQUAL "" AND at EQUAL 0)
      set(is_public TRUE)
    elseif(pkg STREQUAL "")
      continue()  # the target's own files (the entry) see every package
    endif()
    get_property(uses TARGET ${target} PROPERTY NORVAK_PACKAGE_USES_${pkg})
    file(STRINGS ${f} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" inc "${line}")
      if(inc MATCHES "\\.\\./")
        message(SEND_ERROR "${target}: ${rel_f} includes \"${inc}\", reaching out of its folder by a relative path")
      endif()
      get_filename_component(name ${inc} NAME)
      if(NOT DEFINED _norvak_owners_${name})
        continue()  # a header of another target or of the system
      endif()
      # Allowed when one header of that name lies where the file may look.
      set(ok FALSE)
      foreach(owner IN LISTS _norvak_owners_${name})
        if(owner STREQUAL "<public>" OR (NOT is_public AND (owner STREQUAL pkg OR owner IN_LIST uses)))
          set(ok TRUE)
        endif()
        if(NOT is_public AND owner IN_LIST uses)
          list(APPEND _norvak_included_${pkg} ${owner})
        endif()
      endforeach()
      if(ok)
        continue()
      endif()
      list(GET _norvak_owners_${name} 0 owner)
      if(is_public)
        message(SEND_ERROR "${target}: public header ${rel_f} includes ${_norvak_rel_${name}}, which a consumer does not see")
      elseif(owner STREQUAL "<module>")
        message(SEND_ERROR "${target}: package ${pkg} includes ${_norvak_rel_${name}} of module/, which no package may use")
      else()
        message(SEND_ERROR "${target}: package ${pkg} includes ${_norvak_rel_${name}} (${rel_f}) of package ${owner}, which it does not name in USES")
      endif()
    endforeach()
  endforeach()

  # Every use a package declares is one it includes a header of.
  foreach(pkg IN LISTS packages)
    get_property(uses TARGET ${target} PROPERTY NORVAK_PACKAGE_USES_${pkg})
    foreach(used IN LISTS uses)
      if(NOT used IN_LIST _norvak_included_${pkg})
        message(SEND_ERROR "${target}: package ${pkg} names ${used} in USES, but no file of it includes a header of ${used}")
      endif()
    endforeach()
  endforeach()

  _norvak_check_header_names(${target} "${root}" "${packages}")

  # The package table of the target's README (norvak_package_table; by default README.md in the
  # target's folder when it holds a table headed "| package |"): a row
  # "| `pkg` | what it holds | `used`, `used` |" per package, naming exactly its USES.
  get_property(table TARGET ${target} PROPERTY NORVAK_PACKAGE_TABLE)
  if(NOT table AND EXISTS ${root}/README.md)
    file(STRINGS ${root}/README.md heads ENCODING UTF-8 REGEX "^\\| package \\|")
    if(heads)
      set(table ${root}/README.md)
    endif()
  endif()
  get_property(reported TARGET ${target} PROPERTY NORVAK_PACKAGE_SHAPE_REPORTED)
  set(table_level SEND_ERROR)
  if(reported)
    set(table_level WARNING)
  endif()
  if(table)
    file(RELATIVE_PATH rel_table ${root} ${table})
    file(STRINGS ${table} rows ENCODING UTF-8 REGEX "^\\| `[^`]+` \\|")
    set(described)
    foreach(row IN LISTS rows)
      if(NOT row MATCHES "^\\| `([^`]+)` \\|.* \\|([^|]*)\\|[ \t]*$")
        continue()
      endif()
      set(pkg ${CMAKE_MATCH_1})
      set(cell "${CMAKE_MATCH_2}")
      if(NOT pkg IN_LIST packages)
        message(${table_level} "${target}: ${rel_table} describes package ${pkg}, which is not declared")
        continue()
      endif()
      if(pkg IN_LIST described)
        message(${table_level} "${target}: ${rel_table} describes package ${pkg} twice")
      endif()
      list(APPEND described ${pkg})
      string(REGEX MATCHALL "`[^`]+`" named "${cell}")
      list(TRANSFORM named REPLACE "`" "")
      list(SORT named)
      get_property(uses TARGET ${target} PROPERTY NORVAK_PACKAGE_USES_${pkg})
      list(SORT uses)
      if(NOT "${named}" STREQUAL "${uses}")
        string(REPLACE ";" ", " named_text "${named}")
        string(REPLACE ";" ", " uses_text "${uses}")
        message(${table_level} "${target}: ${rel_table} says package ${pkg} uses [${named_text}]; it declares [${uses_text}]")
      endif()
    endforeach()
    foreach(pkg IN LISTS packages)
      if(NOT pkg IN_LIST described)
        message(${table_level} "${target}: package ${pkg} has no row in the package table of ${rel_table}")
      endif()
    endforeach()
  endif()
endfunction()

# The classes and structs a header defines (not those it only declares), as a list.
function(_norvak_defined_classes text out)
  string(REGEX MATCHALL "(class|struct)[ \t\r\n]+[A-Za-z_][A-Za-z0-9_]*[ \t\r\n]*(final[ \t\r\n]*)?[:{]" found "${text}")
  set(names)
  foreach(m IN LISTS found)
    string(REGEX REPLACE "^(class|struct)[ \t\r\n]+([A-Za-z_][A-Za-z0-9_]*).*" "\\2" n "${m}")
    list(APPEND names ${n})
  endforeach()
  set(${out} ${names} PARENT_SCOPE)
endfunction()

# A header's text without comments and string literals (what the code itself names).
function(_norvak_header_code file out)
  file(READ ${file} text)
  string(REGEX REPLACE "/\\*([^*]|\\*+[^*/])*\\*+/" " " text "${text}")
  string(REGEX REPLACE "//[^\n]*" "" text "${text}")
  # Macro bodies name their parameters, not classes.
  string(REGEX REPLACE "#[ \t]*define([^\n]*\\\\\n)*[^\n]*" "" text "${text}")
  string(REGEX REPLACE "L?\"([^\"\\\\\n]|\\\\.)*\"" "\"\"" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# A header of a package names no class or struct of a package it does not use, directly or
# through its uses (a lower package never names a higher one, forward declarations included).
# The classes are those the packages' headers define; a name defined in several packages is
# fine when one of them is visible.
function(_norvak_check_header_names target root packages)
  file(GLOB_RECURSE headers ${root}/*.h)
  set(package_headers)
  foreach(h IN LISTS headers)
    file(RELATIVE_PATH rel_h ${root} ${h})
    if(rel_h MATCHES "(^|/)(tests|fuzz)/")
      continue()
    endif()
    _norvak_package_of(${h} ${root} "${packages}" owner)
    if(owner STREQUAL "")
      continue()
    endif()
    list(APPEND package_headers ${h})
    set(_owner_${h} ${owner})
    _norvak_header_code(${h} code)
    set(_code_${h} "${code}")
    _norvak_defined_classes("${code}" defined)
    foreach(c IN LISTS defined)
      list(APPEND _norvak_class_${c} ${owner})
    endforeach()
  endforeach()
  # What each package sees: itself and its uses, with what they see (uses are declared first).
  foreach(pkg IN LISTS packages)
    set(_sees_${pkg} ${pkg})
    get_property(uses TARGET ${target} PROPERTY NORVAK_PACKAGE_USES_${pkg})
    foreach(used IN LISTS uses)
      list(APPEND _sees_${pkg} ${_sees_${used}})
    endforeach()
    list(REMOVE_DUPLICATES _sees_${pkg})
  endforeach()
  get_property(warn_only TARGET ${target} PROPERTY NORVAK_PACKAGE_SHAPE_REPORTED)
  foreach(h IN LISTS package_headers)
    set(pkg ${_owner_${h}})
    string(REGEX MATCHALL "[A-Za-z_][A-Za-z0-9_]*" words "${_code_${h}}")
    list(REMOVE_DUPLICATES words)
    foreach(w IN LISTS words)
      if(NOT DEFINED _norvak_class_${w})
        continue()
      endif()
      set(seen FALSE)
      foreach(owner IN LISTS _norvak_class_${w})
        if(owner IN_LIST _sees_${pkg})
          set(seen TRUE)
          break()
        endif()
      endforeach()
      if(NOT seen)
        file(RELATIVE_PATH rel_h ${root} ${h})
        list(GET _norvak_class_${w} 0 owner)
        if(warn_only)
          message(WARNING "${target}: header ${rel_h} of package ${pkg} names ${w} of package ${owner}, which it does not use")
        else()
          message(SEND_ERROR "${target}: header ${rel_h} of package ${pkg} names ${w} of package ${owner}, which it does not use")
        endif()
      endif()
    endforeach()
  endforeach()
endfunction()

# Until a target's packages are reshaped, the classes of packages it does not use that its
# headers name and the differences of its README's package table are reported as warnings
# instead of failing the configure step.
function(norvak_report_package_shape target)
  set_property(TARGET ${target} PROPERTY NORVAK_PACKAGE_SHAPE_REPORTED TRUE)
endfunction()

# Makes the configure step check the target's package table in `readme` (relative to the
# target's folder) against its norvak_package declarations (README.md is checked without it
# when it holds a package table).
function(norvak_package_table target readme)
  get_property(root TARGET ${target} PROPERTY NORVAK_SOURCE_ROOT)
  set_property(TARGET ${target} PROPERTY NORVAK_PACKAGE_TABLE ${root}/${readme})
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
# Every test program is built and run in the sanitizer build as well (`make test` runs them
# there only; see the Makefile).
# Test sources spend most of their compile time parsing gtest and gmock and run little code
# of their own: they compile unoptimised and share one precompiled gtest/gmock header, made
# by a small program compiled with exactly their options. OPTIMIZED keeps the build's
# optimisation for a program that runs heavy computation in its own code (at -O0 it would
# cost more running than it saves compiling); it compiles without the shared header, which
# is valid only for unoptimised code.
function(_norvak_test_compile_setup name optimized)
  if(optimized)
    # The sanitizer build is unoptimised throughout; such a program would run too slowly there.
    target_compile_options(${name} PRIVATE $<$<CONFIG:Debug>:-O1>)
    return()
  endif()
  if(NOT TARGET norvak_test_pch)
    add_executable(norvak_test_pch ${CMAKE_SOURCE_DIR}/cmake/test_pch_main.cpp)
    target_compile_options(norvak_test_pch PRIVATE $<$<CONFIG:RelWithDebInfo>:-O0> -Winvalid-pch)
    target_link_libraries(norvak_test_pch PRIVATE GTest::gtest GTest::gtest_main GTest::gmock)
    target_precompile_headers(norvak_test_pch PRIVATE <gtest/gtest.h> <gmock/gmock.h>)
  endif()
  target_compile_options(${name} PRIVATE $<$<CONFIG:RelWithDebInfo>:-O0> -Winvalid-pch)
  target_precompile_headers(${name} REUSE_FROM norvak_test_pch)
endfunction()

# Definitions naming a folder or file of this build (NAME="/abs/path"), set only on those of
# the target's sources whose text names the macro. ccache hashes every -D into a source's key,
# so a path given to every source keeps a second clone (other folders) from reusing any cached
# object of the target; a source that uses the macro through a header of its own must name it.
#   norvak_path_definitions(basekit NORVAK_SOURCE_DATA_DIR="${NORVAK_SOURCE_DATA_DIR}")
function(norvak_path_definitions target)
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  foreach(definition IN LISTS ARGN)
    string(REGEX REPLACE "=.*" "" macro "${definition}")
    foreach(f IN LISTS sources)
      if(f MATCHES "^\\$<")
        continue()
      endif()
      get_filename_component(abs ${f} ABSOLUTE BASE_DIR ${source_dir})
      file(STRINGS ${abs} uses REGEX "${macro}")
      if(uses)
        set_property(SOURCE ${abs} APPEND PROPERTY COMPILE_DEFINITIONS "${definition}")
      endif()
    endforeach()
  endforeach()
endfunction()

# The folder macros of a test program (NORVAK_SOURCE_DIR and its kin, see add_unit_test).
set(_NORVAK_PATH_MACROS "NORVAK_(TEST_SOURCE|SOURCE|BINARY|MODULE)_DIR")

# The names of the test headers that use the folder macros, or include (by name) a header that
# does. Read once per configure.
function(_norvak_path_macro_headers out)
  get_property(known GLOBAL PROPERTY NORVAK_PATH_MACRO_HEADERS SET)
  if(NOT known)
    set(globs)
    foreach(top platform common libs objects ui apps host examples bench)
      list(APPEND globs ${CMAKE_SOURCE_DIR}/${top}/*.h)
    endforeach()
    file(GLOB_RECURSE headers ${globs})
    list(FILTER headers INCLUDE REGEX "/tests/")
    set(flagged)
    set(rest)
    foreach(h IN LISTS headers)
      file(STRINGS ${h} hits REGEX "${_NORVAK_PATH_MACROS}")
      get_filename_component(name ${h} NAME)
      if(hits)
        list(APPEND flagged ${name})
      else()
        list(APPEND rest ${h})
      endif()
    endforeach()
    set(changed TRUE)
    while(changed)
      set(changed FALSE)
      set(still)
      foreach(h IN LISTS rest)
        _norvak_includes_one_of(${h} "${flagged}" hit)
        if(hit)
          get_filename_component(name ${h} NAME)
          list(APPEND flagged ${name})
          set(changed TRUE)
        else()
          list(APPEND still ${h})
        endif()
      endforeach()
      set(rest ${still})
    endwhile()
    set_property(GLOBAL PROPERTY NORVAK_PATH_MACRO_HEADERS "${flagged}")
  endif()
  get_property(flagged GLOBAL PROPERTY NORVAK_PATH_MACRO_HEADERS)
  set(${out} "${flagged}" PARENT_SCOPE)
endfunction()

# True when `file` includes, by file name, one of `names`.
function(_norvak_includes_one_of file names out)
  set(hit FALSE)
  file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" inc "${line}")
    get_filename_component(name ${inc} NAME)
    if(name IN_LIST names)
      set(hit TRUE)
      break()
    endif()
  endforeach()
  set(${out} ${hit} PARENT_SCOPE)
endfunction()

# True when a test source uses the folder macros itself or through one of `headers`.
function(_norvak_uses_path_macros source headers out)
  get_filename_component(abs ${source} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  file(STRINGS ${abs} hits REGEX "${_NORVAK_PATH_MACROS}")
  if(hits)
    set(${out} TRUE PARENT_SCOPE)
  else()
    _norvak_includes_one_of(${abs} "${headers}" hit)
    set(${out} ${hit} PARENT_SCOPE)
  endif()
endfunction()

# Test programs compile their sources in batches: one object per batch of files that declare
# no name in common at file scope, so gtest, gmock, the stand-in headers and the templates they
# instantiate are parsed and generated once per batch rather than once per file. A batch is a
# generated file that includes its members by a path relative to itself: the build folder lies
# at the same place in every clone, so ccache finds a batch compiled in another clone (a
# unity file naming its members by absolute path would never hit there). Files with
# definitions of their own (the folder macros) compile alone, as does a file whose names clash
# with those of every open batch.
set(NORVAK_TEST_BATCH_SIZE 8 CACHE STRING "Test sources per compiled batch (1: one object per file)")

# The names `file` declares at file scope (unindented lines): types, functions, variables,
# aliases, macros and gmock matchers/actions. A batch never holds two files declaring one name.
function(_norvak_file_scope_names file out)
  set(id "[A-Za-z_][A-Za-z0-9_]*")
  file(STRINGS ${file} lines REGEX
    "^((struct|class|enum|union)[ \t]|#[ \t]*define[ \t]|using[ \t]+${id}[ \t]*=|(MATCHER|ACTION)[A-Z0-9_]*[ \t]*\\(|[A-Za-z_][^=(;{]*[ \t*&]${id}[ \t]*[(={;[])")
  set(names)
  foreach(line IN LISTS lines)
    if(line MATCHES "^(namespace|using[ \t]+namespace|return|typedef[ \t]+struct[ \t]*{)")
      continue()
    endif()
    if(line MATCHES "^(struct|class|enum|union)[ \t]+((class|struct)[ \t]+)?(${id})")
      set(n ${CMAKE_MATCH_4})
    elseif(line MATCHES "^#[ \t]*define[ \t]+(${id})")
      set(n ${CMAKE_MATCH_1})
    elseif(line MATCHES "^using[ \t]+(${id})[ \t]*=")
      set(n ${CMAKE_MATCH_1})
    elseif(line MATCHES "^(MATCHER|ACTION)[A-Z0-9_]*[ \t]*\\([ \t]*(${id})")
      set(n ${CMAKE_MATCH_2})
    elseif(line MATCHES "^[A-Za-z_][^=(;{]*[ \t*&](${id})[ \t]*[(={;[]")
      set(n ${CMAKE_MATCH_1})
    else()
      continue()
    endif()
    list(APPEND names ${n})
  endforeach()
  # Constants of a declaration continued on indented lines (`kA = 1,\n    kB = 2;`): every kName
  # given a value on an indented line counts, a local one as well (that only batches less).
  file(STRINGS ${file} lines REGEX "^[ \t]+.*k[A-Z][A-Za-z0-9_]*[ \t]*=[^=]")
  foreach(line IN LISTS lines)
    string(REGEX MATCHALL "k[A-Z][A-Za-z0-9_]*[ \t]*=[^=]" found "${line}")
    foreach(m IN LISTS found)
      string(REGEX REPLACE "[ \t]*=.*$" "" m "${m}")
      list(APPEND names ${m})
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES names)
  set(${out} "${names}" PARENT_SCOPE)
endfunction()

# Replaces the sources of test program `name` by batches (see NORVAK_TEST_BATCH_SIZE). A source
# with SKIP_UNITY_BUILD_INCLUSION compiles alone (e.g. one whose headers' macros break another's).
function(_norvak_test_batches name)
  _norvak_batches(${name} "${NORVAK_TEST_BATCH_SIZE}" FALSE)
endfunction()

# The libraries and packages batch their sources the same way (see NORVAK_LIBRARY_BATCH_SIZE).
# A library source whose text would reach into the files after it compiles alone: one that
# defines or undefines a macro (it may set up a header it includes, or leave a name replaced)
# or opens a namespace to the whole file with `using namespace`.
set(NORVAK_LIBRARY_BATCH_SIZE 8 CACHE STRING "Library sources per compiled batch (1: one object per file)")
function(_norvak_library_batches name)
  cmake_language(EVAL CODE "cmake_language(DEFER CALL _norvak_batches [[${name}]] [[${NORVAK_LIBRARY_BATCH_SIZE}]] TRUE)")
endfunction()

function(_norvak_batches name size strict)
  if(size LESS 2)
    return()
  endif()
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/${name}_batches)
  set(rest)
  set(count 0)
  get_target_property(sources ${name} SOURCES)
  foreach(f IN LISTS sources)
    get_filename_component(abs ${f} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    get_property(defined SOURCE ${abs} PROPERTY COMPILE_DEFINITIONS)
    get_property(alone SOURCE ${abs} PROPERTY SKIP_UNITY_BUILD_INCLUSION)
    get_property(options SOURCE ${abs} PROPERTY COMPILE_OPTIONS)
    if(alone OR options OR f MATCHES "^\\$<" OR NOT abs MATCHES "\\.(cpp|cc|cxx)$")
      list(APPEND rest ${f})
      continue()
    endif()
    if(strict)
      file(STRINGS ${abs} reaching REGEX "^[ \t]*#[ \t]*(define|undef)[ \t]|^using[ \t]+namespace[ \t]")
      if(reaching)
        list(APPEND rest ${f})
        continue()
      endif()
    endif()
    _norvak_file_scope_names(${abs} names)
    set(placed FALSE)
    foreach(b RANGE ${count})
      if(b EQUAL count)
        break()
      endif()
      list(LENGTH batch_${b} n)
      # Only files with the same definitions of their own (none, or the same folder macros,
      # which a second clone compiles anew anyway) share a batch.
      if(n GREATER_EQUAL size OR NOT "${defined}" STREQUAL "${defines_${b}}")
        continue()
      endif()
      set(clash FALSE)
      foreach(x IN LISTS names)
        if(x IN_LIST names_${b})
          set(clash TRUE)
          break()
        endif()
      endforeach()
      if(NOT clash)
        list(APPEND batch_${b} ${abs})
        list(APPEND names_${b} ${names})
        set(placed TRUE)
        break()
      endif()
    endforeach()
    if(NOT placed)
      set(batch_${count} ${abs})
      set(names_${count} ${names})
      set(defines_${count} "${defined}")
      math(EXPR count "${count} + 1")
    endif()
  endforeach()
  set(out ${rest})
  foreach(b RANGE ${count})
    if(b EQUAL count)
      break()
    endif()
    list(LENGTH batch_${b} n)
    if(n EQUAL 1)
      list(APPEND out ${batch_${b}})
      continue()
    endif()
    set(text "// Generated: one compiled batch of ${name}'s sources.\n")
    foreach(f IN LISTS batch_${b})
      file(RELATIVE_PATH rel ${dir} ${f})
      string(APPEND text "#include \"${rel}\"\n")
    endforeach()
    set(unity ${dir}/batch_${b}.cpp)
    file(CONFIGURE OUTPUT ${unity} CONTENT "${text}" @ONLY)
    # A member is included, not compiled, so gcc takes its anonymous-namespace fixtures for
    # those of a header; each member is in one batch only, so they stay private to it.
    set_source_files_properties(${unity} PROPERTIES COMPILE_OPTIONS $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>
                                COMPILE_DEFINITIONS "${defines_${b}}")
    list(APPEND out ${unity})
  endforeach()
  set_property(TARGET ${name} PROPERTY NORVAK_UNBATCHED_SOURCES ${sources})
  set_property(TARGET ${name} PROPERTY SOURCES ${out})
endfunction()

function(add_unit_test name)
  cmake_parse_arguments(A "OPTIMIZED" "" "SOURCES;DEPENDS;ENVIRONMENT;PACKAGES;INCLUDE_DIRS" ${ARGN})
  if(NOT A_SOURCES)
    return()
  endif()
  add_executable(${name} ${A_SOURCES})
  _norvak_test_compile_setup(${name} "${A_OPTIMIZED}")
  target_link_libraries(${name} PRIVATE ${A_DEPENDS} GTest::gtest GTest::gtest_main GTest::gmock)
  # INCLUDE_DIRS: folders (relative to the calling folder) of set-up shared with other tests.
  foreach(d IN LISTS A_INCLUDE_DIRS)
    target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/${d})
  endforeach()
  # PACKAGES Module/package: the test sees that package's headers (tests of a package).
  foreach(p IN LISTS A_PACKAGES)
    string(REPLACE "/" "." p_headers "${p}.headers")
    target_link_libraries(${name} PRIVATE ${p_headers})
  endforeach()
  # The folders a test finds its data and modules in, defined only for the sources that use
  # them (directly or through a test header): ccache hashes every -D into a source's key, so
  # with them on every source a second clone (other folders) would compile each test again.
  _norvak_path_macro_headers(path_headers)
  set(path_definitions
    NORVAK_TEST_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}/tests"
    NORVAK_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    NORVAK_BINARY_DIR="${CMAKE_BINARY_DIR}"
    NORVAK_MODULE_DIR="${NORVAK_MODULE_DIR}")
  foreach(f IN LISTS A_SOURCES)
    _norvak_uses_path_macros(${f} "${path_headers}" uses)
    get_property(defined SOURCE ${f} PROPERTY COMPILE_DEFINITIONS)
    if(uses AND NOT defined MATCHES "NORVAK_SOURCE_DIR=")
      set_property(SOURCE ${f} APPEND PROPERTY COMPILE_DEFINITIONS ${path_definitions})
    endif()
  endforeach()
  # Batched once the folder is read: its file may still set definitions on single sources.
  cmake_language(EVAL CODE "cmake_language(DEFER CALL _norvak_test_batches [[${name}]])")
  # Every test process gets a settings home of its own (see private-home.sh).
  set_property(TARGET ${name} PROPERTY CROSSCOMPILING_EMULATOR ${CMAKE_SOURCE_DIR}/cmake/private-home.sh)
  # Listing a program that loads the whole platform can take more than the default 5 s on a
  # busy machine, and a listing that times out fails the whole ctest run.
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 120
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES ENVIRONMENT "XDG_CONFIG_HOME=${NORVAK_TEST_HOME};NORVAK_DATA_DIR=${CMAKE_SOURCE_DIR}/data;NORVAK_MODULE_DIR=${NORVAK_MODULE_DIR};${A_ENVIRONMENT}")
endfunction()

# A Google Benchmark program in bench/.
#   add_bench(<name> SOURCES ... DEPENDS ... [NEEDS <target ...>] [PACKAGES Module/package ...]
#             [INCLUDE_DIRS <folder ...>])
# NEEDS: the benchmark is left out when one of these targets is not built here; PACKAGES and
# INCLUDE_DIRS as for add_unit_test (INCLUDE_DIRS relative to the source tree's root).
function(add_bench name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPENDS;NEEDS;PACKAGES;INCLUDE_DIRS" ${ARGN})
  if(NORVAK_FUZZ)
    return()
  endif()
  foreach(t IN LISTS A_NEEDS)
    if(NOT TARGET ${t})
      return()
    endif()
  endforeach()
  find_package(benchmark REQUIRED)
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_DEPENDS} benchmark::benchmark)
  foreach(p IN LISTS A_PACKAGES)
    string(REPLACE "/" "." p_headers "${p}.headers")
    target_link_libraries(${name} PRIVATE ${p_headers})
  endforeach()
  foreach(d IN LISTS A_INCLUDE_DIRS)
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/${d})
  endforeach()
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
    COMMAND ${CMAKE_COMMAND} -E env XDG_CONFIG_HOME=${work}.home
            sh -c "rm -rf '${work}' '${work}.home' && mkdir -p '${work}' '${work}.home' && cp -r '${CMAKE_CURRENT_SOURCE_DIR}/${A_CORPUS}/.' '${work}/' && exec '$<TARGET_FILE:${name}>' -max_total_time=${A_SECONDS} -rss_limit_mb=2048 -timeout=10 '${work}'")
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
# the build and keeps its log there (session.log). Each session has a settings home of its own
# (<working folder>.home), so sessions running side by side never see each other's settings. The test fails when cadhost exits non-zero:
# an @expect that does not hold, a module that does not load, a refused command. The log's
# end is printed on failure.
#   add_session_test(example_tubecore SCRIPT tubecore.scr LOAD Tubecore TubecoreExample)
function(add_session_test name)
  cmake_parse_arguments(A "" "SCRIPT" "LOAD" ${ARGN})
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
    COMMAND ${CMAKE_COMMAND} -E env XDG_CONFIG_HOME=${work}.home
            NORVAK_DATA_DIR=${CMAKE_SOURCE_DIR}/data NORVAK_MODULE_DIR=${NORVAK_MODULE_DIR} NORVAK_HOST_CHECKS=regen,undo
            sh -c "rm -rf '${work}' '${work}.home' && mkdir -p '${work}' '${work}.home' && cd '${work}' && '$<TARGET_FILE:cadhost>'${loads} --script '${script}' --log session.log > stdout.txt 2>&1 || { status=$?; tail -n 40 session.log; echo \"cadhost exited with \$status\"; exit 1; }")
  set_property(GLOBAL APPEND PROPERTY NORVAK_SESSION_SCRIPTS ${script})
endfunction()

# An example that is a program of its own rather than a host session: its run.sh runs as a
# test with the build folder and a fresh output folder, and fails when the script does.
function(add_example_test name folder)
  set(work ${CMAKE_CURRENT_BINARY_DIR}/${name})
  add_test(NAME ${name}
    COMMAND ${CMAKE_COMMAND} -E env XDG_CONFIG_HOME=${work}.home NORVAK_DATA_DIR=${CMAKE_SOURCE_DIR}/data
            NORVAK_MODULE_DIR=${NORVAK_MODULE_DIR}
            sh -c "rm -rf '${work}' '${work}.home' && mkdir -p '${work}.home' && bash '${folder}/run.sh' '${CMAKE_BINARY_DIR}' '${work}'")
endfunction()
