// Options of the sweeping solid builders (extrude, loft, revolve). Only what the kernel can
// honour is offered; a builder refuses (eNotImplemented) options it does not support rather
// than quietly building something else.
#pragma once

#include "AcGePoint3d.h"

namespace AcDb {
// Boolean operations of solids.
enum BoolOperType : int { kBoolUnite = 0, kBoolIntersect = 1, kBoolSubtract = 2 };
}

class AcDbSweepOptions {
public:
    enum AlignOption : int {
        kNoAlignment = 0,
        kAlignSweepEntityToPath = 1,
        kTranslateSweepEntityToPath = 2,
        kTranslatePathToSweepEntity = 3,
    };

    // Taper of a straight extrusion, radians: positive narrows the profile towards the far
    // end. Extrusions along a path take 0 only.
    double draftAngle() const { return m_draftAngle; }
    void setDraftAngle(double angle) { m_draftAngle = angle; }
    // Twist along the path; only 0 is built.
    double twistAngle() const { return m_twistAngle; }
    void setTwistAngle(double angle) { m_twistAngle = angle; }
    // Scale at the far end; only 1 is built.
    double scaleFactor() const { return m_scaleFactor; }
    void setScaleFactor(double factor) { m_scaleFactor = factor; }
    // Kept for callers that set it; profiles are swept where they stand.
    AlignOption align() const { return m_align; }
    void setAlign(AlignOption align) { m_align = align; }
    AcGePoint3d basePoint() const { return m_basePoint; }
    void setBasePoint(const AcGePoint3d& point) { m_basePoint = point; }
    bool bank() const { return m_bank; }
    void setBank(bool bank) { m_bank = bank; }

private:
    double m_draftAngle = 0.0;
    double m_twistAngle = 0.0;
    double m_scaleFactor = 1.0;
    AlignOption m_align = kNoAlignment;
    AcGePoint3d m_basePoint;
    bool m_bank = false;
};

class AcDbLoftOptions {
public:
    // Straight (ruled) surfaces between sections instead of a smooth one.
    bool ruled() const { return m_ruled; }
    void setRuled(bool ruled) { m_ruled = ruled; }
    // Closing the loft back to the first section is not built (refused).
    bool closed() const { return m_closed; }
    void setClosed(bool closed) { m_closed = closed; }

private:
    bool m_ruled = false;
    bool m_closed = false;
};

class AcDbRevolveOptions {
public:
    double draftAngle() const { return m_draftAngle; }  // only 0 is built
    void setDraftAngle(double angle) { m_draftAngle = angle; }
    double twistAngle() const { return m_twistAngle; }  // only 0 is built
    void setTwistAngle(double angle) { m_twistAngle = angle; }

private:
    double m_draftAngle = 0.0;
    double m_twistAngle = 0.0;
};
