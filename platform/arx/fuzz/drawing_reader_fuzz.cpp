// Feeds arbitrary bytes to the drawing reader as a drawing file: it must answer with a
// status, never crash, hang or leak.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "AcDbDatabase.h"
#include "AcDbObject.h"
#include "HostLog.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::string path = "/tmp/norvak-drawing-fuzz-" + std::to_string(::getpid()) + ".dwg";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    AcDbDatabase db(false, true);
    if (db.readDwgFile(fromUtf8(path).c_str()) == Acad::eOk) {
        // Objects are built from their bytes when first opened: open them all, so every
        // object reader gets the bytes too.
        for (const AcDbObjectId& id : db.allObjectIds()) {
            AcDbObject* object = nullptr;
            if (acdbOpenObject(object, id, AcDb::kForRead, true) == Acad::eOk) object->close();
        }
    }
    HostLog::instance().clear();
    return 0;
}
