// Fuzzes the drawing-record readers of the seven pipe part classes: the first byte picks the
// class, the rest is the record as a drawing file holds it. A reader must answer a status for
// any bytes and never read past the record; the part must still save afterwards.
#include <memory>

#include "DwgMemoryFiler.h"
#include "nvkDbBogen.h"
#include "nvkDbEndbauteil.h"
#include "nvkDbFlansch.h"
#include "nvkDbFlexRohr.h"
#include "nvkDbRohr.h"
#include "nvkDbTStueck.h"
#include "nvkDbUebergang.h"
#include "tubecore_fuzz_support.h"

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
    tubecoreFuzzInit();
    if (size < 1) return 0;
    std::unique_ptr<AcDbObject> part = makePart(data[0]);
    tubecoreFuzzRead(*part, data + 1, size - 1);
    // Writing back what was read must work too: the save after a damaged read is where a
    // half-read part would show.
    DwgMemoryFiler out(AcDb::kFileFiler, nullptr);
    part->dwgOutFields(&out);
    return 0;
}
