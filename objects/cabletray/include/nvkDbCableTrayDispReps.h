// The views of the cable-tray part: the body view ("A_Koerper"), the reference-edge view
// ("P_Bezugskanten") and the single-line view (drawn by the body view for single-line
// viewports and small parts; registered as a class, not as a view). They are registered now;
// their drawing is added with the body drawing of the part.
#pragma once

#include "NvkDbDispRep.h"

class nvkDbCableTrayBodyDispRep : public NvkDbDispRep {
public:
    ACRX_DECLARE_MEMBERS(nvkDbCableTrayBodyDispRep);
    AcRxClass* entityClass() const override;
};

class nvkDbCableTrayBezugDispRep : public NvkDbDispRep {
public:
    ACRX_DECLARE_MEMBERS(nvkDbCableTrayBezugDispRep);
    AcRxClass* entityClass() const override;
};

class nvkDbCableTrayLineDispRep : public NvkDbDispRep {
public:
    ACRX_DECLARE_MEMBERS(nvkDbCableTrayLineDispRep);
    AcRxClass* entityClass() const override;
};
