// The services the pipe jigs call. One table per process. The part preparation and joining,
// the adapter-chain search, the clear distances and the flexible-table check start as this
// module's own (joining, chain and distances packages). The services of packages above the
// jigs (route drawing, weld-on branch, automatic and tee connection, neighbour propagation,
// the part-properties dialog) start as functions that answer "not available yet" (0 / false,
// with that text as its message) and are filled by their package when the module loads. Tests
// put doubles in; nvkResetPipeJigSeams puts the defaults back.
#pragma once

#include <string>
#include <vector>

#include "AcDbObjectId.h"
#include "AcGePoint3d.h"
#include "AcGeVector3d.h"
#include "nvkServiceMissing.h"

class AcDbEntity;
class NvkAnschluss;
class nvk3dBaseConstructData;
class nvkDbBogen;
class nvkDbConnectedObject;
class nvkDbEndbauteil;
class nvkDbFlansch;
class nvkDbRohr;
class nvkDbTStueck;
class nvkDbUebergang;
class nvkPipeBaseJigger;


struct nvkPipeJigServices {
    // --- Part preparation for a step (1 done; 0 failed, keyword chooses the next item) ---
    // newData: a new step data the preparation made (or null); the jig registers it.
    int (*prepareRohrForStep)(nvkDbRohr* pipe, nvk3dBaseConstructData* data, std::wstring& keyword,
                              nvk3dBaseConstructData*& newData);
    int (*prepareBogenForStep)(nvkDbBogen* bend, nvk3dBaseConstructData* data, std::wstring& keyword,
                               nvk3dBaseConstructData*& newData, double& angle, int a, int b);
    int (*prepareTStueckForStep)(nvkDbTStueck*& tee, int& joining, nvk3dBaseConstructData* data,
                                 std::wstring& keyword, nvk3dBaseConstructData*& newData);
    int (*prepareFlanschForStep)(nvkDbFlansch*& flange, int& joining, nvk3dBaseConstructData* data, int flag,
                                 std::wstring& keyword, nvk3dBaseConstructData*& newData);
    int (*prepareFlDichtungForStep)(nvkDbUebergang*& gasket, int& joining, nvk3dBaseConstructData* data, int flag,
                                    std::wstring& keyword);
    int (*prepareEndbauteilForStep)(nvkDbEndbauteil*& endPart, nvk3dBaseConstructData* data, int flag,
                                    std::wstring& keyword, nvk3dBaseConstructData*& newData);
    int (*prepareUebergangForStep)(nvkDbUebergang*& transition, int& joining, nvk3dBaseConstructData* data,
                                   std::wstring& keyword, nvk3dBaseConstructData*& newData);
    int (*prepareNetComponentForStep)(nvkDbConnectedObject*& component, int& joining, nvk3dBaseConstructData* data,
                                      nvk3dBaseConstructData*& newData);
    // Joins a new part (not yet appended) to the previous part of the data, inserting adapters
    // where the connection types need them; inserted ids are appended to `inserted`, `port`
    // receives the part's joining port. 1 joined, 0 not.
    int (*connectToPreviousPart)(nvkDbConnectedObject* part, const std::vector<int>& candidatePorts,
                                 nvk3dBaseConstructData* data, std::vector<AcDbObjectId>& inserted, int& port,
                                 std::wstring& message);
    // --- Adapter chain (chain search) ---
    // The parts (new, not appended) that lead from the target part's port back to the pipe's
    // port; `pipeEnd` receives where the pipe must end (the chain's open end; the pipe's port
    // position when the two fit directly and the chain is empty). 1 found, 0 none (reason in
    // message). Starts as the chain search of this module.
    int (*findUebergaengeBetweenParts)(const nvkDbConnectedObject* pipe, int pipePort, AcDbObjectId target,
                                       int targetPort, std::vector<nvkDbConnectedObject*>& chain, AcGePoint3d& pipeEnd,
                                       std::wstring& message);
    // --- Routing, editing, connection ---
    int (*drawTrasseParts)(nvkPipeBaseJigger* jig, double targetZ);
    int (*connectAnschluesse)(AcDbObjectId fromPart, int fromPort, AcDbObjectId toPart, int toPort,
                              std::wstring& message);
    int (*weldBranchOntoPipe)(nvk3dBaseConstructData* local, nvk3dBaseConstructData* current);
    int (*insertTStueckConnection)(nvk3dBaseConstructData* current);
    // Passes a part's displacement on to its neighbours (1 done).
    int (*moveNeighbours)(AcDbObjectId part, const AcGeVector3d& displacement, std::wstring& message);
    // --- Distances and dialogs ---
    double (*clearDistance)(const AcDbEntity* part, AcDbObjectId reference);
    // Opens the part-properties dialog for the part; 1 on OK (the part refilled).
    int (*editPartProperties)(nvkDbConnectedObject* part);
    // The distance tables: descriptions in list order, the table of a parts set (-1 none),
    // assigning a table to a parts set.
    std::vector<std::wstring> (*distanceTables)();
    int (*distanceTableOf)(const std::wstring& partsSet);
    int (*assignDistanceTable)(const std::wstring& partsSet, int table);
    // Whether the current parts set's last used pipe table is a flexible-pipe table.
    bool (*lastPipeTableIsFlexible)();
};

nvkPipeJigServices& nvkPipeJigSeams();
void nvkResetPipeJigSeams();
