// Shared set-up of the auto-connect engine tests: a working drawing with Tubecore's classes, a
// small parts set built in the test (pipes of DN 15 with outer diameter 20 and DN 22 with 25),
// pipes and bends placed in the drawing, fixtures made of block references with attributes,
// and an engine with its code tables filled.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "AcDbObjectId.h"
#include "AcGePoint3d.h"
#include "NvkSanitaerAutoVerbinden.h"
#include "catalogue_fixture.h"
#include "gtest/gtest.h"

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A straight pipe of the built set between the points, on the layer (made when missing).
    AcDbObjectId addPipe(double dn, const AcGePoint3d& start, const AcGePoint3d& end,
                         const std::wstring& layer = std::wstring());
    // A flexible pipe of the sample hose set (DN 15) through the points.
    AcDbObjectId addFlexPipe(const std::vector<AcGePoint3d>& points, const std::wstring& layer = std::wstring());
    // A 90 degree copper bend of DN 15 starting at the point along +X.
    AcDbObjectId addBend(const AcGePoint3d& start);
    // A block reference with one attribute per (tag, text), the attributes at x = 10, 20, ...
    // of the reference's point; no attributes: a plain block reference.
    AcDbObjectId addFixture(const AcGePoint3d& at, const std::vector<std::pair<std::wstring, std::wstring>>& attributes,
                            std::vector<AcDbObjectId>* attributeIds = nullptr);
    void ensureLayer(const std::wstring& name);

    ConstructionDrawing drawing;
    BuiltPartsSet* builtSet = nullptr;
    AcDbObjectId pipeTable;
    NvkSanitaerAutoVerbinden engine;
};
