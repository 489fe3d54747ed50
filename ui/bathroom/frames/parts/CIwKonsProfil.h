// CIwKonsProfil: one rail profile of a frame (40 x 40 mm, drawn along its X axis from its start
// point), with up to four angle connectors that belong to it.
#pragma once

#include "CIwKonsGeo.h"

class CIwKonsConnector;

// A rail profile's section, mm: 40 wide; reference points and connectors sit half a profile
// off its edges.
constexpr double kProfileWidth = 40.0;
constexpr double kHalfProfile = 20.0;

class CIwKonsProfil : public CIwKonsGeo {
public:
    // The shortest piece a cut keeps, mm.
    static constexpr double kMinPiece = 65.0;
    // The longest piece one block shows, mm; longer rails are laid as several blocks.
    static constexpr double kMaxBlockLength = 5000.0;
    // The longest rail any frame holds, mm: walls stand at most 5080 mm high and about 5400 mm
    // long, and no bar the settings allow is longer. A rail beyond it is a typing slip or damaged
    // data, never a part to lay.
    static constexpr double kLongestProfile = 20000.0;

    CIwKonsProfil() = default;
    ~CIwKonsProfil() override;
    CIwKonsProfil(const CIwKonsProfil&) = delete;
    CIwKonsProfil& operator=(const CIwKonsProfil&) = delete;

    void init(const AcGePoint3d& start, const AcGePoint3d& end, const AcGeVector3d& reference, int kind);
    AcGePoint3d getStartPoint() const { return position; }
    AcGePoint3d getEndPoint() const { return position + direction * length; }
    // The ends moved 20 mm along the normal: onto the rail's axis line.
    AcGePoint3d getStartPointOffset20() const { return getStartPoint() + getNormal() * kHalfProfile; }
    AcGePoint3d getEndPointOffset20() const { return getEndPoint() + getNormal() * kHalfProfile; }
    void transformBy(const AcGeMatrix3d& matrix);
    // About the axis line through the start's axis point, parallel to the direction.
    void rotateAboutAxis(double angle);
    double getWeight() const;  // kg
    // Removes the stretch from..to (mm from the start); the new tail piece (the caller's) or null.
    CIwKonsProfil* cutGap(double from, double to);
    CIwKonsProfil* cutGapX(double from, double to) { return cutGap(from - position.x, to - position.x); }
    CIwKonsProfil* cutGapY(double from, double to) { return cutGap(from - position.y, to - position.y); }
    CIwKonsProfil* cutGapZ(double from, double to) { return cutGap(from - position.z, to - position.z); }
    // Puts the connector into the first free of the four places; false (not taken) when full.
    bool addConnector(CIwKonsConnector* connector);

    double length = 0.0;
    int kind = 0;  // 0 rail, 1/2 module start/end vertical, 3/4 opening start/end vertical
    CIwKonsConnector* connectors[4] = {nullptr, nullptr, nullptr, nullptr};
};
