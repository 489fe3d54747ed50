// What the record fuzzers of the module share: the module initialised once, and a record read
// from raw bytes the way a drawing file hands it to an object.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "AcDbObject.h"
#include "AcRx.h"
#include "DwgMemoryFiler.h"

extern "C" AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode message, void* packet);

inline void tubecoreFuzzInit()
{
    static const bool initialised = [] {
        acrxEntryPoint(AcRx::kInitAppMsg, nullptr);
        return true;
    }();
    (void)initialised;
}

inline Acad::ErrorStatus tubecoreFuzzRead(AcDbObject& object, const std::uint8_t* data, std::size_t size)
{
    DwgMemoryFiler filer(AcDb::kFileFiler, nullptr);
    filer.setBytes(std::vector<std::uint8_t>(data, data + size));
    return object.dwgInFields(&filer);
}
