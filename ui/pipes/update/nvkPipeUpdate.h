// The pipe update: an outside sizing program hands back a result tree (per drawing object its
// connections with DN, insulation and connection point) and `updatePipes` rebuilds tees, bends,
// pipes and flexible pipes of the working drawing from it, taking rows from the current parts
// sets. A tree that does not fit the drawing (an unknown handle, a tee or bend with the wrong
// number of DNs) is refused as a whole before anything changes.
#pragma once

#include <map>
#include <vector>

#include "AcCmColor.h"
#include "AcDb.h"
#include "AcDbObjectId.h"
#include "AcGePoint3d.h"
#include "AcGeVector3d.h"
#include "CString.h"

class nvkDbBogen;
class nvkDbTStueck;

// The choices that outlive one update: the parts sets and pressures last taken from the
// material dialog (one set for the module).
struct PipeUpdateChoices {
    AcDbObjectId rigidSet;
    AcDbObjectId flexibleSet;
    double pressure = -1.0;
    double secondPressure = 0.0;
};
PipeUpdateChoices& pipeUpdateChoices();

// What one call of updatePipes keeps: catalogue tables and connection types read once, the
// items' directions and the drawing's unit factor.
class PipeUpdateContext {
public:
    PipeUpdateContext();

    // The rigid (pipes, bends, tees) and flexible parts sets; each asks the material dialog
    // when none is known yet. Null id on cancel.
    AcDbObjectId* rigidPartsSet();
    AcDbObjectId* flexPartsSet();
    double* systemPressure();

    // Table lists of the rigid set at the system pressure (the set's last-used table first)
    // and the flexible pipe tables of the flexible set at 6 bar.
    const AcDbObjectIdArray& pipeTables();
    const AcDbObjectIdArray& bendTables();
    const AcDbObjectIdArray& teeTables();
    const AcDbObjectIdArray& flexPipeTables();
    int pipeConnType(int port);
    int bendConnType(int port);

    // Entry k: the port of the part that answers connection k of the item.
    bool portOrder(std::vector<int>& order, AcDbObjectId item, AcDbObjectId part);

    // A new bend or tee from the rigid set (not in the drawing yet), or null.
    nvkDbBogen* createBend(double dn, double angle, const AcGePoint3d& axisPoint, const AcGeVector3d& firstDirection,
                           const AcGeVector3d& secondDirection, const AcCmColor& colour, AcDbObjectId layer,
                           AcDbObjectId linetype, AcDb::LineWeight lineweight);
    nvkDbTStueck* createTee(double dnA, double dnE, double dnT, double angle, const AcGePoint3d& axisPoint,
                            const AcGeVector3d& mainDirection, const AcGeVector3d& secondDirection,
                            const AcCmColor& colour, AcDbObjectId layer, AcDbObjectId linetype,
                            AcDb::LineWeight lineweight);

    std::map<AcDbObjectId, AcGeVector3d> directions;
    double unitFactor = 1.0;
    bool flexibleSetChosen = true;

private:
    // Opens the material dialog; false on cancel.
    bool runMaterialDialog(AcDbObjectId& rigid, AcDbObjectId& flexible, double& pressure, double& secondPressure,
                           double presetPressure, double presetSecond);
    const AcDbObjectIdArray& tablesOf(AcDbObjectIdArray& list, bool& filled, AcDbObjectId set,
                                      const wchar_t* group, double pressure);
    int connTypeOf(int& cached, const AcDbObjectIdArray& tables, int port);

    int m_pipeConn[2] = {-1, -1};
    int m_bendConn[2] = {-1, -1};
    AcDbObjectIdArray m_pipeTables, m_bendTables, m_teeTables, m_flexTables;
    bool m_pipeFilled = false, m_bendFilled = false, m_teeFilled = false, m_flexFilled = false;
};

bool updatePipesFromTree(PipeUpdateContext& context, const CString& tree);

// Keyword "MATerialwechsel" of the selection prompt: the material dialog; the prompt goes on.
int onMaterialwechselKeyword();

// The module's export for outside programs, bound by this name.
extern "C" bool updatePipes(CString& tree);
