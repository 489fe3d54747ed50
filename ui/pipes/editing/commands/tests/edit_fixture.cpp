/*
 * Gives each test its own working drawing with the sample steel set, and short helpers to place
 * parts, join them and read the result back. SetUp moves the settings home to a new directory,
 * then resets the session, the message boxes and the prompt input; TearDown resets them again and
 * deletes the directory. Helpers hand out object ids instead of open pointers, and those that open
 * an object close it before returning, so a test can end with the check that nothing was left
 * open.
 */
#include "edit_fixture.h"

#include <stdlib.h>

#include <filesystem>
#include <system_error>

#include "AcDbLine.h"
#include "AcGeMatrix3d.h"
#include "HostInput.h"
#include "NORVAKVARS.h"
#include "NvkAnschluss.h"
#include "NvkBasisBauteilEditing.h"
#include "WinMessageBox.h"
#include "nvkDbBogen.h"
#include "nvkDbEndbauteil.h"
#include "nvkDbFlansch.h"
#include "nvkDbRohr.h"
#include "nvkDbTStueck.h"

void EditCommandTest::SetUp()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "tpeditXXXXXX").string();
    // mkdtemp overwrites the six X characters in place, so the pattern has to be a writable string
    // and not a literal.
    m_home = ::mkdtemp(pattern.data());
    ::setenv("XDG_CONFIG_HOME", m_home.c_str(), 1);
    // Comes after the environment variable is set, so that settings read from here on are looked
    // up in this test's directory.
    NORVAKVARS::resetSession();
    sampleSet = drawing.loadSampleSet(L"RWB_STAHL_PN16");
    ASSERT_FALSE(sampleSet.isNull());
    drawing.setCurrentPartsSet(L"RWB_STAHL_PN16");
    NvkBasisBauteilEditing::reset();
    nvkMessageBoxes::clearAnswers();
    nvkMessageBoxes::clearRecords();
    HostInput::instance().clear();
}

void EditCommandTest::TearDown()
{
    NvkBasisBauteilEditing::reset();
    nvkMessageBoxes::clearAnswers();
    HostInput::instance().clear();
    NORVAKVARS::resetSession();
    std::error_code ignored;
    // With the error code, a directory that cannot be removed does not throw and does not fail the
    // test.
    std::filesystem::remove_all(m_home, ignored);
}

AcDbObjectId EditCommandTest::addPipe(double dn, const AcGePoint3d& start, const AcGePoint3d& end)
{
    auto* pipe = new nvkDbRohr();
    pipe->setDimensions(TestDrawing::row(drawing.table(sampleSet, L"RWB_ROHR"), dn));
    const AcGeVector3d d = end - start;
    // The reference normal must not be parallel to the pipe. A run from (0,0,0) to (2000,0,0)
    // takes Z; one from (0,0,0) to (0,0,500) is parallel to Z and takes Y.
    pipe->setGeometry(start, end, d.isParallelTo(AcGeVector3d::kZAxis) ? AcGeVector3d::kYAxis : AcGeVector3d::kZAxis);
    return addToModelSpace(drawing.db(), pipe);
}

AcDbObjectId EditCommandTest::addTee(const AcGePoint3d& axisPoint, const AcGeVector3d& direction)
{
    auto* tee = new nvkDbTStueck();
    tee->setDataWithAxisPoint(TestDrawing::row(drawing.table(sampleSet, L"RWB_TSTUECK"), {50, 50, 50}), axisPoint,
                              direction, AcGeVector3d::kYAxis, 0.0);
    return addToModelSpace(drawing.db(), tee);
}

void EditCommandTest::moveBy(AcDbObjectId id, const AcGeVector3d& offset)
{
    AcDbEntity* entity = nullptr;
    ASSERT_EQ(acdbOpenObject(entity, id, AcDb::kForWrite), Acad::eOk);
    entity->transformBy(AcGeMatrix3d::translation(offset));
    entity->close();
}

AcDbObjectId EditCommandTest::addBend(const AcGePoint3d& start)
{
    auto* bend = new nvkDbBogen();
    // The angle is in radians: pi / 2 is the quarter turn from +X to +Y.
    bend->setDataWithStartPoint(TestDrawing::row(drawing.table(sampleSet, L"RWB_BOGEN90_3D"), 50), start,
                                AcGeVector3d::kXAxis, AcGeVector3d::kYAxis, 3.14159265358979323846 / 2);
    return addToModelSpace(drawing.db(), bend);
}

AcDbObjectId EditCommandTest::addFlange(const AcGePoint3d& start, const AcGeVector3d& direction)
{
    auto* part = new nvkDbFlansch();
    part->setDataWithStartPoint(TestDrawing::row(drawing.table(sampleSet, L"RWB_FLANSCH_PN16"), 50), start, direction,
                                AcGeVector3d::kYAxis);
    return addToModelSpace(drawing.db(), part);
}

AcDbObjectId EditCommandTest::addCap(const AcGePoint3d& start)
{
    auto* part = new nvkDbEndbauteil();
    part->setDataWithStartPoint(TestDrawing::row(drawing.table(sampleSet, L"RWB_KAPPE"), 50), start,
                                AcGeVector3d::kXAxis, AcGeVector3d::kYAxis);
    return addToModelSpace(drawing.db(), part);
}

AcDbObjectId EditCommandTest::addLine(const AcGePoint3d& a, const AcGePoint3d& b)
{
    return addToModelSpace(drawing.db(), new AcDbLine(a, b));
}

void EditCommandTest::join(AcDbObjectId a, int portA, AcDbObjectId b, int portB)
{
    ASSERT_EQ(nvkDbConnectedObject::connectAnschluesse(a, portA, b, portB), Acad::eOk);
}

AcGePoint3d EditCommandTest::portAt(AcDbObjectId id, int port) const
{
    nvkDbConnectedObject* part = nullptr;
    // The last argument also opens erased objects, so a port can still be read after its part was
    // erased. On failure x is -1e99, which no placed part has, so a comparison fails instead of
    // matching the origin by chance.
    if (acdbOpenObject(part, id, AcDb::kForRead, true) != Acad::eOk) return AcGePoint3d(-1e99, 0, 0);
    const NvkAnschluss* c = part->getAnschluss(port);
    const AcGePoint3d p = c ? c->getPosition() : AcGePoint3d(-1e99, 0, 0);
    part->close();
    return p;
}

AcDbObjectId EditCommandTest::partnerOf(AcDbObjectId id, int port, int* partnerPort) const
{
    nvkDbConnectedObject* part = nullptr;
    if (acdbOpenObject(part, id, AcDb::kForRead, true) != Acad::eOk) return AcDbObjectId();
    const NvkAnschluss* c = part->getAnschluss(port);
    AcDbObjectId partner;
    // At a free port the result is the null id and *partnerPort keeps its old value, so callers
    // give it a start value.
    if (c && !c->isFree()) {
        partner = c->getConBauteilId();
        if (partnerPort) *partnerPort = c->getConAnsNr();
    }
    part->close();
    return partner;
}

AcDbObjectId EditCommandTest::recordOf(AcDbObjectId id) const
{
    nvkDbConnectedObject* part = nullptr;
    if (acdbOpenObject(part, id, AcDb::kForRead, true) != Acad::eOk) return AcDbObjectId();
    const AcDbObjectId row = part->getPartRecId();
    part->close();
    return row;
}

std::vector<AcDbObjectId> EditCommandTest::liveParts() const
{
    std::vector<AcDbObjectId> result;
    for (AcDbObjectId id : drawing.db()->allObjectIds()) {
        if (id.isErased()) continue;
        nvkDbConnectedObject* part = nullptr;
        // The typed open is the filter: lines, layers and other objects that are not connected
        // parts fail here and leave nothing to close.
        if (acdbOpenObject(part, id, AcDb::kForRead) != Acad::eOk) continue;
        part->close();
        result.push_back(id);
    }
    return result;
}

void EditCommandTest::answers(const std::vector<std::wstring>& tokens)
{
    // Tokens go in the order the prompts will ask for them, and before the command is called,
    // since it runs to its end within the call.
    for (const std::wstring& t : tokens) HostInput::instance().push(t);
}

