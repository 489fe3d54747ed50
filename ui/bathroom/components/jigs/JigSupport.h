// What both jigs of the component work share: a point the user typed or picked in the current
// UCS in world coordinates, the floor build-up of the current storey, and taking back what a
// block load brought into the drawing.
#pragma once

#include <vector>

#include "AcDbObjectId.h"
#include "AcGePoint3d.h"
#include "resbuf.h"

class AcDbDatabase;

AcGePoint3d ucsToWorld(const ads_point point);
// Between the raw and the finished floor of the current storey (mm); 0 without a storey.
double floorBuildUp();

// The block and layer records of a drawing at one moment. A block load copies the definition,
// its nested definitions and its layers in; a block the planner did not insert takes them out
// again with eraseAdded(), so that a cancel leaves nothing of it.
class DrawingRecordsMark {
public:
    explicit DrawingRecordsMark(AcDbDatabase* db);
    void eraseAdded() const;

private:
    AcDbDatabase* m_db;
    std::vector<AcDbObjectId> m_blocks;
    std::vector<AcDbObjectId> m_layers;
};
