// The creation protocol: filling a freshly constructed pipe part (not yet in a drawing) from
// display properties, pressure, catalogue row, reference edge, insulation and placement, always
// in the same order, and the copy of display properties onto parts already in the drawing.
//
// Order of every fill: unit factor; colour, layer (hidden layers refused), linetype and
// lineweight, each on sub-entities too; pressure and row (bends: pressure, switched flag;
// pipes: pressure, switched flag, row; others: switched flag cleared, then pressure);
// reference edge; insulation type, thickness(es), record (flanges take none); placement
// last, because the placement setters read the row and recompute the ports from everything
// set before.
//
// Every step goes through the nvkPartSetters the caller passes, so that a test can record the
// order; the commands pass none and get the part classes' own (nvkPartSetters::partClasses()).
#pragma once

#include <string>

#include "AcCmColor.h"
#include "AcDb.h"
#include "AcDbObjectId.h"
#include "AcGePoint3d.h"
#include "AcGeVector3d.h"

class AcDbEntity;
class nvkDbBaseObject;
class nvkDbBogen;
class nvkDbEndbauteil;
class nvkDbFlansch;
class nvkDbPipeBaseObject;
class nvkDbRohr;
class nvkDbTStueck;
class nvkDbUebergang;

// The single steps of the fill operations. Placement steps answer the setter's result.
class nvkPartSetters {
public:
    virtual ~nvkPartSetters() = default;
    // The setters that call the part classes themselves.
    static nvkPartSetters& partClasses();

    virtual void unitFactor(nvkDbBaseObject* part, double factor);
    virtual void displayProps(AcDbEntity* part, const AcCmColor& colour, AcDbObjectId layer, AcDbObjectId linetype,
                              AcDb::LineWeight weight);
    virtual void pressure(nvkDbBaseObject* part, double pressure);
    // The switched-record flag written as a member (pipes: through setSwitchedRecordUsage).
    virtual void switched(nvkDbPipeBaseObject* part, int flag);
    virtual void pipeSwitched(nvkDbRohr* pipe, int flag);
    virtual void pipeRow(nvkDbRohr* pipe, AcDbObjectId row);
    virtual void bezug(nvkDbBaseObject* part, int port, int type);
    virtual void isoType(nvkDbPipeBaseObject* part, const std::wstring& type);
    virtual void isoThickness(nvkDbBaseObject* part, double thickness);
    virtual void isoThicknesses(nvkDbTStueck* tee, double a, double e, double t);
    virtual void isoThicknesses(nvkDbUebergang* transition, double t0, double t1);
    virtual void isoRecord(nvkDbBaseObject* part, AcDbObjectId record);
    virtual int placePipe(nvkDbRohr* pipe, const AcGePoint3d& start, const AcGePoint3d& end, const AcGeVector3d& up);
    virtual int placeBend(nvkDbBogen* bend, bool atAxisPoint, AcDbObjectId row, const AcGePoint3d& point,
                          const AcGeVector3d& direction, const AcGeVector3d& normal, double angle);
    virtual int placeTee(nvkDbTStueck* tee, bool atStart, AcDbObjectId row, const AcGePoint3d& point,
                         const AcGeVector3d& direction, const AcGeVector3d& normal, double rotation);
    virtual int placeTransition(nvkDbUebergang* transition, bool atStart, AcDbObjectId row, const AcGePoint3d& point,
                                const AcGeVector3d& direction, const AcGeVector3d& normal, double rotation);
    virtual int placeFlange(nvkDbFlansch* flange, bool atStart, AcDbObjectId row, const AcGePoint3d& point,
                            const AcGeVector3d& direction, const AcGeVector3d& normal);
    virtual int placeEndPart(nvkDbEndbauteil* end, bool atStart, AcDbObjectId row, const AcGePoint3d& point,
                             const AcGeVector3d& direction, const AcGeVector3d& normal);
};

int initNewRohr(nvkDbRohr* pipe, const double& unitFactor, const AcCmColor& colour, const AcDbObjectId& layer,
                const AcDbObjectId& linetype, int lineweight, const double& pressure, int switched,
                const AcDbObjectId& row, int bezug, const std::wstring& isoType, const double& isoThickness,
                const AcDbObjectId& isoRecord, const AcGePoint3d& start, const AcGePoint3d& end,
                const AcGeVector3d& up, nvkPartSetters& setters = nvkPartSetters::partClasses());

int initNewBogen(nvkDbBogen* bend, const double& unitFactor, const AcCmColor& colour, const AcDbObjectId& layer,
                 const AcDbObjectId& linetype, int lineweight, const double& pressure, int switched,
                 const AcDbObjectId& row, int bezug, const std::wstring& isoType, const double& isoThickness,
                 const AcDbObjectId& isoRecord, int atAxisPoint, const AcGePoint3d& point,
                 const AcGeVector3d& direction, const AcGeVector3d& normal, const double& angle,
                 nvkPartSetters& setters = nvkPartSetters::partClasses());

int initNewTStueck(nvkDbTStueck* tee, const double& unitFactor, const AcCmColor& colour, const AcDbObjectId& layer,
                   const AcDbObjectId& linetype, int lineweight, const double& pressure, const AcDbObjectId& row,
                   int bezug, const std::wstring& isoType, const double& isoA, const double& isoE, const double& isoT,
                   const AcDbObjectId& isoRecord, int atStart, const AcGePoint3d& point,
                   const AcGeVector3d& direction, const AcGeVector3d& normal, const double& rotation,
                   nvkPartSetters& setters = nvkPartSetters::partClasses());

int initNewUebergangExz(nvkDbUebergang* transition, const double& unitFactor, const AcCmColor& colour,
                        const AcDbObjectId& layer, const AcDbObjectId& linetype, int lineweight,
                        const double& pressure, const AcDbObjectId& row, int bezug, const std::wstring& isoType,
                        const double& iso1, const double& iso2, const AcDbObjectId& isoRecord, int atStart,
                        const AcGePoint3d& point, const AcGeVector3d& direction, const AcGeVector3d& normal,
                        const double& rotation, nvkPartSetters& setters = nvkPartSetters::partClasses());

int initNewUebergang(nvkDbUebergang* transition, const double& unitFactor, const AcCmColor& colour,
                     const AcDbObjectId& layer, const AcDbObjectId& linetype, int lineweight, const double& pressure,
                     const AcDbObjectId& row, int bezug, const std::wstring& isoType, const double& isoThickness,
                     const AcDbObjectId& isoRecord, int atStart, const AcGePoint3d& point,
                     const AcGeVector3d& direction, const AcGeVector3d& normal,
                     nvkPartSetters& setters = nvkPartSetters::partClasses());

int initNewFlDichtung(nvkDbUebergang* gasket, const double& unitFactor, const AcCmColor& colour,
                      const AcDbObjectId& layer, const AcDbObjectId& linetype, int lineweight, const double& pressure,
                      const AcDbObjectId& row, int bezug, const std::wstring& isoType, const double& iso1,
                      const double& iso2, const AcDbObjectId& isoRecord, int atStart, const AcGePoint3d& point,
                      const AcGeVector3d& direction, const AcGeVector3d& normal,
                      nvkPartSetters& setters = nvkPartSetters::partClasses());

// The three insulation arguments are accepted and not applied: a flange carries none.
int initNewFlansch(nvkDbFlansch* flange, const double& unitFactor, const AcCmColor& colour,
                   const AcDbObjectId& layer, const AcDbObjectId& linetype, int lineweight, const double& pressure,
                   const AcDbObjectId& row, int bezug, const std::wstring& isoType, const double& isoThickness,
                   const AcDbObjectId& isoRecord, int atStart, const AcGePoint3d& point,
                   const AcGeVector3d& direction, const AcGeVector3d& normal,
                   nvkPartSetters& setters = nvkPartSetters::partClasses());

int initNewEndbauteil(nvkDbEndbauteil* end, const double& unitFactor, const AcCmColor& colour,
                      const AcDbObjectId& layer, const AcDbObjectId& linetype, int lineweight, const double& pressure,
                      const AcDbObjectId& row, int bezug, const std::wstring& isoType, const double& isoThickness,
                      const AcDbObjectId& isoRecord, int atStart, const AcGePoint3d& point,
                      const AcGeVector3d& direction, const AcGeVector3d& normal,
                      nvkPartSetters& setters = nvkPartSetters::partClasses());

// Colour, layer, linetype and lineweight on the part and its sub-entities, pressure at port 0.
int setDisplayPropsOf(nvkDbPipeBaseObject* part, const AcCmColor& colour, const AcDbObjectId& layer,
                      const AcDbObjectId& linetype, int lineweight, double pressure);

// The same for every listed part that opens for write as a pipe part; the list is emptied.
int setDisplayPropsOfParts(AcDbObjectIdArray& partIds, const AcCmColor& colour, const AcDbObjectId& layer,
                           const AcDbObjectId& linetype, int lineweight, double pressure);
