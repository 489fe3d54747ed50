// Fuzzes the drawing-record readers of Traycore: the first byte picks the class (cable-tray
// part, catalogue table, catalogue row), the rest is the record as a drawing file holds it. A
// reader must answer a status for any bytes and never touch slots beyond its counts; the
// object must still save afterwards.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "AcRx.h"
#include "DwgMemoryFiler.h"
#include "nvkDbCableTray.h"
#include "nvkDbCabletrayDataDict.h"

extern "C" AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode message, void* packet);

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool initialised = [] {
        acrxEntryPoint(AcRx::kInitAppMsg, nullptr);
        return true;
    }();
    (void)initialised;
    if (size < 1) return 0;
    std::unique_ptr<AcDbObject> object;
    switch (data[0] % 3) {
    case 0: object = std::make_unique<nvkDbCableTray>(); break;
    case 1: object = std::make_unique<nvkDbCabletrayDataDict>(); break;
    default: object = std::make_unique<nvkDbCabletrayDataDictRecord>(); break;
    }
    DwgMemoryFiler in(AcDb::kFileFiler, nullptr);
    in.setBytes(std::vector<std::uint8_t>(data + 1, data + size));
    object->dwgInFields(&in);
    DwgMemoryFiler out(AcDb::kFileFiler, nullptr);
    object->dwgOutFields(&out);
    return 0;
}
