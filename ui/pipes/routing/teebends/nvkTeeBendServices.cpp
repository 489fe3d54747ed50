/*
 * Plugs three adapters into the shared table of tee connection services and remembers the entries
 * they displace. One adapter turns a request into a bend variant job and maps its outcome to the
 * table's codes; the other two pass a new tee to the insert manager. Detach undoes only what
 * attach did.
 */
#include "nvkTeeBendServices.h"

#include "InsertAndMoveManager.h"
#include "SolidbaseDbData.h"
#include "nvk3dBaseConstructData.h"
#include "nvkDbConnectedObject.h"
#include "nvkTeeBendVariants.h"
#include "nvkTeeConnection.h"

namespace {

// Holds the displaced entries and is meaningful only while g_attached is true.
nvkTeeConnectionServices g_before{};
bool g_attached = false;

int bendVariants(const nvkTeeBendRequest& request, nvkVariantList& list)
{
    // Without a template tee or source data the list stays as it is, and the answer is the same as
    // for a normal finish.
    if (!request.templateTee || !request.data) return kBendVariantsDone;
    nvkTeeBendVariantJob job;
    job.templateTee = request.templateTee;
    job.sourcePort = request.data->connection;
    job.sourcePart = request.data->connectionOwner;
    job.sourcePortIndex = request.data->connectionIndex;
    job.teePosition = request.teePoint;
    job.angleTolerance = request.angleTolerance;
    job.slopeActive = request.slopeActive != 0;
    job.pipeId = request.pipeId;
    job.pipeAxis = request.pipeAxis;
    SolidbaseDbData* drawing = SolidbaseDbData::instance();
    // With no drawing data at hand, lengths are taken unscaled.
    job.unitFactor = drawing ? drawing->zeinh() : 1.0;
    switch (nvkAddBendVariants(job, list)) {
    case nvkBendVariantsOutcome::NoBendTable:
        return kBendVariantsNoTable;
    case nvkBendVariantsOutcome::Abort:
        return kBendVariantsAbort;
    default:
        return kBendVariantsDone;
    }
}

// A tee that is no connected part cannot be inserted. It is deleted here only if its object id is
// null, meaning no database owns it yet; one already in a database is left alone. Either way the
// caller gets a null id.
AcDbObjectId insertSliding(AcDbEntity* tee, const std::wstring& partKind, AcDbObjectId pipe, bool flag)
{
    nvkDbConnectedObject* part = nvkDbConnectedObject::cast(tee);
    if (!part) {
        if (tee && tee->objectId().isNull()) delete tee;
        return AcDbObjectId();
    }
    return InsertAndMoveManager::startInsert(part, pipe, flag, partKind.c_str());
}

AcDbObjectId insertFixed(AcDbEntity* tee, const std::wstring& partKind, AcDbObjectId pipe, bool flag)
{
    nvkDbConnectedObject* part = nvkDbConnectedObject::cast(tee);
    if (!part) {
        if (tee && tee->objectId().isNull()) delete tee;
        return AcDbObjectId();
    }
    return InsertAndMoveManager::startFixInsert(part, pipe, flag, partKind.c_str());
}

}  // namespace

void nvkTeeBendServicesAttach()
{
    nvkTeeConnectionServices& seams = nvkTeeConnectionSeams();
    // A second attach must not save again: the table then holds these adapters, and detach would
    // put them back instead of the earlier entries.
    if (!g_attached) g_before = seams;
    g_attached = true;
    seams.bendVariants = &bendVariants;
    seams.startInsert = &insertSliding;
    seams.startFixInsert = &insertFixed;
}

void nvkTeeBendServicesDetach()
{
    if (!g_attached) return;
    nvkTeeConnectionServices& seams = nvkTeeConnectionSeams();
    // Each entry is restored only if it still points here, so a replacement made after attach
    // survives the detach.
    if (seams.bendVariants == &bendVariants) seams.bendVariants = g_before.bendVariants;
    if (seams.startInsert == &insertSliding) seams.startInsert = g_before.startInsert;
    if (seams.startFixInsert == &insertFixed) seams.startFixInsert = g_before.startFixInsert;
    g_attached = false;
}
