// Fuzzes the drawing-record readers of the pipe catalogue tables and rows: the first byte picks
// the class, the rest is the record as a drawing file holds it.
#include <memory>

#include "nvkDbBogenDataDict.h"
#include "nvkDbEndbauteilDataDict.h"
#include "nvkDbFlanschDataDict.h"
#include "nvkDbRohrDataDict.h"
#include "nvkDbTStueckDataDict.h"
#include "nvkDbUebergangDataDict.h"
#include "tubecore_fuzz_support.h"

namespace {

std::unique_ptr<AcDbObject> makeObject(std::uint8_t selector)
{
    switch (selector % 12) {
    case 0: return std::make_unique<nvkDbPipeBaseDataDict>();
    case 1: return std::make_unique<nvkDbRohrDataDict>();
    case 2: return std::make_unique<nvkDbBogenDataDict>();
    case 3: return std::make_unique<nvkDbTStueckDataDict>();
    case 4: return std::make_unique<nvkDbUebergangDataDict>();
    case 5: return std::make_unique<nvkDbEndbauteilDataDict>();
    case 6: return std::make_unique<nvkDbRohrDataDictRecord>();
    case 7: return std::make_unique<nvkDbBogenDataDictRecord>();
    case 8: return std::make_unique<nvkDbTStueckDataDictRecord>();
    case 9: return std::make_unique<nvkDbUebergangDataDictRecord>();
    case 10: return std::make_unique<nvkDbEndbauteilDataDictRecord>();
    default: return std::make_unique<nvkDbFlanschDataDictRecord>();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    tubecoreFuzzInit();
    if (size < 1) return 0;
    std::unique_ptr<AcDbObject> object = makeObject(data[0]);
    tubecoreFuzzRead(*object, data + 1, size - 1);
    return 0;
}
