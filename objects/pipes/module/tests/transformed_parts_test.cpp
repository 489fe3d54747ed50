// A part of every catalogue table of every sample parts set, with a pipe joined at each of its
// free ports, moved, turned about Z and about a slanted axis, mirrored about an upright and a
// slanted plane (mirrored copies, as the host's MIRROR makes them, and in place) and copied:
// each comes out as the placed part transformed, checked against the placed part's own
// ports, reference points, sizes, insulation, links and information lines.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "AcDbDictionary.h"
#include "AcDbIdMapping.h"
#include "AcDbObjectPointer.h"
#include "AcGeMatrix3d.h"
#include "AcGePlane.h"
#include "AcRxClass.h"
#include "NvkAnschluss.h"
#include "nvkBezug.h"
#include "nvkDbBogen.h"
#include "nvkDbBogenDataDict.h"
#include "nvkDbConnectedObject.h"
#include "nvkDbEndbauteil.h"
#include "nvkDbEndbauteilDataDict.h"
#include "nvkDbFlansch.h"
#include "nvkDbFlanschDataDict.h"
#include "nvkDbFlexRohr.h"
#include "nvkDbPipeBaseObject.h"
#include "nvkDbRohr.h"
#include "nvkDbRohrDataDict.h"
#include "nvkDbTStueck.h"
#include "nvkDbTStueckDataDict.h"
#include "nvkDbUebergang.h"
#include "nvkDbUebergangDataDict.h"
#include "nvkIsoDictRec.h"
#include "nvkPartsDataDict.h"
#include "nvkPartsSet.h"
#include "nvkPipeRegistration.h"
#include "tubecore_test_support.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Cuts each wide character down to one char, which is exact for the ASCII class names compared
// here. Other text passes through it for trace messages only.
std::string narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

// One change to try on a scene. The matrix is applied to the part and to the pipes joined to it
// alike, and the name goes into the failure trace.
struct Transform {
    std::string name;
    AcGeMatrix3d matrix;
    bool copy;  // a copy is transformed and the original stays (COPY, MIRROR keeping the source)
};

// Normalises the normal itself, so callers can give any vector that is not zero, such as (1, 0.4,
// 0).
AcGeMatrix3d mirrorAcross(const AcGePoint3d& point, const AcGeVector3d& normal)
{
    return AcGeMatrix3d::mirroring(AcGePlane(point, normal.normal()));
}

// Ten cases, five of them with a mirror. Mirrors turn a right-handed frame into a left-handed one,
// so they are the cases where a reference type that names a side has to change with the part.
std::vector<Transform> everyTransform()
{
    const AcGeMatrix3d move = AcGeMatrix3d::translation(AcGeVector3d(1234.5, -678.25, 90.0));
    // A mirror line the planner draws in plan: the plane holds it and the view direction.
    const AcGeMatrix3d upright = mirrorAcross(AcGePoint3d(300, 100, 0), AcGeVector3d(1, 0.4, 0));
    // The normal has a share in all three axes, so this mirror changes heights as well as sides,
    // which the upright one does not.
    const AcGeMatrix3d slanted = mirrorAcross(AcGePoint3d(-200, 50, 400), AcGeVector3d(1, -2, 3));
    // In the last entry the right-hand factor acts first: the part is turned about an axis through
    // the origin and then mirrored.
    return {
        {"move", move, false},
        {"turned 37 degrees about Z", AcGeMatrix3d::rotation(37.0 * kPi / 180.0, AcGeVector3d::kZAxis, AcGePoint3d(500, 200, 0)), false},
        {"turned 200 degrees about Z", AcGeMatrix3d::rotation(200.0 * kPi / 180.0, AcGeVector3d::kZAxis, AcGePoint3d(0, 0, 0)), false},
        {"turned about a slanted axis", AcGeMatrix3d::rotation(0.9, AcGeVector3d(1, 2, 3).normal(), AcGePoint3d(100, -300, 50)), false},
        {"copy", move, true},
        {"mirrored copy across an upright plane", upright, true},
        {"mirrored copy across the XZ plane", mirrorAcross(AcGePoint3d(0, -500, 0), AcGeVector3d::kYAxis), true},
        {"mirrored copy across a slanted plane", slanted, true},
        {"mirrored in place across an upright plane", upright, false},
        {"turned about a slanted axis and mirrored", slanted * AcGeMatrix3d::rotation(1.1, AcGeVector3d(-2, 1, 1).normal()), false},
    };
}

// What a part tells about itself, in world terms.
struct PortState {
    AcGePoint3d position;
    AcGeVector3d normal;
    double dn = 0.0;
    std::string partner;  // label of the joined part and its port, "" when free
    AcGePoint3d reference;
};

// Holds values and labels but no object ids, so the state of a copy can be compared directly with
// that of its source.
struct PartState {
    std::string className;
    std::vector<PortState> ports;
    double length = 0.0;
    double dims[4] = {0, 0, 0, 0};
    // One entry for each port recorded in `ports`, in the same order, with -1 where the part
    // reports no insulation.
    std::vector<double> insulation;
    // Compared as exact text, so these lines must not change when the part is moved, turned or
    // mirrored.
    std::map<std::wstring, std::wstring> info;
};

// A part of one table, with pipes joined at its free ports, in a drawing of its own.
class PlacedPart {
public:
    // Only stores the choice. place() has to be called, and has to succeed, before the parts can
    // be read. The index counts through the set's allDataDictIds(), the same list that
    // everyTable() counts.
    PlacedPart(const std::wstring& setName, int tableIndex) : m_setName(setName), m_tableIndex(tableIndex) {}

    WorkingDrawing drawing;
    // The part under test is always called "part", and its neighbours are named after the port
    // they sit on, such as "pipe at port 1".
    std::map<std::string, AcDbObjectId> parts;  // label -> id
    std::string kind;                           // what was placed, for the trace
    std::string refused;                        // why nothing could be placed

    // Loads the set, collects the pipe rows for the neighbours and then places the part. The rows
    // must come before placePart(), which goes on to join the pipes. Returns false with the reason
    // in `refused` as soon as a step fails.
    bool place()
    {
        const AcDbObjectId setId = drawing.loadSampleSet(m_setName);
        if (setId.isNull()) return fail("the set does not load");
        std::vector<AcDbObjectId> tables;
        {
            // The ids are copied out within this block, so the set is closed again before its
            // tables are opened.
            AcDbObjectPointer<nvkPartsSet> set(setId, AcDb::kForRead);
            if (set.openStatus() != Acad::eOk) return fail("the set does not open");
            tables = set->allDataDictIds();
        }
        if (m_tableIndex >= static_cast<int>(tables.size())) return fail("no such table");
        m_pipeRows = pipeRows(tables);
        return placePart(tables[static_cast<std::size_t>(m_tableIndex)]);
    }

    // Reads each part into plain values, with links written as labels. Partners are looked up
    // among the given ids only, so a copy linked to a copy reads the same as the original linked
    // to the original. A link that leaves the group reads "outside" and shows up as a difference.
    std::map<std::string, PartState> states(const std::map<std::string, AcDbObjectId>& ids) const
    {
        std::map<AcDbObjectId, std::string> labels;
        for (const auto& [label, id] : ids) labels[id] = label;
        std::map<std::string, PartState> all;
        for (const auto& [label, id] : ids) {
            AcDbObjectPointer<nvkDbPipeBaseObject> part(id, AcDb::kForRead);
            EXPECT_EQ(part.openStatus(), Acad::eOk) << label;
            // A part that cannot be opened is left out, so the number of states no longer matches
            // either.
            if (part.openStatus() != Acad::eOk) continue;
            PartState s;
            s.className = narrow(part->isA()->name());
            for (int i = 0; i < part->anschlussAnzahl(false); ++i) {
                const NvkAnschluss* port = part->getAnschluss(i);
                if (!port) continue;
                PortState p;
                p.position = port->getPosition();
                p.normal = port->getNormal();
                p.dn = port->getDn();
                if (!port->isFree()) {
                    // For a part joined to the start of the pipe at its second port this gives
                    // "pipe at port 1:0".
                    const auto found = labels.find(port->getConBauteilId());
                    p.partner = (found == labels.end() ? std::string("outside") : found->second) + ":" +
                                std::to_string(port->getConAnsNr());
                }
                p.reference = part->bezugPointAt(i);
                s.ports.push_back(p);
                AcDbObjectId iso;
                double thickness = 0.0;
                std::wstring description;
                // The -1 keeps "no insulation" apart from an insulation of thickness zero.
                s.insulation.push_back(part->getIsoData(i, iso, thickness, description) ? thickness : -1.0);
            }
            s.length = part->length();
            s.dims[0] = part->getDimValue1();
            s.dims[1] = part->getDimValue2();
            s.dims[2] = part->getDimValue3();
            s.dims[3] = part->getDimValue4();
            part->getInfoVariables(s.info);
            all[label] = s;
        }
        return all;
    }

private:
    bool fail(const std::string& why)
    {
        refused = why;
        return false;
    }

    // DN -> row of the set's first plain pipe table, for the neighbours.
    static std::map<double, AcDbObjectId> pipeRows(const std::vector<AcDbObjectId>& tables)
    {
        // Ordered by DN, which the search for the next larger size in joinPipesAtFreePorts()
        // relies on.
        std::map<double, AcDbObjectId> rows;
        for (const AcDbObjectId& id : tables) {
            AcDbObjectPointer<nvkDbRohrDataDict> table(id, AcDb::kForRead);
            // Opening a table under this class fails for tables of another class, which filters
            // them out. Hose tables share the class with pipe tables, so only the kind name tells
            // them apart.
            if (table.openStatus() != Acad::eOk || table->getKindName().find(L"Flex") != std::wstring::npos) continue;
            for (int i = 0; i < table->numRecords(); ++i) {
                AcDbObjectPointer<nvkPartsDataDictRecord> row(table->recordIdAt(i), AcDb::kForRead);
                // emplace() keeps the first row when a DN comes up twice.
                if (row.openStatus() == Acad::eOk) rows.emplace(row->getDimValue1(), table->recordIdAt(i));
            }
            // Stops at the first table that gave any rows, so the neighbours of one scene come
            // from a single table.
            if (!rows.empty()) break;
        }
        return rows;
    }

    // One record serves the whole drawing: the first call creates it, later calls find it by name.
    // If the dictionary refuses the record nobody owns it, so it is deleted here.
    AcDbObjectId insulation()
    {
        AcDbObjectId id;
        AcDbObjectPointer<AcDbDictionary> named(drawing.db()->namedObjectsDictionaryId(), AcDb::kForWrite);
        if (named->getAt(L"TEST_INSULATION", id) == Acad::eOk) return id;
        auto* record = new nvkIsoDictRec();
        record->setLinetype(L"CONTINUOUS");
        if (named->setAt(L"TEST_INSULATION", record, id) == Acad::eOk) record->close();
        else delete record;
        return id;
    }

    // Picks the part class from the class of the table, builds the part, gives it a corner
    // reference type, adds it to model space and joins the pipes. A new kind of table needs its
    // own branch here, or its parts are not tested.
    bool placePart(const AcDbObjectId& tableId)
    {
        AcDbObjectId rowId;
        std::wstring kindName;
        AcRxClass* tableClass = nullptr;
        {
            AcDbObjectPointer<nvkPartsDataDict> table(tableId, AcDb::kForRead);
            if (table.openStatus() != Acad::eOk) return fail("the table does not open");
            if (table->numRecords() == 0) return fail("the table has no rows");
            // Takes the middle row: index 3 of seven, index 0 of one. The check for an empty table
            // above keeps the index in range.
            rowId = table->recordIdAt(table->numRecords() / 2);
            kindName = table->getKindName();
            // The class descriptor does not belong to the table object, so the pointer may be used
            // after the table is closed.
            tableClass = table->isA();
            kind = narrow(table->getStrId()) + " (" + narrow(kindName) + ")";
        }
        const AcGePoint3d p(1000, 2000, 300);
        const AcGeVector3d x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
        // A corner type names a side and a height: the mirrors must carry both.
        const int corner = kBezugObenLinks;
        nvkDbPipeBaseObject* part = nullptr;
        // This branch has to come before the one for plain pipes, as both test for the same table
        // class.
        if (tableClass == nvkDbRohrDataDict::desc() && kindName.find(L"Flex") != std::wstring::npos) {
            auto* hose = new nvkDbFlexRohr();
            hose->setObjZeinh(1.0);
            AcGePoint3dArray points;
            for (const AcGePoint3d& q : {p, p + x * 800.0, p + x * 1300.0 + y * 900.0 + z * 200.0,
                                         p + x * 2100.0 + y * 900.0 + z * 200.0})
                points.append(q);
            hose->setGeometry(points, (points[0] - points[1]).normal(), (points[3] - points[2]).normal());
            hose->setDimensions(rowId);
            hose->setIsoDictRecId(insulation());
            hose->setFlexIsostaerke(20.0);
            part = hose;
        } else if (tableClass == nvkDbRohrDataDict::desc()) {
            auto* pipe = new nvkDbRohr();
            pipe->setObjZeinh(1.0);
            pipe->setSystemDruckAt(0, 6.0);
            pipe->setSwitchedRecordUsage(0);
            pipe->setDimensions(rowId);
            pipe->setIsoDictRecId(insulation());
            pipe->setIsostaerke(30.0);
            pipe->setGeometry(p, p + x * 1500.0, z);
            part = pipe;
        } else if (tableClass == nvkDbBogenDataDict::desc()) {
            auto* bend = new nvkDbBogen();
            bend->setObjZeinh(1.0);
            bend->setSystemDruckAt(0, 6.0);
            bend->setSwitchedRecordUsage(0);
            bend->setIsostaerke(20.0);
            bend->setDataWithStartPoint(rowId, p, x, y, kPi / 3.0);
            part = bend;
        } else if (tableClass == nvkDbTStueckDataDict::desc()) {
            auto* tee = new nvkDbTStueck();
            tee->setObjZeinh(1.0);
            tee->setSwitchedRecordUsage(0);
            tee->setSystemDruckAt(0, 6.0);
            tee->setIsostaerken(20.0, 20.0, 20.0);
            tee->setIsoDictRecId(insulation());
            tee->setDataWithStartPoint(rowId, p, x, y, 0.0);
            part = tee;
        } else if (tableClass == nvkDbUebergangDataDict::desc()) {
            auto* reducer = new nvkDbUebergang();
            reducer->setObjZeinh(1.0);
            reducer->setSwitchedRecordUsage(0);
            reducer->setSystemDruckAt(0, 6.0);
            reducer->setIsostaerken(20.0, 10.0);
            reducer->setDataWithStartPoint(rowId, p, x, z, 0.4);
            part = reducer;
        } else if (tableClass == nvkDbFlanschDataDict::desc()) {
            auto* flange = new nvkDbFlansch();
            flange->setObjZeinh(1.0);
            flange->setSystemDruckAt(0, 6.0);
            flange->setDataWithStartPoint(rowId, p, x, z);
            part = flange;
        } else if (tableClass == nvkDbEndbauteilDataDict::desc()) {
            auto* end = new nvkDbEndbauteil();
            end->setObjZeinh(1.0);
            end->setSystemDruckAt(0, 6.0);
            end->setIsostaerke(20.0);
            end->setDataWithStartPoint(rowId, p, x, z);
            part = end;
        } else {
            // The test then goes on to the next table, so a foreign table in a sample set is no
            // failure.
            return fail("a table of another module: " + narrow(tableClass ? tableClass->name() : L"?"));
        }
        for (int i = 0; i < part->anschlussAnzahl(false); ++i) {
            // With two ports only port 0 is set; with one or three each port gets the type.
            if (i == 1 && part->anschlussAnzahl(false) == 2) continue;  // the far end follows port 0
            part->setBezugTypeAt(i, corner);
        }
        const AcDbObjectId id = addToModelSpace(drawing.db(), part);
        if (id.isNull()) return fail("model space does not take it");
        parts["part"] = id;
        // Comes last because links are made by object id, which the part has only once it is in
        // the database.
        joinPipesAtFreePorts(id);
        return true;
    }

    // Works in two steps. The free ports are first copied out while the part is open for reading;
    // the pipes are made and connected after it is closed, because an object still held open for
    // read cannot be opened for write to receive the link.
    void joinPipesAtFreePorts(const AcDbObjectId& id)
    {
        struct Free {
            int index;
            AcGePoint3d position;
            AcGeVector3d normal;
            double dn;
        };
        std::vector<Free> free;
        {
            AcDbObjectPointer<nvkDbConnectedObject> part(id, AcDb::kForRead);
            for (int i = 0; i < part->anschlussAnzahl(false); ++i) {
                const NvkAnschluss* port = part->getAnschluss(i);
                if (port && port->isFree()) free.push_back({i, port->getPosition(), port->getNormal(), port->getDn()});
            }
        }
        for (const Free& f : free) {
            // A set without a plain pipe table gives no neighbours, and the part is tested alone.
            if (m_pipeRows.empty()) break;
            // Picks the smallest DN that is not below the port's, or the largest there is. With
            // rows 25, 50 and 100 a port of 65 gets 100, and so does a port of 200.
            auto row = m_pipeRows.lower_bound(f.dn);
            if (row == m_pipeRows.end()) row = std::prev(m_pipeRows.end());
            auto* pipe = new nvkDbRohr();
            pipe->setObjZeinh(1.0);
            pipe->setSystemDruckAt(0, 6.0);
            pipe->setSwitchedRecordUsage(0);
            pipe->setDimensions(row->second);
            // Another type than the tested part has, but again one that names a side, so the
            // neighbours check the mirroring too.
            pipe->setBezugAt(0, kBezugMitteLinks);
            // A port without a direction falls back to X, as a zero vector cannot be normalised
            // into one.
            const AcGeVector3d out = f.normal.isZeroLength() ? AcGeVector3d::kXAxis : f.normal.normal();
            // The up vector must not run along the pipe. A port facing straight up, (0, 0, 1),
            // therefore gets X as its up direction.
            const AcGeVector3d up = out.isParallelTo(AcGeVector3d::kZAxis) ? AcGeVector3d::kXAxis : AcGeVector3d::kZAxis;
            pipe->setGeometry(f.position, f.position + out * 600.0, up);
            const AcDbObjectId pipeId = addToModelSpace(drawing.db(), pipe);
            ASSERT_FALSE(pipeId.isNull());
            parts["pipe at port " + std::to_string(f.index)] = pipeId;
            // Port 0 of the new pipe is its start, which was put exactly on the free port.
            EXPECT_EQ(nvkDbConnectedObject::connectAnschluesse(id, f.index, pipeId, 0), Acad::eOk);
        }
    }

    std::wstring m_setName;
    int m_tableIndex;
    std::map<double, AcDbObjectId> m_pipeRows;
};

constexpr double kTol = 1e-6;

// The tolerance grows with the distance from the origin, as rounding errors do: a point 2000 away
// may be off by about 0.002, a point at the origin by 0.000001.
bool near(const AcGePoint3d& a, const AcGePoint3d& b) { return a.distanceTo(b) <= kTol * (1.0 + a.asVector().length()); }

// For failure messages only. The stream prints six significant digits, so two points that just
// miss each other can look the same.
std::string text(const AcGePoint3d& p)
{
    std::ostringstream out;
    out << "(" << p.x << ", " << p.y << ", " << p.z << ")";
    return out.str();
}

// The placed state transformed, against the state after the transform.
void expectTransformed(const std::map<std::string, PartState>& placed, const std::map<std::string, PartState>& after,
                       const AcGeMatrix3d& m)
{
    // Equal counts, together with each placed label being found below, mean that no part was lost
    // or added.
    ASSERT_EQ(placed.size(), after.size());
    for (const auto& [label, before] : placed) {
        SCOPED_TRACE(label);
        const auto found = after.find(label);
        ASSERT_NE(found, after.end());
        const PartState& now = found->second;
        EXPECT_EQ(now.className, before.className);
        ASSERT_EQ(now.ports.size(), before.ports.size());
        for (std::size_t i = 0; i < before.ports.size(); ++i) {
            SCOPED_TRACE("port " + std::to_string(i));
            const PortState& b = before.ports[i];
            const PortState& a = now.ports[i];
            // Transforms a copy, as transformBy() changes the object it is called on. For example,
            // the mirror across the plane y = -500 takes the placing point (1000, 2000, 300) to
            // (1000, -3000, 300), since -1000 - 2000 = -3000.
            const AcGePoint3d position = AcGePoint3d(b.position).transformBy(m);
            EXPECT_TRUE(near(a.position, position)) << text(a.position) << " for " << text(position);
            // A vector takes the turn or mirror from the matrix but not the shift, so a pure move
            // must leave the normal as it was.
            const AcGeVector3d normal = AcGeVector3d(b.normal).transformBy(m).normal();
            EXPECT_LT((a.normal.normal() - normal).length(), 1e-6) << "normal";
            // Compared exactly, because none of the transforms may recalculate a nominal size.
            EXPECT_EQ(a.dn, b.dn);
            EXPECT_EQ(a.partner, b.partner);
            // The strictest check for mirrors. Across y = -500 a reference point 30 to the +y side
            // of its port must end 30 to the -y side, so a part that keeps its type and rebuilds
            // the point in an unmirrored frame fails.
            const AcGePoint3d reference = AcGePoint3d(b.reference).transformBy(m);
            EXPECT_TRUE(near(a.reference, reference))
                << "reference point " << text(a.reference) << " for " << text(reference) << " (placed at "
                << text(b.reference) << ")";
        }
        EXPECT_NEAR(now.length, before.length, kTol * (1.0 + std::fabs(before.length))) << "length";
        for (int d = 0; d < 4; ++d) EXPECT_NEAR(now.dims[d], before.dims[d], 1e-9 * (1.0 + std::fabs(before.dims[d]))) << "size " << d;
        EXPECT_EQ(now.insulation, before.insulation);
        EXPECT_EQ(now.info, before.info);
    }
}

// The ports joined in the after-state meet their partners'.
void expectLinksMeet(const std::map<std::string, PartState>& after)
{
    // Complements expectTransformed(), which compares each part with its own past: here the two
    // ends of a joint are compared with each other. A joint is seen from both of its parts and so
    // is checked twice.
    for (const auto& [label, state] : after) {
        for (std::size_t i = 0; i < state.ports.size(); ++i) {
            const std::string& partner = state.ports[i].partner;
            if (partner.empty()) continue;
            // Splits at the last colon, so "pipe at port 1:0" gives the label "pipe at port 1" and
            // port 0.
            const std::string partnerLabel = partner.substr(0, partner.rfind(':'));
            const std::size_t partnerPort = std::stoul(partner.substr(partner.rfind(':') + 1));
            const auto other = after.find(partnerLabel);
            // Also catches a link to "outside", which is no label in the map.
            ASSERT_NE(other, after.end()) << label << " joined to " << partner;
            ASSERT_LT(partnerPort, other->second.ports.size());
            EXPECT_TRUE(near(state.ports[i].position, other->second.ports[partnerPort].position))
                << label << " port " << i << " and " << partner << " do not meet";
        }
    }
}

// Sets every own reference type to another one and back, so that each part works its offsets
// out again from the type alone (a type set again unchanged may keep what it holds).
void recomputeReferences(const std::map<std::string, AcDbObjectId>& ids)
{
    for (const auto& [label, id] : ids) {
        AcDbObjectPointer<nvkDbPipeBaseObject> part(id, AcDb::kForWrite);
        ASSERT_EQ(part.openStatus(), Acad::eOk) << label;
        const int ports = part->anschlussAnzahl(false);
        for (int i = 0; i < ports; ++i) {
            if (i == 1 && ports == 2) continue;  // the far end's type follows port 0
            const int type = part->getBezugTypeAt(i);
            // The detour must be a type other than the present one. A part lying by its axis goes
            // by way of kBezugObenMitte, the others by way of kBezugAchse.
            part->setBezugTypeAt(i, type == kBezugAchse ? kBezugObenMitte : kBezugAchse);
            part->setBezugTypeAt(i, type);
        }
    }
}

// Names a table by set and position instead of by object id, because each scene loads the set into
// a drawing of its own, where the ids differ.
struct TableCase {
    std::wstring set;
    int table;
};

// Lists each table of each sample set. The names go through a std::set because a directory is read
// in no fixed order, and sorted names keep the order of cases the same from run to run.
std::vector<TableCase> everyTable()
{
    std::vector<TableCase> cases;
    std::set<std::wstring> names;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(sampleFolder())))
        if (entry.path().extension() == ".prd") names.insert(entry.path().stem().wstring());
    for (const std::wstring& name : names) {
        // This drawing serves only to count the tables and is dropped at the end of the round.
        WorkingDrawing drawing;
        const AcDbObjectId setId = drawing.loadSampleSet(name);
        // A set that does not load adds no cases. If a part class loses its only table this way,
        // the class comparison at the end of the test shows it.
        if (setId.isNull()) continue;
        AcDbObjectPointer<nvkPartsSet> set(setId, AcDb::kForRead);
        if (set.openStatus() != Acad::eOk) continue;
        const int count = static_cast<int>(set->allDataDictIds().size());
        for (int i = 0; i < count; ++i) cases.push_back({name, i});
    }
    return cases;
}

// Every concrete pipe part class of the module's class list: what the harness must have placed.
std::set<std::string> everyPartClass()
{
    // Takes the direct children of nvkDbPipeBaseObject that are not abstract. The test for a null
    // parent must come before the comparison, which builds a string from it.
    std::set<std::string> classes;
    for (const nvkPipeClassRecord& record : nvkPipeClassTable()) {
        if (record.abstractShortForm || !record.parent || std::wstring(record.parent) != L"nvkDbPipeBaseObject") continue;
        classes.insert(narrow(record.name));
    }
    return classes;
}

}  // namespace

// Runs each table against each transform: place, read the state, copy if asked, transform, read
// again and compare. The scene is built anew for each pair, since a transform changes the drawing
// it works in.
TEST(TransformedParts, EveryKindComesOutAsThePlacedPartMovedTurnedMirroredOrCopied)
{
    tubecoreInit();
    const std::vector<TableCase> tables = everyTable();
    ASSERT_FALSE(tables.empty());
    std::set<std::string> placedClasses;
    int placedCount = 0;
    for (const TableCase& t : tables) {
        for (const Transform& transform : everyTransform()) {
            PlacedPart scene(t.set, t.table);
            // Leaves the transform loop rather than trying the next one: placing does not depend
            // on the transform, so a table refused once would be refused each time.
            if (!scene.place()) break;
            SCOPED_TRACE(narrow(t.set) + " table " + std::to_string(t.table) + " " + scene.kind + ", " + transform.name);
            const std::map<std::string, PartState> placed = scene.states(scene.parts);
            placedClasses.insert(placed.at("part").className);
            ++placedCount;
            // Starts as the placed ids. For a copy each is replaced below by its clone's id under
            // the same label, so the rest of the test treats both cases alike.
            std::map<std::string, AcDbObjectId> result = scene.parts;
            if (transform.copy) {
                AcDbObjectIdArray sources;
                for (const auto& [label, id] : scene.parts) sources.append(id);
                AcDbIdMapping idMap;
                // The part and its pipes are cloned in one call, so that links between them can be
                // carried over to the clones. Cloned one by one, they would not find their
                // partners in the map.
                ASSERT_EQ(scene.drawing.db()->deepCloneObjects(sources, scene.drawing.db()->modelSpaceId(), idMap), Acad::eOk);
                for (auto& [label, id] : result) {
                    AcDbIdPair pair(id, AcDbObjectId::kNull, false);
                    // compute() fills in the clone's id for the source id in the pair, and fails
                    // for an object that the map does not hold.
                    ASSERT_TRUE(idMap.compute(pair) && pair.isCloned()) << label;
                    id = pair.value();
                }
            }
            for (const auto& [label, id] : result) {
                AcDbObjectPointer<AcDbEntity> entity(id, AcDb::kForWrite);
                ASSERT_EQ(entity.openStatus(), Acad::eOk);
                // Each part takes the matrix in a call of its own. The comparison afterwards holds
                // only if none takes it twice, so a part must not drag its joined neighbours
                // along.
                EXPECT_EQ(entity->transformBy(transform.matrix), Acad::eOk) << label;
            }
            const std::map<std::string, PartState> after = scene.states(result);
            expectTransformed(placed, after, transform.matrix);
            expectLinksMeet(after);
            {
                // The next edit works the reference offsets out again from the types: they
                // must name the mirrored points, not only the offsets carried along.
                SCOPED_TRACE("reference offsets worked out again from the types");
                recomputeReferences(result);
                expectTransformed(placed, scene.states(result), transform.matrix);
            }
            if (transform.copy) {
                SCOPED_TRACE("the original");
                // The default matrix is the identity, so this demands that the source stayed
                // exactly where it was placed, with its links still among the originals.
                expectTransformed(placed, scene.states(scene.parts), AcGeMatrix3d());
            }
        }
    }
    // Every part class the module defines was placed from some table.
    EXPECT_EQ(placedClasses, everyPartClass());
    EXPECT_GT(placedCount, 0);
}

// A part made without naming a reference edge (as the generators and the chain search make
// them) lies by its axis, whatever frame it is built in: a corner type would name another
// corner in a mirrored drawing.
TEST(TransformedParts, APartGivenNoReferenceEdgeLiesByItsAxis)
{
    tubecoreInit();
    for (const std::string& name : everyPartClass()) {
        SCOPED_TRACE(name);
        // Widening char by char undoes narrow(), as class names are plain ASCII.
        const nvkPipeClassRecord* record = nvkFindPipeClassRecord(std::wstring(name.begin(), name.end()).c_str());
        ASSERT_NE(record, nullptr);
        // Made through the registered constructor function, so what is checked are the defaults of
        // the class itself, before any setter has run.
        AcRxObject* made = record->desc()->create();
        auto* part = nvkDbPipeBaseObject::cast(made);
        ASSERT_NE(part, nullptr);
        for (int i = 0; i < part->anschlussAnzahl(false); ++i) EXPECT_EQ(part->getBezugTypeAt(i), kBezugAchse) << "port " << i;
        // The type of the part as a whole is asked separately from those of its ports, and both
        // must name the axis.
        EXPECT_EQ(part->getBezugType(), kBezugAchse);
        // The object was not added to a database, so the test still owns it.
        delete made;
    }
}
