/*
 * Fills newly constructed pipe parts step by step until they are placed, and restyles parts that
 * are already in the drawing. A fill function holds the order of the steps and the choices between
 * them, while the call on the part itself is made by an nvkPartSetters method through the
 * reference passed in, so a subclass can record or replace a step. Small local helpers hold the
 * runs of steps that several kinds share. Data flows one way, from the arguments into the part,
 * and the one shared object is the default setter instance, which has no fields. The part pointers
 * must not be null.
 */
#include "nvkPartCreation.h"

#include "AcDbObjectPointer.h"
#include "nvkDbBogen.h"
#include "nvkDbEndbauteil.h"
#include "nvkDbFlansch.h"
#include "nvkDbPipeBaseObject.h"
#include "nvkDbRohr.h"
#include "nvkDbTStueck.h"
#include "nvkDbUebergang.h"

// --- Default setters: the part classes themselves ---

void nvkPartSetters::unitFactor(nvkDbBaseObject* part, double factor) { part->setObjZeinh(factor); }

void nvkPartSetters::displayProps(AcDbEntity* part, const AcCmColor& colour, AcDbObjectId layer,
                                  AcDbObjectId linetype, AcDb::LineWeight weight)
{
    // The true in these four calls is the sub-entity switch; the false after it in setLayer is
    // what refuses a hidden layer.
    part->setColor(colour, true);
    part->setLayer(layer, true, false);
    part->setLinetype(linetype, true);
    part->setLineWeight(weight, true);
}

void nvkPartSetters::pressure(nvkDbBaseObject* part, double value)
{
    // The cast gives null for a part that is not a medium object; such a part keeps its state and
    // the fill goes on without a message. The value goes to index 0 alone.
    if (auto* medium = nvkDbMediumObject::cast(part)) medium->setSystemDruckAt(0, value);
}

// The qualified name binds the call to the base class version, so a version in the part's own
// class is not run. Pipes need their own version and therefore have the separate step
// pipeSwitched.
void nvkPartSetters::switched(nvkDbPipeBaseObject* part, int flag) { part->nvkDbPipeBaseObject::setSwitchedRecordUsage(flag); }

void nvkPartSetters::pipeSwitched(nvkDbRohr* pipe, int flag) { pipe->setSwitchedRecordUsage(flag); }

void nvkPartSetters::pipeRow(nvkDbRohr* pipe, AcDbObjectId row) { pipe->setDimensions(row); }

void nvkPartSetters::bezug(nvkDbBaseObject* part, int port, int type)
{
    // As with the pressure, a part that is not a connected object is passed over silently. The
    // port is chosen by the fill function, not here.
    if (auto* connected = nvkDbConnectedObject::cast(part)) connected->setBezugTypeAt(port, type);
}

void nvkPartSetters::isoType(nvkDbPipeBaseObject* part, const std::wstring& type) { part->setIsoDescription(type); }

void nvkPartSetters::isoThickness(nvkDbBaseObject* part, double thickness)
{
    // End parts are asked first, so their own setter is used even if they would also pass the
    // second cast. A part that passes neither cast gets no thickness. Tees and transitions are
    // given theirs through isoThicknesses, because they take one value per section rather than a
    // single one.
    if (auto* end = nvkDbEndbauteil::cast(part)) {
        end->setIsostaerke(thickness);
    } else if (auto* medium = nvkDbMediumObject::cast(part)) {
        medium->setIsostaerke(thickness);
    }
}

void nvkPartSetters::isoThicknesses(nvkDbTStueck* tee, double a, double e, double t) { tee->setIsostaerken(a, e, t); }

void nvkPartSetters::isoThicknesses(nvkDbUebergang* transition, double t0, double t1)
{
    transition->setIsostaerken(t0, t1);
}

void nvkPartSetters::isoRecord(nvkDbBaseObject* part, AcDbObjectId record) { part->setIsoDictRecId(record); }

int nvkPartSetters::placePipe(nvkDbRohr* pipe, const AcGePoint3d& start, const AcGePoint3d& end, const AcGeVector3d& up)
{
    return pipe->setGeometry(start, end, up);
}

int nvkPartSetters::placeBend(nvkDbBogen* bend, bool atAxisPoint, AcDbObjectId row, const AcGePoint3d& point,
                              const AcGeVector3d& direction, const AcGeVector3d& normal, double angle)
{
    // The flag selects the axis point when true. In placeTee the sense is the other way round:
    // there true selects the start and false the axis point, so the two flags must not be swapped
    // or merged.
    return atAxisPoint ? bend->setDataWithAxisPoint(row, point, direction, normal, angle)
                       : bend->setDataWithStartPoint(row, point, direction, normal, angle);
}

int nvkPartSetters::placeTee(nvkDbTStueck* tee, bool atStart, AcDbObjectId row, const AcGePoint3d& point,
                             const AcGeVector3d& direction, const AcGeVector3d& normal, double rotation)
{
    return atStart ? tee->setDataWithStartPoint(row, point, direction, normal, rotation)
                   : tee->setDataWithAxisPoint(row, point, direction, normal, rotation);
}

int nvkPartSetters::placeTransition(nvkDbUebergang* transition, bool atStart, AcDbObjectId row,
                                    const AcGePoint3d& point, const AcGeVector3d& direction,
                                    const AcGeVector3d& normal, double rotation)
{
    // The point is read as the start or as the end of the part; there is no axis point variant as
    // for bends and tees. Flanges and end parts choose in the same way but take no rotation.
    return atStart ? transition->setDataWithStartPoint(row, point, direction, normal, rotation)
                   : transition->setDataWithEndPoint(row, point, direction, normal, rotation);
}

int nvkPartSetters::placeFlange(nvkDbFlansch* flange, bool atStart, AcDbObjectId row, const AcGePoint3d& point,
                                const AcGeVector3d& direction, const AcGeVector3d& normal)
{
    return atStart ? flange->setDataWithStartPoint(row, point, direction, normal)
                   : flange->setDataWithEndPoint(row, point, direction, normal);
}

int nvkPartSetters::placeEndPart(nvkDbEndbauteil* end, bool atStart, AcDbObjectId row, const AcGePoint3d& point,
                                 const AcGeVector3d& direction, const AcGeVector3d& normal)
{
    return atStart ? end->setDataWithStartPoint(row, point, direction, normal)
                   : end->setDataWithEndPoint(row, point, direction, normal);
}

namespace {

// Steps 1 and 2 of every fill: unit factor, then the display properties.
void fillDisplay(nvkPartSetters& s, nvkDbPipeBaseObject* part, double unitFactor, const AcCmColor& colour,
                 AcDbObjectId layer, AcDbObjectId linetype, int lineweight)
{
    s.unitFactor(part, unitFactor);
    // The int is cast unchanged, so the caller must pass a value of the AcDb::LineWeight
    // enumeration: 25 stands for 0.25 mm and -1 for by layer.
    s.displayProps(part, colour, layer, linetype, static_cast<AcDb::LineWeight>(lineweight));
}

// Step 3 of all kinds but pipes and bends: the switched flag cleared, then the pressure.
void fillPlainPressure(nvkPartSetters& s, nvkDbPipeBaseObject* part, double pressure)
{
    // The kinds filled through this helper have no switched argument, so the flag is set to 0 here
    // instead of being left as the constructor made it.
    s.switched(part, 0);
    s.pressure(part, pressure);
}

// Shared by pipes, bends and end parts, which have a single thickness. Tees, transitions and
// gaskets write the same three steps out themselves, with isoThicknesses in the middle.
void fillInsulation(nvkPartSetters& s, nvkDbPipeBaseObject* part, const std::wstring& isoType, double thickness,
                    AcDbObjectId isoRecord)
{
    s.isoType(part, isoType);
    s.isoThickness(part, thickness);
    s.isoRecord(part, isoRecord);
}

}  // namespace

nvkPartSetters& nvkPartSetters::partClasses()
{
    // Built on the first call and kept until the program ends. Callers get a reference to this one
    // instance and must not delete it.
    static nvkPartSetters partClasses;
    return partClasses;
}

// --- Fill operations ---

int initNewRohr(nvkDbRohr* pipe, const double& unitFactor, const AcCmColor& colour, const AcDbObjectId& layer,
                const AcDbObjectId& linetype, int lineweight, const double& pressure, int switched,
                const AcDbObjectId& row, int bezug, const std::wstring& isoType, const double& isoThickness,
                const AcDbObjectId& isoRecord, const AcGePoint3d& start, const AcGePoint3d& end,
                const AcGeVector3d& up, nvkPartSetters& s)
{
    fillDisplay(s, pipe, unitFactor, colour, layer, linetype, lineweight);
    s.pressure(pipe, pressure);
    s.pipeSwitched(pipe, switched);
    // placePipe receives two points and an up vector but no row, so the row has to be in the pipe
    // before placement. The other kinds get their row as an argument of the placement step.
    s.pipeRow(pipe, row);
    s.bezug(pipe, 0, bezug);
    fillInsulation(s, pipe, isoType, isoThickness, isoRecord);
    // The placement setter's own answer is returned, as for bends; the fills of the other kinds
    // return 1 whatever placement answers.
    return s.placePipe(pipe, start, end, up);
}

int initNewBogen(nvkDbBogen* bend, const double& unitFactor, const AcCmColor& colour, const AcDbObjectId& layer,
                 const AcDbObjectId& linetype, int lineweight, const double& pressure, int switched,
                 const AcDbObjectId& row, int bezug, const std::wstring& isoType, const double& isoThickness,
                 const AcDbObjectId& isoRecord, int atAxisPoint, const AcGePoint3d& point,
                 const AcGeVector3d& direction, const AcGeVector3d& normal, const double& angle, nvkPartSetters& s)
{
    fillDisplay(s, bend, unitFactor, colour, layer, linetype, lineweight);
    s.pressure(bend, pressure);
    // Bends use the base class step with the caller's flag, where tees, transitions, flanges and
    // end parts get a fixed 0.
    s.switched(bend, switched);
    s.bezug(bend, 0, bezug);
    fillInsulation(s, bend, isoType, isoThickness, isoRecord);
    // Any nonzero atAxisPoint counts as true. The row reaches the bend here for the first time, so
    // nothing above may depend on it.
    return s.placeBend(bend, atAxisPoint != 0, row, point, direction, normal, angle);
}

int initNewTStueck(nvkDbTStueck* tee, const double& unitFactor, const AcCmColor& colour, const AcDbObjectId& layer,
                   const AcDbObjectId& linetype, int lineweight, const double& pressure, const AcDbObjectId& row,
                   int bezug, const std::wstring& isoType, const double& isoA, const double& isoE, const double& isoT,
                   const AcDbObjectId& isoRecord, int atStart, const AcGePoint3d& point,
                   const AcGeVector3d& direction, const AcGeVector3d& normal, const double& rotation, nvkPartSetters& s)
{
    fillDisplay(s, tee, unitFactor, colour, layer, linetype, lineweight);
    fillPlainPressure(s, tee, pressure);
    // The reference edge belongs to the port at the given point. With atStart 1 the type goes to
    // port 0 and the point is the start; with atStart 0 it goes to port 1 and the tee is placed by
    // its axis point.
    s.bezug(tee, atStart ? 0 : 1, bezug);
    s.isoType(tee, isoType);
    s.isoThicknesses(tee, isoA, isoE, isoT);
    s.isoRecord(tee, isoRecord);
    s.placeTee(tee, atStart != 0, row, point, direction, normal, rotation);
    return 1;
}

int initNewUebergangExz(nvkDbUebergang* transition, const double& unitFactor, const AcCmColor& colour,
                        const AcDbObjectId& layer, const AcDbObjectId& linetype, int lineweight,
                        const double& pressure, const AcDbObjectId& row, int bezug, const std::wstring& isoType,
                        const double& iso1, const double& iso2, const AcDbObjectId& isoRecord, int atStart,
                        const AcGePoint3d& point, const AcGeVector3d& direction, const AcGeVector3d& normal,
                        const double& rotation, nvkPartSetters& s)
{
    fillDisplay(s, transition, unitFactor, colour, layer, linetype, lineweight);
    fillPlainPressure(s, transition, pressure);
    // Same choice of port as for the tee, but with atStart 0 the point is the end of the
    // transition, so port 1 is the port lying at it.
    s.bezug(transition, atStart ? 0 : 1, bezug);
    s.isoType(transition, isoType);
    s.isoThicknesses(transition, iso1, iso2);
    s.isoRecord(transition, isoRecord);
    s.placeTransition(transition, atStart != 0, row, point, direction, normal, rotation);
    return 1;
}

int initNewUebergang(nvkDbUebergang* transition, const double& unitFactor, const AcCmColor& colour,
                     const AcDbObjectId& layer, const AcDbObjectId& linetype, int lineweight, const double& pressure,
                     const AcDbObjectId& row, int bezug, const std::wstring& isoType, const double& isoThickness,
                     const AcDbObjectId& isoRecord, int atStart, const AcGePoint3d& point,
                     const AcGeVector3d& direction, const AcGeVector3d& normal, nvkPartSetters& setters)
{
    // A transition with equal insulation at both ends and no rotation: a thickness of 30 is passed
    // on as 30 and 30, the rotation as 0.0. The caller's setters go along, so a recording subclass
    // sees the same steps as for the full form.
    return initNewUebergangExz(transition, unitFactor, colour, layer, linetype, lineweight, pressure, row, bezug,
                               isoType, isoThickness, isoThickness, isoRecord, atStart, point, direction, normal, 0.0,
                               setters);
}

int initNewFlDichtung(nvkDbUebergang* gasket, const double& unitFactor, const AcCmColor& colour,
                      const AcDbObjectId& layer, const AcDbObjectId& linetype, int lineweight, const double& pressure,
                      const AcDbObjectId& row, int bezug, const std::wstring& isoType, const double& iso1,
                      const double& iso2, const AcDbObjectId& isoRecord, int atStart, const AcGePoint3d& point,
                      const AcGeVector3d& direction, const AcGeVector3d& normal, nvkPartSetters& s)
{
    fillDisplay(s, gasket, unitFactor, colour, layer, linetype, lineweight);
    fillPlainPressure(s, gasket, pressure);
    // The type goes to port 0 even when the gasket is placed by its end point. This is the
    // difference from initNewUebergangExz, so the gasket fill cannot simply forward to it.
    s.bezug(gasket, 0, bezug);
    s.isoType(gasket, isoType);
    s.isoThicknesses(gasket, iso1, iso2);
    s.isoRecord(gasket, isoRecord);
    s.placeTransition(gasket, atStart != 0, row, point, direction, normal, 0.0);
    return 1;
}

int initNewFlansch(nvkDbFlansch* flange, const double& unitFactor, const AcCmColor& colour,
                   const AcDbObjectId& layer, const AcDbObjectId& linetype, int lineweight, const double& pressure,
                   const AcDbObjectId& row, int bezug, const std::wstring& /*isoType*/, const double& /*isoThickness*/,
                   const AcDbObjectId& /*isoRecord*/, int atStart, const AcGePoint3d& point,
                   const AcGeVector3d& direction, const AcGeVector3d& normal, nvkPartSetters& s)
{
    fillDisplay(s, flange, unitFactor, colour, layer, linetype, lineweight);
    fillPlainPressure(s, flange, pressure);
    // Port 0 again, whatever atStart says. Placement follows directly, since the insulation steps
    // are left out; the signature still matches that of initNewEndbauteil argument for argument.
    s.bezug(flange, 0, bezug);
    s.placeFlange(flange, atStart != 0, row, point, direction, normal);
    return 1;
}

int initNewEndbauteil(nvkDbEndbauteil* end, const double& unitFactor, const AcCmColor& colour,
                      const AcDbObjectId& layer, const AcDbObjectId& linetype, int lineweight, const double& pressure,
                      const AcDbObjectId& row, int bezug, const std::wstring& isoType, const double& isoThickness,
                      const AcDbObjectId& isoRecord, int atStart, const AcGePoint3d& point,
                      const AcGeVector3d& direction, const AcGeVector3d& normal, nvkPartSetters& s)
{
    fillDisplay(s, end, unitFactor, colour, layer, linetype, lineweight);
    fillPlainPressure(s, end, pressure);
    s.bezug(end, 0, bezug);
    fillInsulation(s, end, isoType, isoThickness, isoRecord);
    // atStart decides only how the point is read; the reference edge was already set on port 0
    // above.
    s.placeEndPart(end, atStart != 0, row, point, direction, normal);
    return 1;
}

// --- Display properties of parts in the drawing ---

int setDisplayPropsOf(nvkDbPipeBaseObject* part, const AcCmColor& colour, const AcDbObjectId& layer,
                      const AcDbObjectId& linetype, int lineweight, double pressure)
{
    // Always the part classes' own setters, since no others can be passed in. The part must be
    // open for write; its unit factor, row, insulation and position are left alone.
    nvkPartSetters& s = nvkPartSetters::partClasses();
    s.displayProps(part, colour, layer, linetype, static_cast<AcDb::LineWeight>(lineweight));
    s.pressure(part, pressure);
    return 1;
}

int setDisplayPropsOfParts(AcDbObjectIdArray& partIds, const AcCmColor& colour, const AcDbObjectId& layer,
                           const AcDbObjectId& linetype, int lineweight, double pressure)
{
    // The list is taken over: the caller's copy is emptied.
    AcDbObjectIdArray ids = partIds;
    // The loop runs over the copy, so clearing the caller's array first does not shorten it. The
    // array ends up empty even if no part could be opened.
    partIds.removeAll();
    for (int i = 0; i < ids.length(); ++i) {
        // The pointer closes the part at the end of each pass. An id listed twice can therefore be
        // opened again and just receives the same values a second time.
        AcDbObjectPointer<nvkDbPipeBaseObject> part(ids[i], AcDb::kForWrite);
        // An id that is null, erased, locked by another open or not a pipe part fails to open and
        // is skipped; the remaining ids are still handled.
        if (part.openStatus() != Acad::eOk) continue;
        setDisplayPropsOf(part.object(), colour, layer, linetype, lineweight, pressure);
    }
    // The result does not tell how many parts were changed: 1 also comes back for an empty list or
    // when all ids were skipped.
    return 1;
}
