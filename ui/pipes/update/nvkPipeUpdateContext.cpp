/*
 * Supplies the pipe update with parts sets, system pressure, catalogue tables and connection
 * types, and makes bends and tees from them. A request runs backwards: createBend or createTee
 * asks for its table list, which asks for the parts set, which may open the material dialog. Sets
 * and pressure live in the module-wide choices, while table lists and connection types are cached
 * in the context, so a set changed later does not refresh a list already filled. Both create
 * methods return an object that is not in the drawing, which the caller must insert or delete.
 */
#include "nvkPipeUpdate.h"

#include <cmath>

#include "AcDbObjectPointer.h"
#include "CModuleResourceSwitch.h"
#include "GeometryConstants.h"
#include "NORVAKVARS.h"
#include "NvkAnschluss.h"
#include "NvkAnschlussBauteilData.h"
#include "PipesRohrnetzMaterialDlg.h"
#include "SolidbaseDbData.h"
#include "nvkDbBogen.h"
#include "nvkDbBogenDataDict.h"
#include "nvkDbPipeBaseDataDict.h"
#include "nvkDbTStueck.h"
#include "nvkDbTStueckDataDict.h"
#include "nvkPartCreation.h"
#include "nvkPartsSet.h"
#include "nvkPartsSetsManager.h"

namespace {

// Flexible pipes are always taken from the tables valid for 6 bar.
constexpr double kFlexPressure = 6.0;

// Folds both ways of having no value, no variables object and the unset marker, into -1.0, so
// callers need only test for a negative pressure.
double settingPressure()
{
    NORVAKVARS* vars = GetNorvakVarsPtr();
    const double pressure = vars ? vars->getDouble(L"3DT_CURRENT_SYS_PN", -1.0, 2) : -1.0;
    return pressure == kVarUnsetDouble ? -1.0 : pressure;
}

AcDbObjectId settingPartsSet()
{
    NORVAKVARS* vars = GetNorvakVarsPtr();
    if (!vars) return AcDbObjectId();
    return nvkPartsSetsManager::instance()->findPartsSet(vars->getString(L"3DT_CURRENT_PARTS_SET", L"", 2));
}

}  // namespace

// The static is built on the first call and handed out by reference. The pointers returned by
// rigidPartsSet, flexPartsSet and systemPressure lead into it, so writing through them changes the
// choices of later contexts too.
PipeUpdateChoices& pipeUpdateChoices()
{
    static PipeUpdateChoices choices;
    return choices;
}

// Drops only the remembered pressure; the parts sets stay chosen. Without drawing data the unit
// factor keeps its default of 1.0.
PipeUpdateContext::PipeUpdateContext()
{
    pipeUpdateChoices().pressure = -1.0;
    if (SolidbaseDbData* data = SolidbaseDbData::instance()) unitFactor = data->zeinh();
}

bool PipeUpdateContext::runMaterialDialog(AcDbObjectId& rigid, AcDbObjectId& flexible, double& pressure,
                                          double& secondPressure, double presetPressure, double presetSecond)
{
    CModuleResourceSwitch resources;
    PipesRohrnetzMaterialDlg dialog(nullptr);
    AcDbObjectId presetRigid = rigid, presetFlexible = flexible;
    dialog.setData(presetPressure, presetRigid, presetSecond, presetFlexible);
    const bool ok = dialog.DoModal() == IDOK;
    // The dialog's values are copied out even after a cancel, so a caller must look at the result
    // before storing them.
    rigid = dialog.rigidSet;
    flexible = dialog.flexibleSet;
    pressure = dialog.pressure;
    secondPressure = dialog.unused;
    return ok;
}

// A known set is returned at once. Otherwise the drawing's settings only preset the dialog, and
// the user's OK decides.
AcDbObjectId* PipeUpdateContext::rigidPartsSet()
{
    static AcDbObjectId none;
    PipeUpdateChoices& choices = pipeUpdateChoices();
    if (!choices.rigidSet.isNull()) return &choices.rigidSet;
    choices.pressure = settingPressure();
    choices.rigidSet = settingPartsSet();
    // Working copies, because runMaterialDialog overwrites its arguments on cancel as well; the
    // dialog's values reach the stored choices only after OK.
    AcDbObjectId rigid = choices.rigidSet, flexible = choices.flexibleSet;
    double pressure = choices.pressure, second = choices.secondPressure;
    if (!runMaterialDialog(rigid, flexible, pressure, second, choices.pressure, choices.pressure)) {
        // Cleared on each cancel because callers get a writable pointer and could have changed the
        // shared object since the last one.
        none = AcDbObjectId();
        return &none;
    }
    choices.rigidSet = rigid;
    choices.flexibleSet = flexible;
    choices.pressure = pressure;
    choices.secondPressure = second;
    // Pass 2 reads this flag before it lays a hose along a 3D polyline; an OK without a flexible
    // set turns that off.
    flexibleSetChosen = !flexible.isNull();
    return &choices.rigidSet;
}

AcDbObjectId* PipeUpdateContext::flexPartsSet()
{
    static AcDbObjectId none;
    PipeUpdateChoices& choices = pipeUpdateChoices();
    if (!choices.flexibleSet.isNull()) return &choices.flexibleSet;
    const double pressure = settingPressure();
    choices.flexibleSet = settingPartsSet();
    AcDbObjectId rigid = choices.rigidSet, flexible = choices.flexibleSet;
    double chosenPressure = pressure, second = choices.secondPressure;
    if (!runMaterialDialog(rigid, flexible, chosenPressure, second, pressure, pressure)) {
        none = AcDbObjectId();
        return &none;
    }
    choices.rigidSet = rigid;
    choices.flexibleSet = flexible;
    // The pressure picked in this dialog is not stored, as flexPipeTables reads its tables at
    // kFlexPressure.
    flexibleSetChosen = !flexible.isNull();
    return &choices.flexibleSet;
}

double* PipeUpdateContext::systemPressure()
{
    PipeUpdateChoices& choices = pipeUpdateChoices();
    // The negated comparison also catches NaN, which a plain test for less than zero would let
    // through as a valid pressure.
    if (!(choices.pressure >= 0.0)) rigidPartsSet();
    return &choices.pressure;
}

// Fills a list at most once per context. The flag is set before the parts set is opened, so a set
// that does not open leaves the list empty and is not tried again.
const AcDbObjectIdArray& PipeUpdateContext::tablesOf(AcDbObjectIdArray& list, bool& filled, AcDbObjectId set,
                                                     const wchar_t* group, double pressure)
{
    if (filled) return list;
    filled = true;
    AcDbObjectPointer<nvkPartsSet> partsSet(set, AcDb::kForRead);
    if (partsSet.openStatus() != Acad::eOk) return list;
    partsSet->getDataDicts(group, pressure, list);
    const AcDbObjectId lastUsed = partsSet->getLruDictFor(group);
    const int at = list.find(lastUsed);
    // Position 0 needs no move and a negative one means not found. With tables A, B, C and C last
    // used, the list becomes C, A, B; createBend and createTee take the first match, so this order
    // decides which table wins.
    if (at > 0) {
        list.removeAt(at);
        list.insertAt(0, lastUsed);
    }
    return list;
}

const AcDbObjectIdArray& PipeUpdateContext::pipeTables()
{
    if (m_pipeFilled) return m_pipeTables;
    // The set is fetched in its own statement because its dialog may also set the pressure. As two
    // arguments of one call, the order of evaluation would be open and an old pressure could be
    // read.
    const AcDbObjectId set = *rigidPartsSet();
    return tablesOf(m_pipeTables, m_pipeFilled, set, L"Rohre", *systemPressure());
}

const AcDbObjectIdArray& PipeUpdateContext::bendTables()
{
    if (m_bendFilled) return m_bendTables;
    const AcDbObjectId set = *rigidPartsSet();
    return tablesOf(m_bendTables, m_bendFilled, set, L"Boegen", *systemPressure());
}

const AcDbObjectIdArray& PipeUpdateContext::teeTables()
{
    if (m_teeFilled) return m_teeTables;
    const AcDbObjectId set = *rigidPartsSet();
    return tablesOf(m_teeTables, m_teeFilled, set, L"TStuecke", *systemPressure());
}

const AcDbObjectIdArray& PipeUpdateContext::flexPipeTables()
{
    if (m_flexFilled) return m_flexTables;
    const AcDbObjectId set = *flexPartsSet();
    return tablesOf(m_flexTables, m_flexFilled, set, L"Rohre", kFlexPressure);
}

// Reads the type from the first table, the last-used one if it is in the list. -1 means not read
// yet, so an empty list or a table that does not open is not cached and the next call tries again.
int PipeUpdateContext::connTypeOf(int& cached, const AcDbObjectIdArray& tables, int port)
{
    if (cached != -1 || tables.isEmpty()) return cached;
    AcDbObjectPointer<nvkDbPipeBaseDataDict> table(tables[0], AcDb::kForRead);
    if (table.openStatus() != Acad::eOk) return -1;
    cached = table->getVerbindungstypAt(port);
    return cached;
}

int PipeUpdateContext::pipeConnType(int port)
{
    // The port indexes a two-element cache, so anything but 0 and 1 must be turned away here.
    if (port < 0 || port > 1) return -1;
    return connTypeOf(m_pipeConn[port], pipeTables(), port);
}

int PipeUpdateContext::bendConnType(int port)
{
    if (port < 0 || port > 1) return -1;
    return connTypeOf(m_bendConn[port], bendTables(), port);
}

bool PipeUpdateContext::portOrder(std::vector<int>& order, AcDbObjectId item, AcDbObjectId part)
{
    order.clear();
    // Erased objects are opened too: pass 2 passes the item's old id after pass 1 may have
    // replaced and erased it, and its kind is still needed here.
    AcDbObjectPointer<AcDbEntity> itemEntity(item, AcDb::kForRead, true);
    if (itemEntity.openStatus() != Acad::eOk) return false;
    const bool itemIsPart = nvkDbConnectedObject::cast(itemEntity.object()) != nullptr;
    itemEntity.close();
    AcDbObjectPointer<nvkDbConnectedObject> connected(part, AcDb::kForRead, true);
    if (connected.openStatus() != Acad::eOk) return false;
    const int count = connected->anschlussAnzahl(false);
    for (int i = 0; i < count; ++i) order.push_back(i);
    if (count < 2) return true;
    // Symbols list their connections as A, T, E.
    if (!itemIsPart && nvkDbTStueck::cast(connected.object()) && count > 2) std::swap(order[1], order[2]);
    auto direction = directions.find(item);
    if (direction != directions.end()) {
        const AcGeVector3d along =
            (connected->getAnschluss(1)->getPosition() - connected->getAnschluss(0)->getPosition()).normal();
        // The stored direction runs from the item's first connection point to its second. A
        // negative product means the part's ports 0 and 1 run the other way.
        if (along.dotProduct(direction->second.normal()) < 0.0) {
            // Swaps the port numbers 0 and 1 wherever they stand, not the first two entries. A
            // part's order 0, 1, 2 becomes 1, 0, 2, and a tee symbol's order 0, 2, 1 becomes 1, 2,
            // 0.
            for (int& entry : order) entry = entry == 0 ? 1 : entry == 1 ? 0 : entry;
        }
    }
    return true;
}

nvkDbBogen* PipeUpdateContext::createBend(double dn, double angle, const AcGePoint3d& axisPoint,
                                          const AcGeVector3d& firstDirection, const AcGeVector3d& secondDirection,
                                          const AcCmColor& colour, AcDbObjectId layer, AcDbObjectId linetype,
                                          AcDb::LineWeight lineweight)
{
    if (!firstDirection.isPerpendicularTo(secondDirection)) return nullptr;
    // The angle arrives in radians, but two-level bend tables are looked up in degrees: 3π/4
    // becomes 135.
    const double degrees = angle * 180.0 / kPi;
    if (degrees < 5.0 - kTol || degrees > 180.0 + kTol) return nullptr;
    // The bend tables in order (last-used first) until one has a row for DN (and angle).
    AcDbObjectId row;
    int orientation = 0;
    for (const AcDbObjectId& tableId : bendTables()) {
        AcDbObjectPointer<nvkDbBogenDataDict> table(tableId, AcDb::kForRead);
        if (table.openStatus() != Acad::eOk) continue;
        // A one-level table is keyed by DN alone, a two-level one by DN and angle. With any other
        // depth the row stays null and the search moves on.
        const int levels = table->getLeveldataCount();
        if (levels == 1) row = table->getAt(dn);
        else if (levels == 2) row = table->getAt(dn, degrees);
        if (row.isNull()) continue;
        // Orientation 0 applies when the bend's port 0 fits a pipe's port 1, orientation 1 when
        // only the bend's port 1 fits a pipe's port 0. If neither fits it stays 0, and the row is
        // used all the same.
        if (NvkAnschlussBauteilData::fitsVerbindungstyp(table->getVerbindungstypAt(0), pipeConnType(1)))
            orientation = 0;
        else if (NvkAnschlussBauteilData::fitsVerbindungstyp(table->getVerbindungstypAt(1), pipeConnType(0)))
            orientation = 1;
        break;
    }
    if (row.isNull()) return nullptr;
    auto* bend = new nvkDbBogen();
    const AcDbObjectId noRecord;
    if (!initNewBogen(bend, unitFactor, colour, layer, linetype, lineweight, *systemPressure(), orientation, row, 4,
                      L"", 0.0, noRecord, 1, axisPoint, firstDirection, secondDirection, angle)) {
        delete bend;
        return nullptr;
    }
    return bend;
}

nvkDbTStueck* PipeUpdateContext::createTee(double dnA, double dnE, double dnT, double angle,
                                           const AcGePoint3d& axisPoint, const AcGeVector3d& mainDirection,
                                           const AcGeVector3d& secondDirection, const AcCmColor& colour,
                                           AcDbObjectId layer, AcDbObjectId linetype, AcDb::LineWeight lineweight)
{
    const double degrees = angle * 180.0 / kPi;
    if (degrees < 5.0 - kTol || degrees > 180.0 + kTol) return nullptr;
    AcDbObjectIdArray tables;
    for (const AcDbObjectId& tableId : teeTables()) {
        AcDbObjectPointer<nvkDbTStueckDataDict> table(tableId, AcDb::kForRead);
        // The branch angle must match in radians within kTol. A table listing 120 degrees is not
        // found for 60, which is why replaceSymbol asks a second time with π minus the angle.
        if (table.openStatus() == Acad::eOk && std::fabs(table->getAbzweigWinkel() - angle) <= kTol)
            tables.append(tableId);
    }
    // A row whose three DNs are these, in the tables' order.
    auto rowFor = [&](double a, double e, double t) {
        for (const AcDbObjectId& tableId : tables) {
            AcDbObjectPointer<nvkDbTStueckDataDict> table(tableId, AcDb::kForRead);
            if (table.openStatus() != Acad::eOk) continue;
            for (int i = 0; i < table->numRecords(); ++i) {
                AcDbObjectPointer<nvkDbTStueckDataDictRecord> row(table->recordIdAt(i), AcDb::kForRead);
                if (row.openStatus() != Acad::eOk) continue;
                if (std::fabs(row->dnA - a) <= kTol && std::fabs(row->dnE - e) <= kTol &&
                    std::fabs(row->dnT - t) <= kTol)
                    return table->recordIdAt(i);
            }
        }
        return AcDbObjectId();
    };
    bool reversed = false;
    // The search loosens step by step. For A 50, E 80, T 50 it tries 50/80/50, then 80/50/50, then
    // 80/80/50 and last 80/80/80. With A equal to E the middle steps are skipped, so 50/50/80 goes
    // straight to 80/80/80.
    AcDbObjectId row = rowFor(dnA, dnE, dnT);
    if (row.isNull() && std::fabs(dnA - dnE) > kTol) {
        row = rowFor(dnE, dnA, dnT);
        reversed = !row.isNull();
        if (row.isNull()) {
            const double larger = std::max(dnA, dnE);
            row = rowFor(larger, larger, dnT);
        }
    }
    if (row.isNull()) {
        const double largest = std::max({dnA, dnE, dnT});
        row = rowFor(largest, largest, largest);
    }
    if (row.isNull()) return nullptr;
    auto* tee = new nvkDbTStueck();
    const AcDbObjectId noRecord;
    // A row found with A and E swapped needs the tee turned round, so that each end still faces
    // the pipe of its size. The other fallback rows have equal A and E and need no turn.
    const AcGeVector3d main = reversed ? -mainDirection : mainDirection;
    if (!initNewTStueck(tee, unitFactor, colour, layer, linetype, lineweight, *systemPressure(), row, 4, L"", 0.0, 0.0,
                        0.0, noRecord, 0, axisPoint, main, secondDirection, 0.0)) {
        // The tee is not in the drawing yet, so no database owns it and it must be deleted here.
        delete tee;
        return nullptr;
    }
    return tee;
}
