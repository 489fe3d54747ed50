/*
 * Collects what a new part takes over from the drawing and from the part before it. A step starts
 * with nvkBeginGathering, which wipes the record, sets the start values and adds the display
 * properties. nvkGatherFromConnection then overwrites these with the previous part's values, and
 * nvkPresetRequest copies the result into the dialog's request. The order matters: beginning again
 * after the connection was read would lose it.
 */
#include "nvkPartGathering.h"

#include <cmath>

#include "AcDbDatabase.h"
#include "AcDbEntity.h"
#include "AcDbLayerTableRecord.h"
#include "AcDbSymbolTables.h"
#include "WinInput.h"
#include "nvk3dBaseConstructData.h"
#include "nvkBezug.h"
#include "nvkDbBogen.h"
#include "nvkDbEndbauteil.h"
#include "nvkDbFlansch.h"
#include "nvkDbMediumObject.h"
#include "nvkDbPipeBaseObject.h"
#include "nvkDbRohr.h"
#include "nvkDbTStueck.h"
#include "nvkDbUebergang.h"
#include "nvkFrameworkManager.h"
#include "nvkPartPropertiesRequest.h"
#include "nvkPartsSetsManager.h"

namespace {

AcDbDatabase* workingDb() { return acdbHostApplicationServices()->workingDatabase(); }

// The layer of that name in the working drawing, made (with the colour) when it is missing;
// the current layer when it can be neither found nor made.
AcDbObjectId layerNamed(const std::wstring& name, const AcCmColor& colour)
{
    AcDbDatabase* db = workingDb();
    if (!db) return AcDbObjectId();
    AcDbLayerTable* table = nullptr;
    // An empty name falls back to the current layer before the table is opened, so there is
    // nothing to close on that path.
    if (name.empty() || db->getLayerTable(table, AcDb::kForRead) != Acad::eOk) return db->clayer();
    AcDbObjectId id;
    if (table->getAt(name.c_str(), id) == Acad::eOk) {
        table->close();
        return id;
    }
    // The read access must end before the same table is opened for writing, or the second open
    // would fail.
    table->close();
    if (db->getLayerTable(table, AcDb::kForWrite) != Acad::eOk) return db->clayer();
    auto* record = new AcDbLayerTableRecord();
    record->setName(name.c_str());
    // ByLayer and ByBlock refer to something else and give a layer no colour of its own, so the
    // new record then keeps its default. A layer that already exists is never recoloured.
    if (!colour.isByLayer() && !colour.isByBlock()) record->setColor(colour);
    if (table->add(id, record) != Acad::eOk) {
        // A record the table refused is not owned by the database and must be deleted; once added,
        // it is only closed.
        delete record;
        table->close();
        return db->clayer();
    }
    record->close();
    table->close();
    return id;
}

// The result goes into ownerKind as a number; -1 means the owner is none of these six kinds, a
// network component for example.
int kindOf(const AcDbObject* owner)
{
    if (nvkDbRohr::cast(owner)) return static_cast<int>(nvkPartKind::Pipe);
    if (nvkDbBogen::cast(owner)) return static_cast<int>(nvkPartKind::Bend);
    if (nvkDbTStueck::cast(owner)) return static_cast<int>(nvkPartKind::Tee);
    if (nvkDbFlansch::cast(owner)) return static_cast<int>(nvkPartKind::Flange);
    if (nvkDbUebergang::cast(owner)) return static_cast<int>(nvkPartKind::Transition);
    if (nvkDbEndbauteil::cast(owner)) return static_cast<int>(nvkPartKind::EndPart);
    return -1;
}

}  // namespace

double nvkStepUnitFactor(const nvk3dBaseConstructData* data)
{
    // Missing data, 0, a negative factor and NaN all give 1.0, so callers can multiply or divide
    // by the result without a check.
    return data && data->unitFactor > 0.0 ? data->unitFactor : 1.0;
}

void nvkCarryPressure(nvkDbConnectedObject* part, double pressure)
{
    auto* medium = nvkDbMediumObject::cast(part);
    // Written as a negated comparison so that NaN is turned away together with 0 and the -1 for
    // unknown.
    if (!medium || !(pressure > 0.0)) return;
    for (int i = 0; i < part->anschlussAnzahl(false); ++i) medium->setSystemDruckAt(i, pressure);
}

bool nvkDamagedPressure(double pressure)
{
    // -1 is the agreed value for "none known" and passes; -0.5 and 1000.1 count as damaged. NaN
    // fails every comparison, so the negation reports it as damaged too.
    return !(pressure == -1.0 || (pressure >= 0.0 && pressure <= 1000.0));
}

bool askedAgain(const nvk3dBaseConstructData& data) { return data.repeatCounter >= 1; }

// The high bit tells whether the key is down; the low bit is only its toggle state.
bool nvkCtrlDown() { return (GetKeyState(VK_CONTROL) & 0x8000) != 0; }

void nvkStartValues(nvkGathered& g, nvkPartKind kind)
{
    // Wipes everything gathered before, including insulation and owner data, so no value of an
    // earlier step survives.
    g = nvkGathered();
    g.dn = 100.0;
    g.position = AcGePoint3d(0, 0, 0);
    g.bezug = 4;
    // A pipe starts with its pressure unknown, the other kinds with 6; these hold only as long as
    // no connection overwrites them.
    if (kind == nvkPartKind::Pipe) {
        g.pressure = -1.0;
        g.direction = AcGeVector3d::kXAxis;
    } else {
        g.pressure = 6.0;
        g.direction = AcGeVector3d::kYAxis;
    }
}

void nvkGatherDisplayProps(nvkGathered& g, const nvk3dBaseConstructData* data)
{
    AcDbDatabase* db = workingDb();
    nvkEntPropsContainer props;
    bool fromOwner = false;
    if (data && data->connected) {
        // The pipe layer of the owner's storey, plant, trade, plan type and medium: a run
        // continued from a valve or a flange goes on on the pipe layer, not on the fitting's.
        AcDbEntity* owner = nullptr;
        if (acdbOpenObject(owner, data->connectionOwner, AcDb::kForRead) == Acad::eOk) {
            props = nvkFrameworkManager::instance()->getEntityPropsFor(owner, L"ROHRE");
            owner->close();
            fromOwner = true;
        }
    }
    // Reached without a connection and also when the owner cannot be opened, so the properties are
    // filled either way.
    if (!fromOwner) props = nvkFrameworkManager::instance()->getEntityPropsFor(L"ROHRE", L"");
    g.colour = props.color;
    g.layer = layerNamed(props.layer, props.color);
    // The linetype is ByLayer whatever the framework's properties say; colour and lineweight are
    // taken from them.
    g.linetype = db ? db->byLayerLinetype() : AcDbObjectId();
    g.lineweight = props.lineWeight;
}

nvkGathered nvkBeginGathering(nvkPartKind kind, const nvk3dBaseConstructData* data)
{
    nvkGathered g;
    nvkStartValues(g, kind);
    nvkGatherDisplayProps(g, data);
    return g;
}

bool nvkGatherFromConnection(nvkGathered& g, const nvk3dBaseConstructData& data, nvkPartKind kind)
{
    // No connection is no failure: the start values stand and the step goes on.
    if (!data.connected) return true;
    g.connected = true;
    const NvkAnschluss& c = data.connection;
    nvkDbConnectedObject* owner = nullptr;
    // The only failing path. By then connected is already set, but position, direction and size
    // are still start values, so the caller must not build from them.
    if (acdbOpenObject(owner, data.connectionOwner, AcDb::kForRead) != Acad::eOk) return false;
    g.ownerInWorkingDb = owner->database() == workingDb();
    g.ownerKind = kindOf(owner);
    g.ownerRowCondition = owner->isCatalogRecordCondition();
    if (const auto* bend = nvkDbBogen::cast(owner)) {
        g.ownerBendAngle = bend->angle();
        g.ownerBendFixed = bend->isAngleFix() != 0;
    }
    if (nvkDbPipeBaseObject::cast(owner)) {
        const auto* base = static_cast<const nvkDbBaseObject*>(owner);
        g.ownerRow = base->getPartRecId();
        if (g.ownerInWorkingDb) {
            // Parts set ids belong to one drawing, so an id from another drawing cannot be used as
            // it is. For kinds other than bend and tee the parts set stays unset here.
            g.partsSetId = base->getPartsSetId();
        } else if (kind == nvkPartKind::Bend || kind == nvkPartKind::Tee) {
            // A previous part of another drawing (an external reference): the parts set of
            // the same name in this drawing.
            nvkPartsSetsManager* sets = nvkPartsSetsManager::instance();
            g.partsSetId = sets->findPartsSet(sets->partsSetName(base->getPartsSetId()), workingDb());
        }
        int type = owner->getBezugTypeAt(data.connectionIndex);
        // Pipes and bends continue with the owner's reference edge as it is; the other kinds take
        // its mirrored form.
        if (kind != nvkPartKind::Pipe && kind != nvkPartKind::Bend) type = nvkBezug::spiegelbild(type, true);
        g.bezug = type;
    }
    // Everything needed from the owner has been read by now; the insulation search below works
    // from its id, not from this pointer.
    owner->close();
    if (g.ownerInWorkingDb) {
        std::wstring description;
        g.insulationFound = nvkDbPipeBaseObject::findIsoDataAmAnschluss(data.connectionOwner, data.connectionIndex,
                                                                         g.isoThickness, g.isoRecord, description) != 0;
        if (g.insulationFound) g.isoType = description;
        // A damaged thickness is no insulation found: the dialog asks for it.
        if (g.insulationFound && !(g.isoThickness >= 0.0 && g.isoThickness <= nvkMaxInsulationThickness)) {
            g.insulationFound = false;
            g.isoThickness = 0.0;
        }
    }
    // A damaged pressure at the connection (not a number, negative, absurd) hands nothing on:
    // the new part takes the pressure it would take with none known.
    g.pressure = nvkDamagedPressure(c.getSystemDruck()) ? -1.0 : c.getSystemDruck();
    g.dn = c.getDn();
    g.position = c.getPosition();
    // The connection's normal becomes the direction in which the new part continues the run.
    g.direction = c.getNormal();
    g.xAxis = c.getXVec();
    g.yAxis = c.getYVec();
    return true;
}

void nvkPresetRequest(nvkPartPropertiesRequest& request, const nvkGathered& g, const std::wstring& group)
{
    request.group = group;
    request.partsSetId = g.partsSetId;
    request.dn = g.dn;
    request.pressure = g.pressure;
    request.hasPredecessor = g.connected;
    request.insulationFound = g.insulationFound;
    request.isoRecord = g.isoRecord;
    request.isoType = g.isoType;
    // The connection has a single thickness, so all three fields start alike: 30 gives 30, 30 and
    // 30.
    request.isoThickness[0] = request.isoThickness[1] = request.isoThickness[2] = g.isoThickness;
    request.bezug = g.bezug;
}

