// The connection record of a sanitary fixture or radiator (one block attribute whose tag names
// a pipe system) and the rule that decides whether such a connection serves a wanted system.
#pragma once

#include "AcDbObjectId.h"
#include "AcGePoint3d.h"
#include "Adesk.h"

namespace PipeConnTypes {

// Pipe-system codes: one bit per system; tags "P" + digit give the generic code.
enum EPipeType : Adesk::Int32 {
    kNone = 0x0,
    kFlow = 0x1,
    kReturn = 0x2,
    kDrinkingCirculationReturn = 0x4,
    kColdWater = 0x8,
    kHotWater = 0x10,
    kCirculation = 0x20,
    kMixedWater = 0x40,
    kWasteWater = 0x80,
    kRainWater = 0x100,
    kSpecial = 0x200,
    kGeneric = 0x400,
    kCompressedAir = 0x800,
    kVentilation = 0x1000,
    kGas = 0x2000,
    kSteam = 0x4000,
    kFireWater = 0x8000,
    kCoolingFlow = 0x10000,
    kCoolingReturn = 0x20000,
    kAllFlowReturn = 0x30003,
    kAllWater = 0x7F,
};

struct tAttrData {
    tAttrData() = default;

    Adesk::Int32 type = 0;       // EPipeType bits
    AcDbObjectId attributeId;
    AcGePoint3d position;        // the attribute's insertion point, world coordinates
    Adesk::Int32 thirdLetterA = 0;  // 1 when the tag has a third character "A"
    Adesk::Int32 extra = 1;      // carried with the record by the connection passes
};

// 1 when the codes are equal, share a bit, or allowGeneric is set and the wanted code holds
// the generic bit; else 0.
int isTypeMatching(Adesk::Int32 wanted, Adesk::Int32 type, int allowGeneric);

}  // namespace PipeConnTypes
