// CEcke: a triangular corner unit, an installation wall with a triangular ground plan and
// vertical faces, set into a room corner (form 5: the legs lie along two walls) or against a
// wall face (form 6: the base lies along the face, the apex angle is given). It takes its sides,
// height and angle from the wall command, solves the triangle, checks the manufacturer's limits
// and keeps its stored data; asking for what is left open is the placement's, drawing its body
// is the wall drawing's (drawCornerUnit).
#pragma once

#include <cfloat>
#include <memory>

#include "CInstwand.h"
#include "DimensionWords.h"

class CEcke : public CInstwand {
public:
    // Limits of the system, mm and radians.
    static constexpr double kMinSide = 500.0;
    static constexpr double kMaxSide = 2500.0;
    static constexpr double kMaxGamma = 2.0943951023931953;  // 120 degrees
    static constexpr double kMinAngle = 0.5235987755982988;  // 30 degrees
    static constexpr double kMinHeight = 200.0;
    static constexpr double kMaxHeight = 5080.0;
    static constexpr double kDepth = 600.0;

    CEcke();
    ~CEcke() override;

    void getAngle(const AcGePoint3d& point, double& angle) const override;
    void getFaceSystem(const AcGePoint3d& point, AcGeVector3d& direction, AcGeVector3d& normal,
                       AcGeVector3d& up) const override;
    double getDepth() const override { return kDepth; }
    double getHeight(const AcGePoint3d&) const override { return height; }
    bool canChangeHeight() const override { return true; }
    int setHeight(double newHeight) override;
    AcDbObjectId createMontagePlan() override;
    int load(int withJoins) override;
    int validate() override;
    int updateJoins() override;

    // Solves the open side of a triangle given the apex angle; 1 solved, 0 a requirement not
    // met, -1 no triangle (the caller tells the planner), 2 all three sides given where the
    // angle is needed.
    int solveTriangle(bool needGamma);
    // Form 6: the unit stands with the middle of its base side at the point, the base side along
    // the direction, the apex on the side the direction turns to counter-clockwise.
    void standOnBase(const AcGePoint3d& base, const AcGeVector3d& direction);
    // With rebuild the six vertices are made from origin, dirB, a, b, c and the height; always
    // then origin, the directions, the sides, the height and gamma are taken from the vertices.
    void computeGeometry(bool rebuild);
    // The angles opposite a, b and c; answers the last.
    double computeAngles(double& alpha, double& beta, double& gammaOut) const;
    // Side 0 left (P1 to P3), 1 right (P2 to P1), 2 front (P3 to P2).
    void getSideVectors(int side, AcGeVector3d& direction, AcGeVector3d& normal, AcGeVector3d& up) const;
    // Whether the body's corners run the other way round than a unit is drawn with (the host
    // mirrored it and kept its vertex order): then up x direction points out of the unit.
    bool isMirroredBody() const;
    bool hasStoreyHeight() const;
    int writeXData();

    int joinA = 0;  // what the left side touches: 0 nothing, 1 a wall line, 3 a light or installation wall
    int joinB = 0;
    int joinC = 0;
    double height = 0.0;
    double gamma = 0.0;
    double sideA = 0.0;
    double sideB = 0.0;
    double sideC = 0.0;
    AcGePoint3d origin{DBL_MAX, DBL_MAX, DBL_MAX};
    AcGeVector3d dirB;
    AcGeVector3d dirA;
    AcGeVector3d dirBA;
    AcGeVector3d dirC;

    bool isPlaced() const { return origin.x != DBL_MAX; }

private:
    // The side nearest to the point (0 left, 1 right, 2 front).
    int nearestSide(const AcGePoint3d& point) const;
};

// The wall as a corner unit (forms 5 and 6); null for any other kind.
CEcke* asEcke(CInstwand* wall);
inline CEcke* asEcke(const std::unique_ptr<CInstwand>& wall)
{
    return asEcke(wall.get());
}
