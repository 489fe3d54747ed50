// The tee connection of a free connection to a straight pipe: the command startPipeTConnect
// and the operation insertTStueckConnection behind it and the keyword "T-ANBIND" of the pipe
// jigs. The operation finds the tee's place on the pipe axis, collects complete connection
// variants (its own direct one, then the builders), shows them one at a time while the user
// switches with the arrow keys, keeps the chosen one and sets its tee into the pipe.
//
// It shows the part-properties dialog for the new tee itself (nvkTeePartProperties.h), adds
// the bend variants (nvkTeeBendVariants.h) and sets the chosen tee in through the
// insert-and-move manager. The variant builders, the bend variants and the automatic
// connection of the fallback are reached through the nvkTeeConnectionServices the caller hands
// it, which hold this package's builders and the automatic connection unless the caller gives
// others (the builder tests, to see one builder's variants alone).
#pragma once

#include <string>

#include "AcDbObjectId.h"
#include "AcGeLineSeg3d.h"
#include "AcGePoint3d.h"
#include "AcGeRay3d.h"
#include "nvkPipeAutoConnect.h"
#include "nvkTeeVariants.h"

class AcDbEntity;
class nvk3dBaseConstructData;
class nvkDbConnectedObject;
class nvkDbRohr;
class nvkDbTStueck;

// What the part-properties dialog is set up with for the new tee.
struct nvkTeeDialogRequest {
    double dn = 0.0;              // the pipe's DN
    double pressure = 0.0;        // the pipe's system pressure at port 0
    AcDbObjectId partsSet;        // the pipe's parts set
    std::wstring isoType;         // the pipe's insulation thickness type text
    int bezug = 4;                // the pipe's reference-edge type at port 0
    double isoA = 0.0, isoE = 0.0, isoT = 0.0;  // A = E: the pipe's, T: the source's thickness
    double branchDn = 0.0;        // the source connection's DN
    AcDbObjectId isoRecord;       // the pipe's insulation: the tee's run continues it
};

// What the dialog answers after OK: every tee made later takes these values.
struct nvkTeeDialogResult {
    AcDbObjectId row;             // the tee's catalogue row
    double pressure = 0.0;
    std::wstring isoType;
    double isoA = 0.0, isoE = 0.0, isoT = 0.0;
    AcDbObjectId isoRecord;
};

// What the bend variants need (the template tee sits on the pipe axis, branch set).
struct nvkTeeBendRequest {
    nvkDbTStueck* templateTee = nullptr;
    const nvk3dBaseConstructData* data = nullptr;
    AcGeRay3d portRay;
    AcGePoint3d teePoint;
    double angleTolerance = 0.0;
    int slopeActive = 0;
    AcDbObjectId pipeId;
    AcGeLineSeg3d pipeAxis;
};

// The bend variants' answers.
enum nvkTeeBendAnswer : int {
    kBendVariantsAbort = -1,   // the operation ends with result 0 (a routed clone did not open)
    kBendVariantsNoTable = 0,  // no bend table at all: the operation ends with result 0
    kBendVariantsDone = 1,     // tables existed; zero or more variants appended
};

// --- The builders ---
void buildVerticalBranchVariants(const AcGeLineSeg3d& pipeAxis, const nvk3dBaseConstructData* data,
                                 const nvkDbTStueck* templateTee, nvkVariantList& list, double slope, int slopeActive);
void buildHorizontalBranchVariants(const AcGeLineSeg3d& pipeAxis, const nvk3dBaseConstructData* data,
                                   const nvkDbTStueck* templateTee, nvkVariantList& list, double slope,
                                   int slopeActive, AcGeVector3d& run);
void buildWasteWaterBendVariant(nvkDbTStueck* templateTee, const AcGeRay3d& axis, double angleTolerance,
                                const nvk3dBaseConstructData* data, int slopeActive, const AcGePoint3d& target,
                                nvkVariantList& list);
// The bend variants of this package for the request (nvkTeeBendVariants.h in the form the
// operation asks them).
int nvkTeeBendVariantsFor(const nvkTeeBendRequest& request, nvkVariantList& list);

struct nvkTeeConnectionServices {
    // The bend variants (one bend turning the connection towards the branch).
    int (*bendVariants)(const nvkTeeBendRequest& request, nvkVariantList& list) = &nvkTeeBendVariantsFor;
    // The builders.
    void (*horizontalBranch)(const AcGeLineSeg3d& pipeAxis, const nvk3dBaseConstructData* data,
                             const nvkDbTStueck* templateTee, nvkVariantList& list, double slope, int slopeActive,
                             AcGeVector3d& run) = &buildHorizontalBranchVariants;
    void (*verticalBranch)(const AcGeLineSeg3d& pipeAxis, const nvk3dBaseConstructData* data,
                           const nvkDbTStueck* templateTee, nvkVariantList& list, double slope,
                           int slopeActive) = &buildVerticalBranchVariants;
    void (*wasteWater)(nvkDbTStueck* templateTee, const AcGeRay3d& axis, double angleTolerance,
                       const nvk3dBaseConstructData* data, int slopeActive, const AcGePoint3d& target,
                       nvkVariantList& list) = &buildWasteWaterBendVariant;
    // The automatic connection that joins the fallback's tee to the source connection.
    int (*connectPorts)(AcDbObjectId fromPart, int fromPort, AcDbObjectId toPart, int toPort,
                        std::wstring& message) = &nvkConnectPortsFromStep;
};

// What the dialog is set up with for a tee on the pipe joining the source connection.
nvkTeeDialogRequest nvkTeeDialogRequestFor(const nvkDbRohr& pipe, const nvk3dBaseConstructData& source);

// The command: pick a connection (connection snap), then the pipe.
void startPipeTConnect();
// The operation; 1 when it reached the variant stage or the fallback connected, 0 when it
// ended early (no pipe, not a straight pipe, dialog cancelled, no bend table, fallback failed).
int insertTStueckConnection(nvk3dBaseConstructData* source,
                            const nvkTeeConnectionServices& services = nvkTeeConnectionServices());
// The construction step's "T-ANBIND": the operation with this package's services.
int nvkTeeConnectionFromStep(nvk3dBaseConstructData* source);

// The variant choice: shows variant `current` and hides the others, asks, and answers the
// chosen index or -1 after Escape. One variant is chosen without a prompt.
int nvkChooseTeeVariant(const std::vector<AcDbObjectIdArray>& ids);
