/*
 * Hands out serials from a counter that starts at 1 and only rises, keyed by the drawing's
 * address. A drawing's first request also registers forgetDrawing, which removes the address and
 * the live serial together.
 */
#include "DatabaseSerial.h"

#include <unordered_map>
#include <unordered_set>

#include "ReactorDispatch.h"

namespace {

struct Serials {
    std::unordered_map<const AcDbDatabase*, std::uint64_t> byDrawing;
    std::unordered_set<std::uint64_t> alive;
    std::uint64_t next = 1;
};

Serials& serials()
{
    static Serials s;
    return s;
}

void forgetDrawing(AcDbDatabase* db)
{
    Serials& s = serials();
    const auto found = s.byDrawing.find(db);
    if (found == s.byDrawing.end()) return;
    // The serial goes first, because erasing the map entry invalidates the iterator it is read
    // from.
    s.alive.erase(found->second);
    s.byDrawing.erase(found);
}

}  // namespace

std::uint64_t arxDatabaseSerial(const AcDbDatabase* db)
{
    if (!db) return 0;
    Serials& s = serials();
    const auto found = s.byDrawing.find(db);
    if (found != s.byDrawing.end()) return found->second;
    arxAddDatabaseGoneListener(&forgetDrawing);
    const std::uint64_t serial = s.next++;
    s.byDrawing.emplace(db, serial);
    s.alive.insert(serial);
    return serial;
}

bool arxDatabaseSerialAlive(std::uint64_t serial)
{
    return serial != 0 && serials().alive.count(serial) != 0;
}
