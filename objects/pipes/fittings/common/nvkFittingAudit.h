// Operations the five fittings (bend, tee, reducer, end part, flange) share with one body:
// the audit that re-links a lost catalogue row and then makes the part follow it again, the
// per-class recompute (take row data, then recompute geometry) and the sub-entity pointer.
//
// A fitting class keeps its own take-row-data and recompute-geometry steps; it hands them in
// as callables, so the shared code needs nothing more of the class than its pipe-part base:
//
//     void nvkDbBogen::recompute() { nvkFittingRecompute([this] { takeRowData(); },
//                                                        [this] { recomputeGeometry(); }); }
//     Acad::ErrorStatus nvkDbBogen::audit(AcDbAuditInfo* info)
//     { return nvkFittingAudit(*this, info, [this] { recompute(); }); }
//     AcDbEntity* nvkDbBogen::subSubentPtr() const { return nvkFittingSubentPtr(*this); }
#pragma once

#include <functional>

#include "Acad.h"

class AcDbAuditInfo;
class AcDbEntity;
class nvkDbPipeBaseObject;

// Per-class recompute: takes the row data, then recomputes the geometry. The geometry follows
// whatever taking the row answered: without a row the part keeps its last row values.
void nvkFittingRecompute(const std::function<void()>& takeRowData, const std::function<void()>& recomputeGeometry);

// The pipe-part base audit of the part; when that recovered or tried to recover the row
// (status eFixedAllErrors, 120) the part runs its per-class recompute. Answers the base's
// status.
Acad::ErrorStatus nvkFittingAudit(nvkDbPipeBaseObject& part, AcDbAuditInfo* auditInfo,
                                  const std::function<void()>& recompute);

// The sub-entity pointer of a fitting: fittings have no sub-entities the host could pick
// apart. Checks read access and answers null.
AcDbEntity* nvkFittingSubentPtr(const AcDbEntity& part);
