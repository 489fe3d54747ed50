// The part-properties record every pane of the part-properties dialog reads and writes, and
// what a pane needs of the dialog that owns it: the record, and a reload of all panes.
#pragma once

#include <cfloat>
#include <string>

#include "AcDbObjectId.h"

struct nvkPipePropRecord {
    int modifyFlags[13] = {};          // neighbour-change flags (5 pressure, 8 execution, 9 dimensions)
    std::wstring dataDictName;         // part group: "Rohre", "Boegen", "TStuecke", ...
    std::wstring partsSetFolder;       // folder of the parts set's file, ending with a separator
    double systemPressure = -1.0;
    double flangePn = 0.0;
    double defaultFlangePn = 0.0;
    AcDbObjectId catalogueRecordId;
    AcDbObjectId initialCatalogueRecordId;
    int mode = 0;                      // 0 existing part, 1 new part
    int insulatedPortCount = 0;
    double givenDimension = DBL_MAX;   // nominal size of the previous part at the joint
    double rememberedLevels[4] = {DBL_MAX, DBL_MAX, DBL_MAX, DBL_MAX};
    int connectedPort = 0;
    int fixedLevel = 0;
    AcDbObjectId dataDictId;
    AcDbObjectId initialDataDictId;
    AcDbObjectId partsSetId;
};

class nvkPipePropHost {
public:
    virtual ~nvkPipePropHost() = default;
    virtual nvkPipePropRecord& record() = 0;
    // Every pane loads its data again (UpdateData with FALSE on the dialog).
    virtual void reloadPanes() = 0;
};
