// One part of every kind of the steel sample set in a working drawing, for the tests of what
// the parts draw.
#pragma once

#include <cwchar>
#include <map>
#include <string>

#include "AcDbDictionary.h"
#include "AcDbObjectPointer.h"
#include "base_test_part.h"
#include "nvkDbBaseObject.h"
#include "nvkDbBogen.h"
#include "nvkDbEndbauteil.h"
#include "nvkDbFlansch.h"
#include "nvkDbFlexRohr.h"
#include "nvkDbRohr.h"
#include "nvkDbTStueck.h"
#include "nvkDbTStueckDataDict.h"
#include "nvkDbUebergang.h"
#include "nvkDbUebergangDataDict.h"
#include "nvkIsoDictRec.h"
#include "nvkPartsDataDict.h"
#include "tubecore_test_support.h"

namespace partsofeverykind {

constexpr double kHalfPi = 1.5707963267948966;

// One part of every kind in the steel set, insulated where the kind takes insulation; the
// first pipe is joined to the bend.
class PartsOfEveryKind {
public:
    // Builds the whole scene at once. The parts lie in rows at y = 0, 3000, 6000 and 9000, so only
    // the first pipe and the bend touch. The set is loaded first because row() and the table
    // lookups need m_setId. Failures are reported with EXPECT, as gtest's fatal assertions cannot
    // be used in a constructor or in a function that returns a value.
    PartsOfEveryKind()
    {
        tubecoreInit();
        m_setId = m_drawing.loadSampleSet(L"RWB_STAHL_PN16");
        AcDbObjectId insulation;
        {
            // The block closes the dictionary before the parts are made. Once setAt() succeeds the
            // database owns the record, which is still open and has to be closed.
            AcDbObjectPointer<AcDbDictionary> named(db()->namedObjectsDictionaryId(), AcDb::kForWrite);
            auto* record = new nvkIsoDictRec();
            record->setLinetype(L"CONTINUOUS");
            if (named->setAt(L"TEST_INSULATION", record, insulation) == Acad::eOk) record->close();
        }
        const AcGeVector3d x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);

        auto* pipe = new nvkDbRohr();
        pipe->setObjZeinh(1.0);
        pipe->setSystemDruckAt(0, 6.0);
        pipe->setSwitchedRecordUsage(0);
        pipe->setDimensions(row(L"RWB_ROHR", 50));
        pipe->setBezugAt(0, 4);
        pipe->setIsoDictRecId(insulation);
        pipe->setIsostaerke(30.0);
        pipe->setGeometry(AcGePoint3d(0, 0, 0), AcGePoint3d(1000, 0, 0), z);
        movedPipe = add(L"pipe", pipe);

        auto* bend = new nvkDbBogen();
        bend->setObjZeinh(1.0);
        bend->setSystemDruckAt(0, 6.0);
        bend->setSwitchedRecordUsage(0);
        bend->setBezugTypeAt(0, 4);
        bend->setIsostaerke(20.0);
        bend->setDataWithStartPoint(row(L"RWB_BOGEN90_3D", 50), AcGePoint3d(1000, 0, 0), x, y, kHalfPi);
        joinedBend = add(L"bend", bend);
        // Joins the pipe's end, port 1 at (1000, 0, 0), to the bend's start, port 0 at the same
        // point. The link is made by object id, so both parts must already be in the database.
        EXPECT_EQ(nvkDbConnectedObject::connectAnschluesse(movedPipe, 1, joinedBend, 0), Acad::eOk);

        auto* other = new nvkDbRohr();
        other->setObjZeinh(1.0);
        other->setSystemDruckAt(0, 6.0);
        other->setSwitchedRecordUsage(0);
        other->setDimensions(row(L"RWB_ROHR", 25));
        other->setBezugAt(0, 4);
        // Rises 500 over a run of 2000, so one pipe lies along no main axis.
        other->setGeometry(AcGePoint3d(0, 3000, 0), AcGePoint3d(2000, 3000, 500), z);
        add(L"other pipe", other);

        auto* tee = new nvkDbTStueck();
        tee->setObjZeinh(1.0);
        tee->setSwitchedRecordUsage(0);
        tee->setSystemDruckAt(0, 6.0);
        tee->setBezugAt(0, 4);
        tee->setIsostaerken(20.0, 20.0, 20.0);
        tee->setIsoDictRecId(insulation);
        {
            // A tee row is found by three nominal sizes, which row() cannot ask for, so the table
            // is opened under its own class. Without the table the tee is still added, but the
            // failed check is on record.
            AcDbObjectPointer<nvkDbTStueckDataDict> table(m_drawing.table(m_setId, L"RWB_TSTUECK"), AcDb::kForRead);
            EXPECT_EQ(table.openStatus(), Acad::eOk);
            if (table.openStatus() == Acad::eOk)
                tee->setDataWithStartPoint(table->getAt(50, 50, 50), AcGePoint3d(0, 6000, 0), x, y, 0.0);
        }
        add(L"tee", tee);

        auto* reducer = new nvkDbUebergang();
        reducer->setObjZeinh(1.0);
        reducer->setSwitchedRecordUsage(0);
        reducer->setSystemDruckAt(0, 6.0);
        reducer->setBezugAt(0, 4);
        reducer->setIsostaerken(20.0, 10.0);
        {
            AcDbObjectPointer<nvkDbUebergangDataDict> table(m_drawing.table(m_setId, L"RWB_RED_KONZ"), AcDb::kForRead);
            EXPECT_EQ(table.openStatus(), Acad::eOk);
            if (table.openStatus() == Acad::eOk) {
                // The number of key levels decides the lookup: with one level the row is found by
                // DN 50 alone, otherwise by both ends, here 50 down to 32.
                const AcDbObjectId rowId = table->getLeveldataCount() == 1 ? table->getAt(50) : table->getAt(50, 32);
                reducer->setDataWithStartPoint(rowId, AcGePoint3d(3000, 6000, 0), x, z, 0.0);
            }
        }
        add(L"reducer", reducer);

        auto* flange = new nvkDbFlansch();
        flange->setObjZeinh(1.0);
        flange->setSystemDruckAt(0, 6.0);
        flange->setDataWithStartPoint(row(L"RWB_FLANSCH_PN16", 50), AcGePoint3d(6000, 6000, 0), x, z);
        flange->setBezugTypeAt(0, 4);
        add(L"flange", flange);

        auto* end = new nvkDbEndbauteil();
        end->setObjZeinh(1.0);
        end->setSystemDruckAt(0, 6.0);
        end->setBezugAt(0, 4);
        end->setIsostaerke(20.0);
        end->setDataWithStartPoint(row(L"RWB_BODEN_28011", 100), AcGePoint3d(9000, 6000, 0), x, z);
        add(L"end part", end);

        AcGePoint3dArray points;
        for (const AcGePoint3d& p : {AcGePoint3d(0, 9000, 0), AcGePoint3d(800, 9000, 0), AcGePoint3d(1300, 9900, 200),
                                     AcGePoint3d(2100, 9900, 200)})
            points.append(p);
        auto* hose = new nvkDbFlexRohr();
        hose->setObjZeinh(1.0);
        // The end directions point out of the hose: the first is (0 - 800, 0, 0) normalised, which
        // is (-1, 0, 0), the last (2100 - 1300, 0, 0) normalised, which is (1, 0, 0).
        hose->setGeometry(points, (points[0] - points[1]).normal(), (points[3] - points[2]).normal());
        hose->setDimensions(row(L"RWB_SCHLAUCH", 25));
        hose->setIsoDictRecId(insulation);
        hose->setFlexIsostaerke(20.0);
        add(L"hose", hose);
    }

    AcDbDatabase* db() const { return m_drawing.db(); }

    // The row of that DN; with `required` a missing one fails the test.
    AcDbObjectId row(const wchar_t* tableName, double dn, bool required = true) const
    {
        AcDbObjectPointer<nvkPartsDataDict> table(m_drawing.table(m_setId, tableName), AcDb::kForRead);
        EXPECT_EQ(table.openStatus(), Acad::eOk) << "table " << std::string(tableName, tableName + wcslen(tableName));
        // A table that did not open gives a null id, so the caller gets the same answer as for a
        // missing row.
        const AcDbObjectId found = table.openStatus() == Acad::eOk ? table->getAt(dn) : AcDbObjectId();
        if (required) EXPECT_FALSE(found.isNull()) << "row DN " << dn;
        return found;
    }

    // Each part needs a name of its own: a repeated one would replace the earlier id in the map,
    // while the cache test expects as many draws and replays as the map has entries.
    AcDbObjectId add(const wchar_t* name, AcDbEntity* part)
    {
        const AcDbObjectId id = addToModelSpace(db(), part);
        EXPECT_FALSE(id.isNull()) << std::string(name, name + wcslen(name));
        parts[name] = id;
        return id;
    }

    std::map<std::wstring, AcDbObjectId> parts;
    // The cache test moves this pipe and allows at most two draws afterwards, this pipe and
    // joinedBend, so no further part may be connected to it.
    AcDbObjectId movedPipe;
    AcDbObjectId joinedBend;

private:
    WorkingDrawing m_drawing;
    // Valid in m_drawing only, like the ids in the map.
    AcDbObjectId m_setId;
};

}  // namespace partsofeverykind

using partsofeverykind::PartsOfEveryKind;
