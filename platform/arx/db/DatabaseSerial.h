// A number that names one drawing for as long as it lives and is never given again, even when
// a later drawing is made at the same address. Module caches keyed by object ids keep it beside
// the ids, so that nothing cached from a closed drawing is taken for a later one.
#pragma once

#include <cstdint>

class AcDbDatabase;

// 0 for no drawing; the first call for a drawing gives it the next number.
std::uint64_t arxDatabaseSerial(const AcDbDatabase* db);
// Whether the drawing that had this number is still open.
bool arxDatabaseSerialAlive(std::uint64_t serial);
