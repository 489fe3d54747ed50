// The automatic connection: joins two ports with pipes, bends and transitions that the routing
// engine lays out, supplying the job's part data, the optional distance surfaces and height
// planes, and the three callbacks through which the engine asks for parts.
//
// The callbacks reach their job through the process-wide current jig (the last one created);
// they run only inside the engine's start of that jig.
#pragma once

#include <string>
#include <vector>

#include "AcArray.h"
#include "AcCmColor.h"
#include "AcDbObjectId.h"
#include "AcDbEntity.h"
#include "AcEdJig.h"
#include "AcGeLine3d.h"
#include "AcGePlane.h"
#include "AcGePoint3d.h"
#include "AcGeVector3d.h"

class AcDbEntity;
class NvkAnschluss;
class nvkConnectWeg;
class nvkDbBogen;
class nvkDbConnectedObject;

// The preview of a candidate distance surface: a circle in the surface around the point where
// the search from the port meets it, and the line from that point back to the port, drawn as
// one entity.
class nvkAutoConnectSurfacePreview : public AcDbEntity {
public:
    nvkAutoConnectSurfacePreview(const AcGePoint3d& meeting, const AcGeVector3d& normal, double radius,
                                 const AcGePoint3d& port);
    const AcGePoint3d& meeting() const { return m_meeting; }
    const AcGeVector3d& surfaceNormal() const { return m_normal; }
    double radius() const { return m_radius; }
    const AcGePoint3d& port() const { return m_port; }

protected:
    bool subWorldDraw(AcGiWorldDraw* worldDraw) override;

private:
    AcGePoint3d m_meeting;
    AcGeVector3d m_normal;
    double m_radius;
    AcGePoint3d m_port;
};

class nvkPipeAutoConnect : public AcEdJig {
public:
    // A new jig, made the current one.
    static nvkPipeAutoConnect* create();
    // The current jig (null when none lives).
    static nvkPipeAutoConnect* current();
    ~nvkPipeAutoConnect() override;

    // Joins the two ports (a null part id means "ask"); interactive offers the options. The
    // route list (may be null) receives every route the engine found. 1 when a route was made.
    static int connectAnschluesse(nvkPipeAutoConnect* jig, AcDbObjectId& firstPart, int firstPort,
                                  AcDbObjectId& secondPart, int secondPort, int interactive,
                                  AcArray<nvkConnectWeg*>* routes);
    static int prepareRouting(nvkPipeAutoConnect* jig);
    static int route(nvkPipeAutoConnect* jig, AcArray<nvkConnectWeg*>* routes);

    // The preview of a candidate surface found from the port position along a direction.
    static nvkAutoConnectSurfacePreview* makeSurfacePreview(const AcGePlane& surface, const AcGeVector3d& direction,
                                                           const AcGePoint3d& position);

    DragStatus sampler() override;
    bool update() override { return true; }
    AcDbEntity* entity() const override;

    // The job's data.
    int menuValue = 8;
    AcDbObjectId firstPart;
    AcDbObjectId secondPart;
    int firstPort = 0;
    int secondPort = 0;
    AcArray<AcGePlane> surfaces;
    AcDbObjectId firstPartsSet;
    AcDbObjectId secondPartsSet;
    AcDbObjectIdArray bendTables;  // loaded at the first bend request
    bool bendTablesLoaded = false;
    double pressure = 0.0;
    AcCmColor colour;
    AcDbObjectId layer;
    AcDbObjectId linetype;
    int lineWeight = -1;
    std::wstring isoText;
    double isoThickness = 0.0;
    AcDbObjectId isoRecord;
    std::vector<AcDbEntity*> previews;  // one per candidate surface (nvkAutoConnectSurfacePreview)
    int currentPreview = 0;
    // Ids the engine created in the last routing, in creation order.
    AcDbObjectIdArray created;

private:
    nvkPipeAutoConnect() = default;
    void clearPreviews();
    // The options menu; false when the call ends (result 0).
    bool runOptions(const NvkAnschluss& port, nvkDbConnectedObject* part, bool& start);
    bool chooseSurface(const std::vector<AcGePlane>& found, const std::vector<AcGeVector3d>& directions,
                       const AcGePoint3d& position);
};

// The engine's callbacks (1: parts delivered; each first deletes what its output array holds).
using nvkAutoConnectPartArray = AcArray<nvkDbConnectedObject*>;
int autoConnectBendCallback(const NvkAnschluss& port, const AcGeVector3d& direction, const AcGePoint3d& point,
                            nvkAutoConnectPartArray& parts, int& firstIndex, int& secondIndex, void* data);
int autoConnectOffsetCallback(const NvkAnschluss& port, const AcGeLine3d& line, nvkAutoConnectPartArray& parts,
                              int& firstIndex, int& secondIndex, void* data);
int autoConnectJoinCallback(nvkDbConnectedObject* partA, int portA, nvkDbConnectedObject* partB, int portB,
                            int parameter, nvkAutoConnectPartArray& parts, int& index1, int& index2, int& index3,
                            void* data);

// A new bend of the jig's data (angle in radians, corner point, direction into the bend, turn
// normal); null when no catalogue row serves. exact: only a row of exactly that angle.
nvkDbBogen* createAutoConnectBend(nvkPipeAutoConnect* jig, double dn, double angle, const AcGePoint3d& point,
                                  const AcGeVector3d& direction, const AcGeVector3d& normal, int connectionType,
                                  int exact);
int appendAutoConnectBend(nvkPipeAutoConnect* jig, nvkAutoConnectPartArray& parts, double dn, double angle,
                          const AcGePoint3d& point, const AcGeVector3d& direction, const AcGeVector3d& normal,
                          int connectionType, int exact);

// The check behind "NO_OPT": every created part (creation order) has both run ports on a port
// of another created part or on one of the two joined ports; only the last one may end open,
// and only with one end matched. False makes the routing void.
bool nvkAutoConnectRouteIsClosed(const std::vector<nvkDbConnectedObject*>& parts, const NvkAnschluss* joinedA,
                                 const NvkAnschluss* joinedB);

// What a routing may change of the two joined parts: the ends of a run it lengthened and the
// visibility of a run it hid. A void routing puts them back.
struct nvkAutoConnectPartsState {
    AcGePoint3d start[2], end[2];
    bool visible[2] = {true, true};
    bool run[2] = {false, false};
    void take(const nvkDbConnectedObject* first, const nvkDbConnectedObject* second);
    void restore(nvkDbConnectedObject* first, nvkDbConnectedObject* second) const;
};
// Undoes a routing: erases the created parts, frees the two ports where they were joined to
// them and puts the two parts back as they were before (both open for write).
void nvkAutoConnectUndoRouting(const AcDbObjectIdArray& created, nvkDbConnectedObject* first, int firstPort,
                               nvkDbConnectedObject* second, int secondPort, const nvkAutoConnectPartsState& before);

// The command: both ports picked, options offered.
void startPipeAutoConnect();
// The automatic connection of a construction step's keyword ("AUTO-CONNECT": from the first
// port, the second picked, options offered; "ANSCHWEISS": both ports given, no options).
int nvkConnectPortsFromStep(AcDbObjectId fromPart, int fromPort, AcDbObjectId toPart, int toPort, std::wstring& message);
