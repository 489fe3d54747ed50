// Owner of the test programs' shared precompiled header; it has no tests of its own.
#include <gtest/gtest.h>
