// The part-properties record every pane of the part-properties dialog reads and writes, and
// what a pane needs of the dialog that owns it: the record, and a reload of all panes.
#pragma once

#include <cfloat>
#include <cstring>
#include <string>

#include "AcDbObjectId.h"
#include "connectedObjectModifyFlags.h"

struct nvkPipePropRecord {
    // Neighbour-change flags: 2 insulation material, 4 insulation thickness, 5 system
    // pressure, 6 reference edge, 7 material, 8 execution, 9 dimensions.
    int modifyFlags[13] = {};
    std::wstring dataDictName;         // part group: "Rohre", "Boegen", "TStuecke", ...
    std::wstring partsSetFolder;       // folder of the parts set's file, ending with a separator
    int hasPredecessor = 0;            // a new part continuing from a previous part
    std::wstring insulationThicknessType;  // thickness rule of automatic thicknesses
    AcDbObjectId insulationRecordId;   // null: without insulation
    double systemPressure = -1.0;      // -1: none or invalid
    double initialSystemPressure = -1.0;
    double flangePn = 0.0;
    double defaultFlangePn = 0.0;
    AcDbObjectId catalogueRecordId;
    std::wstring exchangeCommand;      // keyword chosen under "Bauteilwechsel ..."
    int mode = 0;                      // 0 existing part, 1 new part
    int portCount = 0;
    int insulatedPortCount = 0;
    AcDbObjectId initialCatalogueRecordId;
    double givenDimension = DBL_MAX;   // nominal size of the previous part at the joint
    double rememberedLevels[4] = {DBL_MAX, DBL_MAX, DBL_MAX, DBL_MAX};
    int connectedPort = 0;
    int fixedLevel = 0;
    AcDbObjectId dataDictId;
    AcDbObjectId initialDataDictId;
    AcDbObjectId partsSetId;
    AcDbObjectId initialPartsSetId;
    double predecessorThickness = 0.0;  // mm
    double insulationThickness[4] = {0.0, 0.0, 0.0, 0.0};  // mm, ports 0 to 3
    int referenceEdgeType = 4;          // enBezugType

    // The flags as the neighbour take-over reads them.
    connectedObjectModifyFlags neighbourFlags() const
    {
        connectedObjectModifyFlags flags;
        static_assert(sizeof(flags) == sizeof(modifyFlags), "thirteen switches");
        std::memcpy(&flags, modifyFlags, sizeof(flags));
        return flags;
    }
};

class nvkPipePropHost {
public:
    virtual ~nvkPipePropHost() = default;
    virtual nvkPipePropRecord& record() = 0;
    // Every pane loads its data again (UpdateData with FALSE on the dialog).
    virtual void reloadPanes() = 0;
};
