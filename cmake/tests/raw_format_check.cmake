# Every wide text of the system is formatted by sformat/vformat (platform/basekit/sformat.h): a raw
# C-library wide printf truncates without a terminator, reads "%s" as narrow text and takes the
# decimal point from the process locale. This scan (cmake -P) fails on any call of one outside
# the formatter's own source.
#   -DROOT=<tree to scan>   -DFOLDERS=<top folders, ';'-separated>
if(NOT ROOT)
  message(FATAL_ERROR "raw_format_check: ROOT is not set")
endif()
if(NOT FOLDERS)
  set(FOLDERS "platform;common;libs;objects;ui;apps;host;examples;bench")
endif()
set(globs)
foreach(top IN LISTS FOLDERS)
  foreach(ext cpp cc c h hpp inl)
    list(APPEND globs ${ROOT}/${top}/*.${ext})
  endforeach()
endforeach()
file(GLOB_RECURSE sources ${globs})
# The formatter itself is the one place that calls the C library.
list(FILTER sources EXCLUDE REGEX "/platform/basekit/sformat\\.cpp$")

# swprintf, vswprintf, snwprintf, vsnwprintf, _snwprintf, _vsnwprintf and their "_s" forms.
set(raw "(^|[^A-Za-z0-9_])(_?v?sn?wprintf(_s)?)[ \t]*\\(")
set(found 0)
foreach(src IN LISTS sources)
  file(STRINGS ${src} lines REGEX "${raw}")
  foreach(line IN LISTS lines)
    file(RELATIVE_PATH rel ${ROOT} ${src})
    string(STRIP "${line}" shown)
    message(NOTICE "${rel}: ${shown}")
    math(EXPR found "${found} + 1")
  endforeach()
endforeach()
if(found GREATER 0)
  message(FATAL_ERROR "${found} raw wide printf call(s) outside sformat: format with sformat/vformat")
endif()
