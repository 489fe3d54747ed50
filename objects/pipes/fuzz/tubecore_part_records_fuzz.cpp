// Fuzzes the drawing-record readers of the seven pipe part classes: the first byte picks the
// class, the rest is the record as a drawing file holds it. A reader must answer a status for
// any bytes, never read past the record or build a part with non-finite geometry from it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "AcRx.h"
#include "DwgMemoryFiler.h"
#include "nvkDbBogen.h"
#include "nvkDbEndbauteil.h"
#include "nvkDbFlansch.h"
#include "nvkDbFlexRohr.h"
#include "nvkDbRohr.h"
#include "nvkDbTStueck.h"
#include "nvkDbUebergang.h"

extern "C" AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode message, void* packet);

namespace {

std::unique_ptr<AcDbObject> makePart(std::uint8_t selector)
{
    switch (selector % 7) {
    case 0: return std::make_unique<nvkDbRohr>();
    case 1: return std::make_unique<nvkDbFlexRohr>();
    case 2: return std::make_unique<nvkDbBogen>();
    case 3: return std::make_unique<nvkDbTStueck>();
    case 4: return std::make_unique<nvkDbUebergang>();
    case 5: return std::make_unique<nvkDbEndbauteil>();
    default: return std::make_unique<nvkDbFlansch>();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool initialised = [] {
        acrxEntryPoint(AcRx::kInitAppMsg, nullptr);
        return true;
    }();
    (void)initialised;
    if (size < 1) return 0;
    std::unique_ptr<AcDbObject> part = makePart(data[0]);
    DwgMemoryFiler filer(AcDb::kFileFiler, nullptr);
    filer.setBytes(std::vector<std::uint8_t>(data + 1, data + size));
    part->dwgInFields(&filer);
    // Writing back what was read must work too: the save after a damaged read is where a
    // half-read part would show.
    DwgMemoryFiler out(AcDb::kFileFiler, nullptr);
    part->dwgOutFields(&out);
    return 0;
}
