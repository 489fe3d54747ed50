# Driver of the package check's test (cmake -P). Every case writes a small module "Demo" whose
# packages lie in base/, mid/ and top/, configures it, and compares the outcome with EXPECT:
# "ok", or a regular expression the configure error must match.
#   check_case(<name> EXPECT <ok|regex> DECLARE <norvak_package lines> FILES <path> <text> ...)
# (a text is never empty: an empty list item would be lost, so a plain file holds "//").

set(failures 0)
set(count 0)

function(check_case name)
  cmake_parse_arguments(C "" "EXPECT;DECLARE" "FILES" ${ARGN})
  math(EXPR n "${count} + 1")
  set(count ${n} PARENT_SCOPE)
  set(src ${WORK_DIR}/case${n}/src)
  set(bin ${WORK_DIR}/case${n}/build)
  file(REMOVE_RECURSE ${WORK_DIR}/case${n})
  file(MAKE_DIRECTORY ${src}/include ${src}/module)
  file(WRITE ${src}/module/Entry.cpp "\n")
  set(files ${C_FILES})
  while(files)
    list(POP_FRONT files path text)
    file(WRITE ${src}/${path} "#pragma once\n${text}\n")
  endwhile()
  file(WRITE ${src}/CMakeLists.txt "cmake_minimum_required(VERSION 3.25)
project(package_check LANGUAGES CXX)
set(NORVAK_MODULE_DIR \${CMAKE_BINARY_DIR}/modules)
include(${NORVAK_SOURCE_DIR}/cmake/NorvakTargets.cmake)
add_cad_module(Demo SOURCES module/Entry.cpp PUBLIC_HEADERS include)
${C_DECLARE}
")
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${src} -B ${bin} -G "${GENERATOR}"
                  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(REGEX REPLACE "[ \t\r\n]+" " " flat "${err}")
  set(failed FALSE)
  if(C_EXPECT STREQUAL "ok")
    if(NOT result EQUAL 0)
      message(SEND_ERROR "case \"${name}\": the configure step failed:\n${err}")
      set(failed TRUE)
    endif()
  elseif(result EQUAL 0)
    message(SEND_ERROR "case \"${name}\": the configure step passed; expected an error matching \"${C_EXPECT}\"")
    set(failed TRUE)
  elseif(NOT flat MATCHES "${C_EXPECT}")
    message(SEND_ERROR "case \"${name}\": the error does not match \"${C_EXPECT}\":\n${err}")
    set(failed TRUE)
  endif()
  if(failed)
    math(EXPR f "${failures} + 1")
    set(failures ${f} PARENT_SCOPE)
  endif()
endfunction()

set(layers "norvak_package(Demo base SOURCES b.cpp)
norvak_package(Demo mid SOURCES m.cpp USES base)")

check_case("every use declared" EXPECT ok
  DECLARE "${layers}\nnorvak_package(Demo top SOURCES t.cpp USES mid base)"
  FILES base/b.h "//" base/b.cpp "#include \"b.h\"" mid/m.h "#include \"b.h\"" mid/m.cpp "#include \"m.h\""
        top/t.h "//" top/t.cpp "#include \"m.h\"\n#include \"b.h\"\n#include \"Demo.h\"\n#include <vector>"
        include/Demo.h "//" module/Entry.cpp "#include \"t.h\"\n#include \"b.h\"")
check_case("a use only through another package" EXPECT "package top includes base/b.h \\(top/t.cpp\\) of package base, which it does not name in USES"
  DECLARE "${layers}\nnorvak_package(Demo top SOURCES t.cpp USES mid)"
  FILES base/b.h "//" base/b.cpp "//" mid/m.h "#include \"b.h\"" mid/m.cpp "//" top/t.cpp "#include \"m.h\"\n#include \"b.h\"")
check_case("a header of a package above" EXPECT "package base includes top/t.h \\(base/b.h\\) of package top"
  DECLARE "norvak_package(Demo base SOURCES b.cpp)\nnorvak_package(Demo top SOURCES t.cpp USES base)"
  FILES base/b.h "#include \"t.h\"" base/b.cpp "//" top/t.h "//" top/t.cpp "//")
check_case("a use of a package declared later (a circle)" EXPECT "package Demo/base uses top, which is not declared before it"
  DECLARE "norvak_package(Demo base SOURCES b.cpp USES top)\nnorvak_package(Demo top SOURCES t.cpp USES base)"
  FILES base/b.cpp "//" top/t.cpp "//")
check_case("a nested package is a package of its own" EXPECT "package mid includes mid/inner/i.h \\(mid/m.cpp\\) of package mid/inner"
  DECLARE "norvak_package(Demo mid/inner SOURCES i.cpp)\nnorvak_package(Demo mid SOURCES m.cpp)"
  FILES mid/inner/i.h "//" mid/inner/i.cpp "//" mid/m.cpp "#include \"i.h\"")
check_case("a public header including a package" EXPECT "public header include/Demo.h includes base/b.h"
  DECLARE "norvak_package(Demo base SOURCES b.cpp)"
  FILES base/b.h "//" base/b.cpp "//" include/Demo.h "#include \"b.h\"")
check_case("a package including the entry's folder" EXPECT "package base includes module/Entry.h of module/"
  DECLARE "norvak_package(Demo base SOURCES b.cpp)"
  FILES base/b.cpp "#include \"Entry.h\"" module/Entry.h "//")
check_case("a file outside every package" EXPECT "base/extra.cpp belongs to no package"
  DECLARE "norvak_package(Demo base SOURCES b.cpp)"
  FILES base/b.cpp "//" base/extra.cpp "//")
check_case("a listed file that does not exist" EXPECT "base/gone.cpp does not exist"
  DECLARE "norvak_package(Demo base SOURCES b.cpp gone.cpp)"
  FILES base/b.cpp "//")
check_case("a relative include" EXPECT "reaching out of its folder by a relative path"
  DECLARE "norvak_package(Demo base SOURCES b.cpp)"
  FILES base/b.cpp "#include \"../include/Demo.h\"" include/Demo.h "//")
check_case("tests are not checked" EXPECT ok
  DECLARE "norvak_package(Demo base SOURCES b.cpp)\nnorvak_package(Demo top SOURCES t.cpp)"
  FILES base/b.cpp "//" base/tests/b_test.cpp "#include \"t.h\"" top/t.h "//" top/t.cpp "//")

set(table_decl "${layers}\nnorvak_package_table(Demo README.md)")
set(table_head "| package | holds | uses |\n| --- | --- | --- |")
check_case("a package table that matches" EXPECT ok
  DECLARE "${table_decl}"
  FILES base/b.h "//" base/b.cpp "//" mid/m.cpp "#include \"b.h\"" README.md "${table_head}\n| `base` | the base | |\n| `mid` | the middle | `base` |")
check_case("a package table with a wrong use" EXPECT "README.md says package mid uses \\[\\]; it declares \\[base\\]"
  DECLARE "${table_decl}"
  FILES base/b.cpp "//" mid/m.cpp "//" README.md "${table_head}\n| `base` | the base | |\n| `mid` | the middle | |")
check_case("a table row with letters beyond ASCII is read" EXPECT "README.md says package mid uses \\[\\]; it declares \\[base\\]"
  DECLARE "${table_decl}"
  FILES base/b.cpp "//" mid/m.cpp "//" README.md "${table_head}\n| `base` | the base | |\n| `mid` | Wände und Öffnungen | |")
check_case("a package missing from the table" EXPECT "package mid has no row in the package table of README.md"
  DECLARE "${table_decl}"
  FILES base/b.cpp "//" mid/m.cpp "//" README.md "${table_head}\n| `base` | the base | |")
check_case("a table row of no package" EXPECT "README.md describes package gone, which is not declared"
  DECLARE "${table_decl}"
  FILES base/b.cpp "//" mid/m.cpp "//" README.md "${table_head}\n| `base` | b | |\n| `mid` | m | `base` |\n| `gone` | g | |")

check_case("a declared use no file includes" EXPECT "package top names base in USES, but no file of it includes a header of base"
  DECLARE "norvak_package(Demo base SOURCES b.cpp)\nnorvak_package(Demo top SOURCES t.cpp USES base)"
  FILES base/b.h "//" base/b.cpp "//" top/t.cpp "//")
check_case("a header naming a class of a package above" EXPECT "header base/b.h of package base names Top of package top, which it does not use"
  DECLARE "norvak_package(Demo base SOURCES b.cpp)\nnorvak_package(Demo top SOURCES t.cpp USES base)"
  FILES base/b.h "class Top\nvoid use(Top* top)" base/b.cpp "//" top/t.h "class Top {\n}"
        top/t.cpp "#include \"b.h\"")
check_case("names in comments, texts and macro bodies and classes of used packages are fine" EXPECT ok
  DECLARE "norvak_package(Demo base SOURCES b.cpp)\nnorvak_package(Demo top SOURCES t.cpp USES base)"
  FILES base/b.h "// Top calls this.\n#define MAKE(Top) class Top {}\nclass Base {\n}\nconst char* text = \"Top\""
        base/b.cpp "//" top/t.h "class Top : public Base {\n}\nstruct Base" top/t.cpp "#include \"b.h\"")
check_case("the upward names of a target being reshaped are reported" EXPECT ok
  DECLARE "norvak_report_package_shape(Demo)\nnorvak_package(Demo base SOURCES b.cpp)\nnorvak_package(Demo top SOURCES t.cpp USES base)"
  FILES base/b.h "class Top" base/b.cpp "//" top/t.h "class Top {\n}" top/t.cpp "#include \"b.h\"")
check_case("a README package table is checked without being named" EXPECT "README.md says package mid uses \\[\\]; it declares \\[base\\]"
  DECLARE "${layers}"
  FILES base/b.h "//" base/b.cpp "//" mid/m.cpp "#include \"b.h\"" README.md "${table_head}\n| `base` | the base | |\n| `mid` | the middle | |")

if(failures GREATER 0)
  message(FATAL_ERROR "${failures} of ${count} cases failed")
endif()
message(STATUS "all ${count} cases passed")
