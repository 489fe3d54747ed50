/*
 * Sets up what the tray tests run on: the registered module, a temporary working drawing with the
 * sample parts folder, and ready-made parts. A TrayDrawing swaps the host's working database for
 * its own and puts the former one back at its end, so nested drawings must end in reverse order.
 * The make functions return parts that belong to the caller until append has put them into the
 * drawing.
 */
#include "traycore_test_support.h"

#include <filesystem>

#include "AcDbBlockTableRecord.h"
#include "AcRx.h"
#include "DwgMemoryFiler.h"
#include "nvkDbCableTray.h"
#include "nvkPartsSet.h"
#include "nvkPartsSetsManager.h"

extern "C" AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode message, void* packet);

void traycoreInit()
{
    static bool initialised = false;
    if (initialised) return;
    acrxEntryPoint(AcRx::kInitAppMsg, nullptr);
    initialised = true;
}

TrayDrawing::TrayDrawing() : m_db(std::make_unique<AcDbDatabase>(true, true))
{
    traycoreInit();
    m_previous = acdbHostApplicationServices()->workingDatabase();
    acdbHostApplicationServices()->setWorkingDatabase(m_db.get());
    nvkPartsSetsManager::instance()->setPartsSetsFolders(
        {(std::filesystem::path(NORVAK_SOURCE_DIR) / "data" / "partssets").wstring()});
}

TrayDrawing::~TrayDrawing() { acdbHostApplicationServices()->setWorkingDatabase(m_previous); }

AcDbObjectId TrayDrawing::loadSampleSet()
{
    return nvkPartsSetsManager::instance()->loadPartsSet(L"NTK_KABELTRASSEN", m_db.get());
}

AcDbObjectId TrayDrawing::table(AcDbObjectId setId, const std::wstring& tableId) const
{
    nvkPartsSet* set = nullptr;
    if (acdbOpenObject(set, setId, AcDb::kForRead) != Acad::eOk) return AcDbObjectId();
    const AcDbObjectId id = set->getDataDictId(tableId);
    set->close();
    return id;
}

AcDbObjectId TrayDrawing::append(nvkDbCableTray* part)
{
    AcDbObjectId id;
    AcDbBlockTableRecord* space = nullptr;
    // When the space cannot be opened, the null id is returned and the part still belongs to the
    // caller.
    if (acdbOpenObject(space, m_db->currentSpaceId(), AcDb::kForWrite) != Acad::eOk) return id;
    space->appendAcDbEntity(id, part);
    space->close();
    part->close();
    return id;
}

nvkDbCableTray* makePart(int kind, int ports)
{
    traycoreInit();
    auto* part = new nvkDbCableTray();
    part->setBauteilTyp(kind);
    for (int i = 0; i < ports; ++i) part->addAnschluss();
    return part;
}

nvkDbCableTray* makeStraight(double length, double width, double height)
{
    nvkDbCableTray* part = makePart(kEtKanal, 2);
    part->setParameterDouble(0, length);
    part->setParameterDouble(1, height);
    part->setParameterDouble(2, width);
    // Port number -1 gives both ports the size, so they agree with the parameters set above.
    part->setAnschlussBreite(width, -1);
    part->setAnschlussHoehe(height, -1);
    part->setDataWithStartPoint(AcDbObjectId(), AcGePoint3d(0, 0, 0), AcGeVector3d(1, 0, 0), AcGeVector3d(0, -1, 0));
    return part;
}

Acad::ErrorStatus roundTrip(const nvkDbCableTray& part, int filerType, std::unique_ptr<nvkDbCableTray>& copy)
{
    DwgMemoryFiler out(static_cast<AcDb::FilerType>(filerType), nullptr);
    Acad::ErrorStatus es = part.dwgOutFields(&out);
    if (es != Acad::eOk) return es;
    // Reading uses a fresh filer of the same type, since the set of fields written can depend on
    // that type.
    DwgMemoryFiler in(static_cast<AcDb::FilerType>(filerType), nullptr);
    in.setBytes(out.bytes());
    copy = std::make_unique<nvkDbCableTray>();
    es = copy->dwgInFields(&in);
    // A half-read part is thrown away, so the caller gets either a complete copy or null.
    if (es != Acad::eOk) copy.reset();
    return es;
}
