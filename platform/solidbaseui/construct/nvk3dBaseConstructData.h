// The data of one step of a construct pass: where the step starts (a free point or a
// connection of a previous part), what kind of part it draws (the construct item) and what
// the steps hand on to each other. The framework (nvk3dBaseConstruct) owns every step data
// it is given; modules derive their own step-data class (adding at most a virtual
// destructor) so that their data is deleted as what it is.
//
// Members are public: they are the record the construction steps read and write. The copy
// assignment copies every member, the arrays and the connection by value.
#pragma once

#include "AcDbObjectId.h"
#include "AcGePoint3d.h"
#include "AcGeVector3d.h"
#include "NvkAnschluss.h"

class nvk3dBaseConstructData {
public:
    nvk3dBaseConstructData() = default;
    nvk3dBaseConstructData(const nvk3dBaseConstructData&) = default;
    nvk3dBaseConstructData& operator=(const nvk3dBaseConstructData&) = default;
    virtual ~nvk3dBaseConstructData() = default;

    // --- setBasicData overloads: each sets the item and the members named ---
    void setBasicData(int item);
    void setBasicData(int item, const AcGePoint3d& startPoint, const AcGeVector3d& startVec);
    void setBasicData(int item, const NvkAnschluss& connection, AcDbObjectId owner, int connectionIndex,
                      bool axisPoint);
    // Copies everything of the other data (which may be this one) and then sets the item.
    void setBasicData(int item, const nvk3dBaseConstructData* other);
    void setBasicData(int item, const AcGePoint3d& startPoint, const AcDbObjectIdArray& pipeRecords,
                      const AcDbObjectIdArray& bendRecords);
    void setBasicData(int item, const NvkAnschluss& connection, AcDbObjectId owner, int connectionIndex,
                      bool axisPoint, const AcDbObjectIdArray& pipeRecords, const AcDbObjectIdArray& bendRecords,
                      int referenceEdge);

    const AcGeVector3d& getStartVec() const { return startVec; }
    int getConstructItem() const { return constructItem; }
    // Drawing units per millimetre.
    double zeinh() const { return unitFactor; }

    bool connected = false;                    // the step starts at `connection`
    AcGePoint3d startPoint;                    // start of a step without connection
    AcGeVector3d startVec{0.0, 0.0, 0.0};      // preferred direction; zero means free
    NvkAnschluss connection;                   // copy of the connection the step starts at
    AcDbObjectId connectionOwner;              // the part owning that connection
    AcDbObjectIdArray previousParts;           // route passes: per pipe the part to join to
    AcDbObjectIdArray idList2;                 // copied only
    int connectionIndex = 0;                   // port number on the owner
    bool axisPoint = false;                    // the connection is the next fitting's corner
    AcDbObjectIdArray idList3;                 // copied only
    AcDbObjectIdArray pipeRecords;             // route passes: per pipe its pipe row
    AcDbObjectIdArray bendRecords;             // route passes: per pipe its bend row
    int referenceEdge = 0;                     // 0 axis, 1 bottom, 2 top of pipe
    AcGeVector3d heightDirection{0.0, 0.0, 0.0};
    double value1 = 0.0;                       // copied only
    double value2 = 0.0;
    double value3 = 0.0;
    int referencePointFlag = 0;
    int repeatCounter = 0;                     // PROPERTIES repeats the step
    int constructItem = 0;                     // enConstructItem
    double unitFactor = 1.0;                   // drawing units per millimetre
};
