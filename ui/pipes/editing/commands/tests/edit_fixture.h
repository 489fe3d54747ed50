// Shared set-up of the edit command tests: the sample steel set in a working drawing, parts
// placed and joined along the X axis, answers for prompts, menus and boxes, and the check
// that no object was left open.
#pragma once

#include <string>
#include <vector>

#include "AcDbObjectId.h"
#include "AcGePoint3d.h"
#include "AcGeVector3d.h"
#include "catalogue_fixture.h"
#include "gtest/gtest.h"

class EditCommandTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    AcDbObjectId addPipe(double dn, const AcGePoint3d& start, const AcGePoint3d& end);
    // A DN 50 tee with its run along the direction around the axis point, the branch towards +Y.
    AcDbObjectId addTee(const AcGePoint3d& axisPoint, const AcGeVector3d& direction = AcGeVector3d::kXAxis);
    void moveBy(AcDbObjectId id, const AcGeVector3d& offset);
    // A DN 50 90-degree bend starting at the point along +X, turning towards +Y.
    AcDbObjectId addBend(const AcGePoint3d& start);
    // A DN 50 PN 16 flange from the point along the direction.
    AcDbObjectId addFlange(const AcGePoint3d& start, const AcGeVector3d& direction);
    // A DN 50 pipe cap from the point along +X.
    AcDbObjectId addCap(const AcGePoint3d& start);
    AcDbObjectId addLine(const AcGePoint3d& a, const AcGePoint3d& b);
    void join(AcDbObjectId a, int portA, AcDbObjectId b, int portB);

    AcGePoint3d portAt(AcDbObjectId id, int port) const;
    // The part joined at the port (null when free) and its port number.
    AcDbObjectId partnerOf(AcDbObjectId id, int port, int* partnerPort = nullptr) const;
    AcDbObjectId recordOf(AcDbObjectId id) const;
    bool isErased(AcDbObjectId id) const { return id.isErased(); }
    // The live pipe parts of model space.
    std::vector<AcDbObjectId> liveParts() const;
    // Queued command-line answers.
    void answers(const std::vector<std::wstring>& tokens);
    // True when nothing of the drawing was left open.
    bool nothingLeftOpen() const { return drawing.nothingLeftOpen(); }

    ConstructionDrawing drawing;
    AcDbObjectId sampleSet;

private:
    // A settings home of this test's own: the commands remember dialog values there, and test
    // processes running side by side would otherwise hand each other what they remembered.
    std::string m_home;
};
