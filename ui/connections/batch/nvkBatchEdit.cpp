/*
 * Runs one caller-supplied change over a list of drawings, strictly one after the other. For each
 * name the path is built, the drawing is read into a side database, its model space is walked, and
 * the save rule decides whether it is written back over itself. A failure ends the work on that
 * file only and stays in its result. The change functions at the end decide by their return value
 * what counts as changed.
 */
#include "nvkBatchEdit.h"

#include <memory>

#include "AcDbAnschluss.h"
#include "AcDbBlockTableRecord.h"
#include "AcDbDatabase.h"
#include "AcDbSymbolTables.h"
#include "NvkAnschlussBauteilData.h"
#include "openConnection.h"

namespace {

constexpr int kComponentConnection = 6;
constexpr double kComponentDiameter = 200.0;

// Walks the model space of the drawing; false when its block table or model space does not open.
bool changeModelSpace(AcDbDatabase& db, const ConnectionChange& change, bool& changed)
{
    AcDbBlockTable* table = nullptr;
    if (db.getBlockTable(table, AcDb::kForRead) != Acad::eOk) return false;
    AcDbBlockTableRecord* modelSpace = nullptr;
    if (table->getAt(ACDB_MODEL_SPACE, modelSpace, AcDb::kForRead) != Acad::eOk) {
        table->close();
        return false;
    }
    AcDbBlockTableRecordIterator* iterator = nullptr;
    if (modelSpace->newIterator(iterator, true, true) == Acad::eOk) {
        for (; !iterator->done(); iterator->step(true, true)) {
            AcDbObjectId id;
            // The continue statements still pass through step() in the loop header, so a skipped
            // entity cannot stall the walk.
            if (iterator->getEntityId(id) != Acad::eOk) continue;
            // Entities that are no connection points are left alone.
            OpenedConnection connection = openConnection(id, AcDb::kForWrite);
            if (!connection.ok()) continue;
            // The flag is only ever set, so a single counted connection marks the whole file.
            if (change(*connection.data)) changed = true;
            connection.close();
        }
        delete iterator;
    }
    modelSpace->close();
    table->close();
    return true;
}

}  // namespace

std::vector<BatchFileResult> runBatchEdit(const std::wstring& folder, const std::vector<std::wstring>& names,
                                          const ConnectionChange& change, BatchSaveRule rule,
                                          const BatchReport& report)
{
    const int count = static_cast<int>(names.size());
    std::vector<BatchFileResult> results;
    results.reserve(names.size());
    for (const std::wstring& name : names) {
        BatchFileResult result;
        result.name = name;
        // A root folder "/" already ends in a separator and gives "/a.dwg"; an empty folder gives
        // the bare name, since a "/" in front would turn it into a root path.
        const bool endsInSeparator = !folder.empty() && (folder.back() == L'/' || folder.back() == L'\\');
        const std::wstring path = folder.empty() ? name : folder + (endsInSeparator ? L"" : L"/") + name;
        auto db = std::make_unique<AcDbDatabase>(false, true);
        if (db->readDwgFile(path.c_str(), kBatchShareMode, false, nullptr) != Acad::eOk) {
            // The reason has to be fetched before reset() destroys the database that holds it.
            result.reason = db->lastFileError();
            db.reset();
            // The result is not yet in the list, so size() + 1 is its number from 1; it is moved
            // away only after the report.
            if (report) report(result, static_cast<int>(results.size()) + 1, count);
            results.push_back(std::move(result));
            continue;
        }
        result.read = true;
        result.modelSpaceWalked = changeModelSpace(*db, change, result.changed);
        // With kEveryFileRead even a drawing whose model space did not open is written back.
        const bool save = rule == BatchSaveRule::kEveryFileRead || (result.changed && result.modelSpaceWalked);
        if (save) {
            result.saveTried = true;
            result.saved = db->saveAs(path.c_str(), false, kBatchSaveVersion) == Acad::eOk;
            if (!result.saved) result.reason = db->lastFileError();
        }
        db.reset();
        if (report) report(result, static_cast<int>(results.size()) + 1, count);
        results.push_back(std::move(result));
    }
    return results;
}

bool replacePn(NvkAnschlussBauteilData& data, double oldPn, double newPn)
{
    // The comparison is exact: an old value of 10 leaves 10.5 alone, and 0 matches connections
    // whose rating is 0.
    if (data.getPn() != oldPn) return false;
    data.setPn(newPn);
    return true;
}

bool replaceDn(NvkAnschlussBauteilData& data, double oldDn, double newDn)
{
    if (data.getDn() != oldDn) return false;
    data.setDn(newDn);
    return true;
}

bool correctComponentConnection(NvkAnschlussBauteilData& data)
{
    if (data.getVerbindungsTyp() != kComponentConnection) return false;
    if (data.getVerwendung() == L"H_BNN") {
        data.setDurchmesser(kComponentDiameter);
        return true;
    }
    if (data.getVerwendung() == L"DA_S") {
        // DN 50 with PN 0 keeps its diameter and usage, yet still returns true. Once renamed to
        // "H_BNK" a connection no longer counts on a second run.
        if (data.getDn() == 0.0 && data.getPn() == 0.0) {
            data.setDurchmesser(kComponentDiameter);
            data.setVerwendung(L"H_BNK");
        }
        return true;
    }
    return false;
}
