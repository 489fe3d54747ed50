/*
 * Writes connection markers into a new drawing and reads their data back, each call working in a
 * database of its own that is gone on return. The writer turns each spec into connection data and
 * numbers it by its place in the list; the reader opens the saved file and collects the same data
 * in model-space order.
 */
#include "ConnectionSampleDrawings.h"

#include <memory>

#include "AcDbAnschluss.h"
#include "AcDbBlockTableRecord.h"
#include "AcDbDatabase.h"
#include "AcDbLine.h"
#include "AcDbSymbolTables.h"

NvkAnschlussBauteilData connectionOf(const MarkerSpec& spec)
{
    NvkAnschlussBauteilData data;
    data.setVerbindungsTyp(spec.type);
    data.setDn(spec.dn);
    data.setPn(spec.pn);
    data.setVerwendung(spec.usage);
    data.setDurchmesser(spec.diameter);
    return data;
}

bool writeConnectionDrawing(const std::wstring& path, const std::vector<MarkerSpec>& markers)
{
    auto db = std::make_unique<AcDbDatabase>(true, true);
    AcDbBlockTable* table = nullptr;
    if (db->getBlockTable(table, AcDb::kForRead) != Acad::eOk) return false;
    AcDbBlockTableRecord* space = nullptr;
    const Acad::ErrorStatus es = table->getAt(ACDB_MODEL_SPACE, space, AcDb::kForWrite);
    table->close();
    if (es != Acad::eOk) return false;
    int number = 0;
    for (const MarkerSpec& spec : markers) {
        auto* marker = new AcDbAnschluss();
        NvkAnschlussBauteilData data = connectionOf(spec);
        // The number comes from the place in the list, not from the spec: three specs get 1, 2, 3
        // at x = 100, 200, 300, and the line below them ends at x = 400.
        data.setSwpNr(++number);
        marker->setBauteilData(data);
        marker->setPosition(AcGePoint3d(100.0 * number, 0.0, 0.0));
        space->appendAcDbEntity(marker);
        marker->close();
    }
    auto* line = new AcDbLine(AcGePoint3d(0, -50, 0), AcGePoint3d(100.0 * (number + 1), -50, 0));
    space->appendAcDbEntity(line);
    line->close();
    space->close();
    return db->saveAs(path.c_str(), false) == Acad::eOk;
}

bool readConnectionDrawing(const std::wstring& path, std::vector<NvkAnschlussBauteilData>& connections)
{
    connections.clear();
    // readDwgFile fills the database itself, so this one is built without the default drawing the
    // writer starts from.
    auto db = std::make_unique<AcDbDatabase>(false, true);
    if (db->readDwgFile(path.c_str()) != Acad::eOk) return false;
    AcDbBlockTable* table = nullptr;
    if (db->getBlockTable(table, AcDb::kForRead) != Acad::eOk) return false;
    AcDbBlockTableRecord* space = nullptr;
    const Acad::ErrorStatus es = table->getAt(ACDB_MODEL_SPACE, space, AcDb::kForRead);
    table->close();
    if (es != Acad::eOk) return false;
    for (AcDbObjectId id : space->entityIds()) {
        AcDbAnschluss* marker = nullptr;
        // Opening as AcDbAnschluss fails for any other entity, which is how the line beside the
        // markers is passed over.
        if (acdbOpenObject(marker, id, AcDb::kForRead) != Acad::eOk) continue;
        connections.push_back(marker->getBauteilData());
        marker->close();
    }
    space->close();
    return true;
}
