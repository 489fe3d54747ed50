// Kinds of geometry entities, for telling apart the surfaces and curves handed around
// through base pointers (geometry caches hold cylinders, cones and tori side by side).
#pragma once

namespace AcGe {

enum EntityId : int {
    kEntity3d = 0,
    kCurve3d,
    kLinearEnt3d,
    kLine3d,
    kLineSeg3d,
    kRay3d,
    kCircArc3d,
    kSurface,
    kPlanarEnt,
    kPlane,
    kCylinder,
    kCone,
    kTorus,
};

}  // namespace AcGe
