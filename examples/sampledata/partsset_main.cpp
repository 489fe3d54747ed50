// Loads the sample parts sets into a new drawing and lists every table and row on the log;
// the rows that name a block drawing load it and are measured by its connection markers.
// The drawing is saved and read back, and the counts of the copy are checked against the
// original.
//
//   sample_partssets DATA_DIR OUT_DIR      writes OUT_DIR/partssets.log and partssets.dwg
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "AcDbAnschluss.h"
#include "AcDbBlockTableRecord.h"
#include "AcDbDatabase.h"
#include "AcRx.h"
#include "HostLog.h"
#include "NvkAppDbx.h"
#include "SolidbaseUiWrapper.h"
#include "nvkDbBogenDataDict.h"
#include "nvkPartsDataDict.h"
#include "nvkPartsDataDictRecord.h"
#include "nvkPartsSet.h"
#include "nvkPartsSetsManager.h"
#include "sformat.h"

extern "C" AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode message, void* packet);

namespace fs = std::filesystem;

namespace {

// What walk found in one drawing; main compares the counts of the loaded drawing with those of the
// copy read back.
struct Counts {
    int sets = 0;
    int tables = 0;
    int rows = 0;
    bool operator==(const Counts& other) const
    {
        return sets == other.sets && tables == other.tables && rows == other.rows;
    }
};

// The switch-point numbers of the markers in a block definition.
std::vector<int> markersOf(AcDbBlockTableRecord* block)
{
    std::vector<int> numbers;
    for (const AcDbObjectId& id : block->entityIds()) {
        AcDbEntity* entity = nullptr;
        if (acdbOpenObject(entity, id, AcDb::kForRead) != Acad::eOk) continue;
        // The cast gives null for bodies and other entities, so a block without markers yields an
        // empty list.
        if (auto* marker = AcDbAnschluss::cast(entity)) numbers.push_back(marker->getSwpNr());
        entity->close();
    }
    return numbers;
}

// One line per row: its keys, article and, for a bend with a block, what the block says.
void listRow(AcDbObjectId rowId, int levels, int& blocks, int& blockFaults)
{
    nvkPartsDataDictRecord* row = nullptr;
    // Opened for write because measuring a bend overwrites its radius, which is put back before
    // the row is closed.
    if (acdbOpenObject(row, rowId, AcDb::kForWrite) != Acad::eOk) {
        acutPrintf(L"    (row cannot be opened)\n");
        return;
    }
    std::wstring keys;
    for (int level = 1; level <= levels; ++level) {
        // Only the levels after the first bring a separator, so keys 50 and 90 print as "50 / 90".
        std::wstring text = sformat(level == 1 ? L"%g" : L" / %g", row->getDimValue(level));
        keys += text;
    }
    acutPrintf(L"    %-16ls %-24ls %8.3f kg", keys.c_str(), row->getArtikelNr().c_str(), row->getGewicht());
    if (auto* bend = nvkDbBogenDataDictRecord::cast(row); bend && !bend->blockDatei.empty()) {
        ++blocks;
        // Copied before calcFromBlockDef replaces bogenRadius; otherwise the measured value would
        // be compared with itself.
        const double catalogueRadius = bend->bogenRadius;
        std::vector<int> markers;
        // The marker numbers are for the log only. A block that cannot be opened leaves the list
        // empty, which prints as "none"; whether the row counts as a fault is decided by the
        // measurement below.
        if (AcDbBlockTableRecord* block = bend->getBlockDef(AcDb::kForRead)) {
            markers = markersOf(block);
            block->close();
        }
        const bool measured = bend->calcFromBlockDef();
        // A row whose block cannot be measured counts as a fault too, just like one that is off by
        // 1e-6 or more. Its radius is then logged as 0 beside the catalogue value.
        const bool agrees = measured && std::fabs(bend->bogenRadius - catalogueRadius) < 1e-6;
        if (!agrees) ++blockFaults;
        std::wstring numbers;
        for (int n : markers) numbers += (numbers.empty() ? L"" : L",") + std::to_wstring(n);
        acutPrintf(L"  block %ls: markers %ls, radius %g (row %g)%ls",
                   fs::path(bend->blockDatei).filename().wstring().c_str(), numbers.empty() ? L"none" : numbers.c_str(),
                   measured ? bend->bogenRadius : 0.0, catalogueRadius, agrees ? L"" : L"  DIFFERS");
        // Puts the catalogue radius back, so the drawing saved later carries the value of the row
        // and not the measured one.
        bend->bogenRadius = catalogueRadius;
    }
    acutPrintf(L"\n");
    row->close();
}

// Lists (when asked) and counts the sets, tables and rows of the drawing.
Counts walk(AcDbDatabase* db, bool list, int& blocks, int& blockFaults)
{
    Counts counts;
    for (const AcDbObjectId& setId : nvkPartsSetsManager::instance()->partsSetIds(db)) {
        nvkPartsSet* set = nullptr;
        if (acdbOpenObject(set, setId, AcDb::kForRead) != Acad::eOk) continue;
        ++counts.sets;
        // The ids are taken while the set is open, so it can be closed before its tables are
        // opened one after the other.
        const std::vector<AcDbObjectId> tableIds = set->allDataDictIds();
        if (list)
            acutPrintf(L"Parts set %ls \"%ls\" (%ls): %d tables\n", set->getId().c_str(), set->getName().c_str(),
                       set->getHersteller().c_str(), static_cast<int>(tableIds.size()));
        set->close();
        for (const AcDbObjectId& tableId : tableIds) {
            nvkPartsDataDict* table = nullptr;
            if (acdbOpenObject(table, tableId, AcDb::kForRead) != Acad::eOk) continue;
            ++counts.tables;
            const int rows = table->numRecords();
            counts.rows += rows;
            const int levels = table->getLeveldataCount();
            std::vector<AcDbObjectId> rowIds;
            // The row ids are collected first so that the table is closed again before listRow
            // opens its rows for write.
            for (int i = 0; i < rows; ++i) rowIds.push_back(table->recordIdAt(i));
            if (list)
                acutPrintf(L"  table %ls: kind \"%ls\", group %ls, %ls, %d key level%ls, %d rows\n",
                           table->getStrId().c_str(), table->getKindName().c_str(), table->getStrGroup1().c_str(),
                           table->getDescr().c_str(), levels, levels == 1 ? L"" : L"s", rows);
            table->close();
            // Rows are opened only when listing. A counting walk therefore leaves blocks and
            // blockFaults as the caller set them and takes the row count from numRecords alone.
            if (list)
                for (const AcDbObjectId& rowId : rowIds) listRow(rowId, levels, blocks, blockFaults);
        }
    }
    return counts;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: sample_partssets DATA_DIR OUT_DIR\n");
        // Exit code 2 stands for wrong usage, 1 for a check that failed.
        return 2;
    }
    const fs::path data = fs::absolute(argv[1]);
    const fs::path out = fs::absolute(argv[2]);
    fs::create_directories(out);
    // Set before the first acutPrintf, so that the whole listing lands in the log; the folder has
    // to exist by then.
    HostLog::instance().setLogFile((out / "partssets.log").string());

    NvkAppDbx::setDataRoot(data.wstring() + L"/");
    // Has to come before any parts set is loaded, and is paired with the unload message at the end
    // of main.
    acrxEntryPoint(AcRx::kInitAppMsg, nullptr);  // the pipe module: table kinds and row classes
    nvkPartsSetsManager::instance()->setPartsSetsFolders({(data / "partssets").wstring()});

    // Goes to 1 at the first failure and is never set back; the run carries on so that the log
    // shows everything that is wrong.
    int status = 0;
    // Declared outside the block below because the counts must outlive the first database for the
    // comparison with the copy.
    Counts loaded;
    {
        auto db = std::make_unique<AcDbDatabase>();
        AcDbDatabase* previous = acdbHostApplicationServices()->workingDatabase();
        // The new drawing is the working database while the sets and symbols load; the previous
        // one is put back before this block ends and db is destroyed.
        acdbHostApplicationServices()->setWorkingDatabase(db.get());
        for (const wchar_t* name : {L"RWB_STAHL_PN16", L"KPM_KUPFER_PRESS"}) {
            std::vector<std::wstring> problems;
            AcDbObjectId id = nvkPartsSetsManager::instance()->loadPartsSet(name, db.get(), &problems);
            // Problems are only logged. The exit status changes when the set as a whole yields no
            // id.
            for (const std::wstring& problem : problems) acutPrintf(L"problem: %ls\n", problem.c_str());
            if (id.isNull()) {
                acutPrintf(L"Parts set %ls: not loaded\n", name);
                status = 1;
            }
        }
        int blocks = 0, blockFaults = 0;
        loaded = walk(db.get(), true, blocks, blockFaults);
        acutPrintf(L"Loaded %d parts sets, %d tables, %d rows; %d rows with a block drawing, %d of them not "
                   L"matching their block\n",
                   loaded.sets, loaded.tables, loaded.rows, blocks, blockFaults);
        // No measured row at all is a failure as well: with blocks at 0 there can be no faults,
        // and the check would pass without having compared anything.
        if (blockFaults > 0 || blocks == 0) status = 1;
        // The pipe module's shadow-pipe symbols load under their own names.
        for (const wchar_t* name : {L"sldshadowPipe", L"sldshadowPipeHidden"}) {
            const fs::path symbol = data / "Tubecore" / (std::wstring(name) + L".dwg");
            AcDbObjectId id = SolidbaseUiWrapper::BlockDefLoad(symbol.wstring(), name, db.get());
            AcDbBlockTableRecord* block = nullptr;
            // The id is tested first, so a symbol that did not load goes straight to the failure
            // branch and block stays null.
            if (!id.isNull() && acdbOpenObject(block, id, AcDb::kForRead) == Acad::eOk) {
                acutPrintf(L"Block %ls from Tubecore/%ls.dwg: %d entities\n", block->name().c_str(), name,
                           static_cast<int>(block->entityIds().size()));
                block->close();
            } else {
                acutPrintf(L"Block %ls: not loaded\n", name);
                status = 1;
            }
        }
        const fs::path file = out / "partssets.dwg";
        if (db->saveAs(file.wstring().c_str()) != Acad::eOk) {
            acutPrintf(L"The drawing cannot be saved: %ls\n", db->lastFileError().c_str());
            status = 1;
        }
        // Done while db still exists, so that the host services are not left pointing at a
        // destroyed database.
        acdbHostApplicationServices()->setWorkingDatabase(previous);
    }
    {
        // Built without default contents because readDwgFile supplies them. The block around it
        // ends before the unload message, so the copy is gone while its classes are still
        // registered.
        AcDbDatabase reopened(false, true);
        if (reopened.readDwgFile((out / "partssets.dwg").wstring().c_str()) != Acad::eOk) {
            acutPrintf(L"The saved drawing cannot be read: %ls\n", reopened.lastFileError().c_str());
            status = 1;
        } else {
            // Needed only to satisfy walk, which does not touch them when it is not listing.
            int blocks = 0, faults = 0;
            Counts again = walk(&reopened, false, blocks, faults);
            acutPrintf(L"Read back from partssets.dwg: %d parts sets, %d tables, %d rows%ls\n", again.sets,
                       again.tables, again.rows, again == loaded ? L", as saved" : L", DIFFERENT from what was saved");
            // Only the three totals are compared, not the contents of the rows. Two empty drawings
            // would match as well, but then the failed loads have already set the status to 1.
            if (!(again == loaded)) status = 1;
        }
    }
    acrxEntryPoint(AcRx::kUnloadAppMsg, nullptr);
    HostLog::instance().setLogFile("");
    return status;
}
