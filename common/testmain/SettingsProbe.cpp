// Linked into every test program that links the settings store: the store keeps what it read
// from the settings home, the keys declared and a table of earlier lookups for the life of the
// process, so each test starts from the store as at process start, and what a test leaves in it
// is written into that test's own home before the home goes.
#include "NORVAKVARS.h"
#include "ProcessIsolation.h"

namespace {

const bool registered = [] {
    testmain::registerProbe({"the settings store", [] { NORVAKVARS::resetSession(); }, {}});
    return true;
}();

}  // namespace
