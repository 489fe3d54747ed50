// Every value a part files, changed through the part's own public setters (the way the
// properties dialog, the grips and the editing commands change it), and after each change the
// host's own check of kept graphics: what the part draws from what it kept is what it draws
// afresh, in every display mode and regeneration kind. The values come from the part itself: a
// field its filer writes that no row of the table changes fails the test, so a value added later
// without a row is found without anybody reading the views.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "AcDbLayerTableRecord.h"
#include "AcDbSymbolTables.h"
#include "AcDbObjectPointer.h"
#include "DwgMemoryFiler.h"
#include "NvkAnschluss.h"
#include "RegenCheck.h"
#include "nvkDispCfgManager.h"
#include "nvkVpDispCfg.h"
#include "parts_of_every_kind.h"

namespace keptsetters {

// A filer that keeps each written item apart, so two states compare field by field.
class FieldsFiler : public DwgMemoryFiler {
public:
    struct Field {
        std::string kind;
        std::vector<std::uint8_t> bytes;
    };
    explicit FieldsFiler(AcDbDatabase* db) : DwgMemoryFiler(AcDb::kUndoFiler, db) {}
    std::vector<Field> fields;

#define KEEP_FIELD(Method, Type)                                                     \
    Acad::ErrorStatus Method(Type value) override                                    \
    {                                                                                \
        const std::size_t at = writtenSize();                                        \
        const Acad::ErrorStatus es = DwgMemoryFiler::Method(value);                  \
        fields.push_back({#Method, {writtenData() + at, writtenData() + writtenSize()}}); \
        return es;                                                                   \
    }
    KEEP_FIELD(writeHardOwnershipId, const AcDbHardOwnershipId&)
    KEEP_FIELD(writeSoftOwnershipId, const AcDbSoftOwnershipId&)
    KEEP_FIELD(writeHardPointerId, const AcDbHardPointerId&)
    KEEP_FIELD(writeSoftPointerId, const AcDbSoftPointerId&)
    KEEP_FIELD(writeInt8, Adesk::Int8)
    KEEP_FIELD(writeInt16, Adesk::Int16)
    KEEP_FIELD(writeInt32, Adesk::Int32)
    KEEP_FIELD(writeInt64, Adesk::Int64)
    KEEP_FIELD(writeUInt8, Adesk::UInt8)
    KEEP_FIELD(writeUInt16, Adesk::UInt16)
    KEEP_FIELD(writeUInt32, Adesk::UInt32)
    KEEP_FIELD(writeUInt64, Adesk::UInt64)
    KEEP_FIELD(writeBool, bool)
    KEEP_FIELD(writeDouble, double)
    KEEP_FIELD(writeAddress, const void*)
    KEEP_FIELD(writeDbHandle, const AcDbHandle&)
    KEEP_FIELD(writePoint2d, const AcGePoint2d&)
    KEEP_FIELD(writePoint3d, const AcGePoint3d&)
    KEEP_FIELD(writeVector2d, const AcGeVector2d&)
    KEEP_FIELD(writeVector3d, const AcGeVector3d&)
    KEEP_FIELD(writeScale3d, const AcGeScale3d&)
#undef KEEP_FIELD
    using DwgMemoryFiler::writeString;
    Acad::ErrorStatus writeString(const std::wstring& value) override
    {
        const std::size_t at = writtenSize();
        const Acad::ErrorStatus es = DwgMemoryFiler::writeString(value);
        fields.push_back({"writeString", {writtenData() + at, writtenData() + writtenSize()}});
        return es;
    }
    Acad::ErrorStatus writeBytes(const void* buffer, Adesk::UInt64 size) override
    {
        const std::size_t at = writtenSize();
        const Acad::ErrorStatus es = DwgMemoryFiler::writeBytes(buffer, size);
        fields.push_back({"writeBytes", {writtenData() + at, writtenData() + writtenSize()}});
        return es;
    }
};

std::vector<FieldsFiler::Field> fieldsOf(const AcDbObjectId& id)
{
    AcDbObjectPointer<AcDbObject> object(id, AcDb::kForRead);
    EXPECT_EQ(object.openStatus(), Acad::eOk);
    if (object.openStatus() != Acad::eOk) return {};
    FieldsFiler filer(object->database());
    object->dwgOutFields(&filer);
    return filer.fields;
}

std::string narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

// One change through the public interface of a part: its setters in its own write open, or an
// edit that opens the parts it needs itself (joining a neighbour).
struct SetterRow {
    std::string name;
    std::function<void(const AcDbObjectId&)> change;
};

// A change through the part's setters in one write open; parts of other kinds are left as they are.
template <typename Part>
std::function<void(const AcDbObjectId&)> edit(std::function<void(Part&)> change)
{
    return [change](const AcDbObjectId& id) {
        AcDbObjectPointer<Part> part(id, AcDb::kForWrite);
        if (part.openStatus() == Acad::eOk) change(*part.object());
    };
}

// The scene of every part kind with the host's check run in every display mode.
class SetterScene {
public:
    explicit SetterScene(int displayMode) : check(true) { config()->setBauteilDisplayMode(displayMode); }
    ~SetterScene() { config()->setBauteilDisplayMode(nvkVpDispCfg::kDetailliert); }

    static nvkVpDispCfg* config() { return nvkDispCfgManager::instance().getVpDispCfgForWrite(); }

    // The host's check in the scene's display mode, every regeneration kind and view: the parts
    // changed since the last check draw from what they kept and afresh.
    std::vector<std::wstring> checkKept() { return check.run(scene.db()); }

    // Applies the row to the part; answers the indices of the filed fields that changed.
    std::set<std::size_t> apply(const AcDbObjectId& id, const SetterRow& row)
    {
        const std::vector<FieldsFiler::Field> before = fieldsOf(id);
        row.change(id);
        const std::vector<FieldsFiler::Field> after = fieldsOf(id);
        std::set<std::size_t> changed;
        for (std::size_t i = 0; i < std::max(before.size(), after.size()); ++i) {
            if (i >= before.size() || i >= after.size() || before[i].bytes != after[i].bytes) changed.insert(i);
        }
        return changed;
    }

    PartsOfEveryKind scene;
    RegenCheck check;
};

std::string joined(const std::vector<std::wstring>& lines)
{
    std::string text;
    for (const std::wstring& line : lines) text += narrow(line) + "\n";
    return text;
}

// A short pipe of the port's size joined at every free own port of the part; answers them.
std::vector<AcDbObjectId> joinPipesAtFreePorts(PartsOfEveryKind& scene, const AcDbObjectId& id)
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
        if (part.openStatus() != Acad::eOk) return {};
        for (int i = 0; i < part->anschlussAnzahl(false); ++i) {
            const NvkAnschluss* port = part->getAnschluss(i);
            if (port && port->isFree()) free.push_back({i, port->getPosition(), port->getNormal(), port->getDn()});
        }
    }
    std::vector<AcDbObjectId> pipes;
    for (const Free& port : free) {
        AcDbObjectId row = scene.row(L"RWB_ROHR", port.dn, false);
        if (row.isNull()) row = scene.row(L"RWB_ROHR", 50);
        auto* pipe = new nvkDbRohr();
        pipe->setObjZeinh(1.0);
        pipe->setSystemDruckAt(0, 6.0);
        pipe->setSwitchedRecordUsage(0);
        pipe->setDimensions(row);
        pipe->setBezugAt(0, 4);
        const AcGeVector3d out = port.normal.isZeroLength() ? AcGeVector3d::kXAxis : port.normal.normal();
        pipe->setGeometry(port.position, port.position + out * 500.0, out.perpVector().normal());
        const AcDbObjectId pipeId = addToModelSpace(scene.db(), pipe);
        EXPECT_FALSE(pipeId.isNull());
        EXPECT_EQ(nvkDbConnectedObject::connectAnschluesse(id, port.index, pipeId, 0), Acad::eOk);
        pipes.push_back(pipeId);
    }
    return pipes;
}

// Every public setter of the part classes, in the order a session might use them; each acts on
// the kinds that have it.
std::vector<SetterRow> everySetter(PartsOfEveryKind& scene)
{
    AcDbDatabase* db = scene.db();
    AcDbObjectId layer, otherInsulation;
    {
        AcDbObjectPointer<AcDbLayerTable> layers(db->layerTableId(), AcDb::kForWrite);
        EXPECT_EQ(layers.openStatus(), Acad::eOk);
        auto* record = new AcDbLayerTableRecord();
        record->setName(L"KEPT_SETTERS");
        EXPECT_EQ(layers->add(layer, record), Acad::eOk);
        record->close();
    }
    {
        AcDbObjectPointer<AcDbDictionary> named(db->namedObjectsDictionaryId(), AcDb::kForWrite);
        auto* record = new nvkIsoDictRec();
        record->setLinetype(L"CONTINUOUS");
        EXPECT_EQ(named->setAt(L"OTHER_INSULATION", record, otherInsulation), Acad::eOk);
        record->close();
    }
    // A row one size larger of each kind's table.
    const AcDbObjectId pipe80 = scene.row(L"RWB_ROHR", 80), bend80 = scene.row(L"RWB_BOGEN90_3D", 80);
    const AcDbObjectId flange80 = scene.row(L"RWB_FLANSCH_PN16", 80), hose32 = scene.row(L"RWB_SCHLAUCH", 32);
    const AcDbObjectId end125 = scene.row(L"RWB_BODEN_28011", 125);
    const AcDbObjectId tee80 = scene.row(L"RWB_TSTUECK", 80, false);
    const AcDbObjectId reducer80 = scene.row(L"RWB_RED_KONZ", 80, false);
    const AcDbObjectId pipe100 = scene.row(L"RWB_ROHR", 100);
    const AcGeVector3d z(0, 0, 1);
    // The pipes joined to the part by the row that joins them, for the rows after it.
    auto joined = std::make_shared<std::vector<AcDbObjectId>>();
    using P = nvkDbPipeBaseObject;
    const auto e = [](std::function<void(P&)> change) { return edit<P>(std::move(change)); };
    return {
        {"colour", e([](P& p) { p.setColorIndex(3); })},
        {"layer", e([=](P& p) { p.setLayer(layer); })},
        {"line type", e([](P& p) { p.setLinetype(L"CONTINUOUS"); })},
        {"line type scale", e([](P& p) { p.setLinetypeScale(2.5); })},
        {"line weight", e([](P& p) { p.setLineWeight(AcDb::kLnWt050); })},
        {"transparency", e([](P& p) { p.setTransparency(AcCmTransparency(0.5)); })},
        {"invisible", e([](P& p) { p.setVisibility(AcDb::kInvisible); })},
        {"visible again", e([](P& p) { p.setVisibility(AcDb::kVisible); })},
        {"unit factor", e([](P& p) { p.setObjZeinh(2.0); })},
        {"unit factor back", e([](P& p) { p.setObjZeinh(1.0); })},
        {"group type", e([](P& p) { p.setBauteilGruppenTyp(3); })},
        {"short text", e([](P& p) { p.setKurztext(L"K"); })},
        {"catalogue text", e([](P& p) { p.setCatalogKuerzel(L"C"); })},
        {"KDX text", e([](P& p) { p.setKDXKuerzel(L"X"); })},
        {"article number", e([](P& p) { p.setArtikelNummer(L"A"); })},
        {"maker", e([](P& p) { p.setHerstellerName(L"M"); })},
        {"type name", e([](P& p) { p.setTypeName(L"T"); })},
        {"alternative colour", e([](P& p) { AcCmColor c; c.setColorIndex(5); p.setAltMatColor(c); })},
        {"insulation record", e([=](P& p) { p.setIsoDictRecId(otherInsulation); })},
        {"no insulation record", e([](P& p) { p.setIsoDictRecId(AcDbObjectId()); })},
        {"insulation record back", e([=](P& p) { p.setIsoDictRecId(otherInsulation); })},
        {"part reference edge", e([](P& p) { p.setBezugType(2); })},
        {"changed mark", e([](P& p) { p.setChanged(true); })},
        {"system pressure", e([](P& p) { p.setSystemDruckAt(0, 10.0); })},
        {"reference edge at port 0", e([](P& p) { p.setBezugTypeAt(0, 2); })},
        {"reference edge at port 1", e([](P& p) { p.setBezugTypeAt(1, 8); })},
        {"switched row usage", e([](P& p) { p.setSwitchedRecordUsage(1); })},
        {"insulation text", e([](P& p) { p.setIsoDescription(L"mineral wool"); })},
        {"insulation by the plain setter", e([](P& p) { p.setIsostaerke(35.0); })},
        {"insulation as the pane applies it", e([](P& p) { double t = 45.0; p.applyIsostaerke(t); })},
        {"no insulation", e([](P& p) { double t = 0.0; p.applyIsostaerke(t); })},
        {"insulation again", e([](P& p) { double t = 15.0; p.applyIsostaerke(t); })},
        {"tee thicknesses", edit<nvkDbTStueck>([](nvkDbTStueck& t) { t.setIsostaerken(25.0, 30.0, 15.0); })},
        {"tee branch turned", edit<nvkDbTStueck>([](nvkDbTStueck& t) { t.changeRotationT(0.5); })},
        {"reducer thicknesses", edit<nvkDbUebergang>([](nvkDbUebergang& r) { r.setIsostaerken(25.0, 12.0); })},
        {"reducer turned", edit<nvkDbUebergang>([](nvkDbUebergang& r) { r.changeRotationExzAt(0, 0.5); })},
        {"end part thickness", edit<nvkDbEndbauteil>([](nvkDbEndbauteil& e) { e.setIsostaerke(28.0); })},
        {"hose thickness", edit<nvkDbFlexRohr>([](nvkDbFlexRohr& h) { h.setFlexIsostaerke(33.0); })},
        {"pipe one size larger", edit<nvkDbRohr>([=](nvkDbRohr& r) { r.changePartRecord(pipe80, true); })},
        {"bend one size larger", edit<nvkDbBogen>([=](nvkDbBogen& b) { b.changePartRecord(bend80, true); })},
        {"flange one size larger", edit<nvkDbFlansch>([=](nvkDbFlansch& f) { f.changePartRecord(flange80, true); })},
        {"end part one size larger", edit<nvkDbEndbauteil>([=](nvkDbEndbauteil& e) { e.changePartRecord(end125, true); })},
        {"hose one size larger", edit<nvkDbFlexRohr>([=](nvkDbFlexRohr& h) { h.changePartRecord(hose32, true); })},
        {"tee one size larger", edit<nvkDbTStueck>([=](nvkDbTStueck& t) { t.changePartRecord(tee80, true); })},
        {"reducer one size larger",
         edit<nvkDbUebergang>([=](nvkDbUebergang& r) { r.changePartRecord(reducer80, true); })},
        {"number value", e([](P& p) { p.setIntValue(5); })},
        {"id list at a port", e([=](P& p) { p.setExtIdArrayData(0, L"KEPT", AcDbObjectIdArray()); })},
        {"a pipe joined at every free port", [&scene, joined](const AcDbObjectId& id) {
             *joined = joinPipesAtFreePorts(scene, id);
         }},
        {"the joined pipes one size larger", [joined, pipe100](const AcDbObjectId&) {
             for (const AcDbObjectId& pipe : *joined) edit<nvkDbRohr>([=](nvkDbRohr& r) { r.changePartRecord(pipe100, true); })(pipe);
         }},
        {"the joined pipes freed", [joined](const AcDbObjectId&) {
             for (const AcDbObjectId& pipe : *joined) EXPECT_EQ(nvkDbConnectedObject::disconnectAnschluss(pipe, 0), Acad::eOk);
         }},
        {"moved", e([](P& p) { p.transformBy(AcGeMatrix3d::translation(AcGeVector3d(100, 50, 20))); })},
        {"turned", e([=](P& p) { p.transformBy(AcGeMatrix3d::rotation(0.3, z, AcGePoint3d(10, 20, 0))); })},
        {"mirrored", e([](P& p) {
             p.transformBy(AcGeMatrix3d::mirroring(AcGePlane(AcGePoint3d(0, 0, 0), AcGeVector3d(1, 0, 0))));
         })},
        {"scaled", e([](P& p) { p.transformBy(AcGeMatrix3d::scaling(2.0, AcGePoint3d(0, 0, 0))); })},
    };
}

// The filed fields of each kind no row reaches: filing versions, counts, the object's extension
// dictionary and application data, the catalogue link's ids, the port records' link (partner
// and port number) and the values a port takes from its row that the rows here leave alone.
// A field added to a filer shows here first: give it a row, or name it here with the reason.
const std::map<std::wstring, std::string>& unreachedFields()
{
    static const std::map<std::wstring, std::string> fields = {
        {L"bend",
         "0 1 2 3 9 12 15 16 25 29 30 32 33 34 36 37 38 41 42 46 47 48 49 50 52 53 55 56 57 59 60 61 62 63 64 65 66 67 73 74 75 77 78 80 81 82 83 84 85 86 87 88 89 90 91 94"},
        {L"end part",
         "0 1 2 3 9 12 15 16 25 29 30 32 33 34 37 38 41 42 43 46 49 50 51 53 54 56 57 58 60 61 62 63 64 65 66 67"},
        {L"flange",
         "0 1 2 3 9 12 15 16 25 29 30 32 33 34 37 38 41 42 45 48 49 50 52 53 55 56 57 59 60 61 62 63 64 65 66 67 70 73 74 75 77 78 80 81 82 83 84 85 86 87 88 89 90 91 92"},
        {L"hose",
         "0 1 2 3 9 12 15 16 25 29 30 32 33 38 41 55 56 57 60 62 80 81 82 85 87 99"},
        {L"other pipe",
         "0 1 2 3 9 12 15 16 25 29 30 32 33 34 36 37 38 41 42 48 49 50 52 53 55 56 57 59 60 61 62 63 64 65 66 67 73 74 75 77 78 80 81 82 83 84 85 86 87 88 89 90 91 94 95"},
        {L"pipe",
         "0 1 2 3 9 12 15 16 25 29 30 32 33 34 36 37 38 41 42 48 49 50 52 53 55 56 57 59 60 61 62 63 64 65 66 67 70 71 72 73 74 75 77 78 80 81 82 83 84 85 86 87 88 89 90 91 94 95"},
        {L"reducer",
         "0 1 2 3 9 12 15 16 25 29 30 32 33 34 37 38 41 42 43 46 49 50 51 53 54 56 57 58 60 61 62 63 64 65 66 67 68 71 74 75 76 78 79 81 82 83 84 85 86 87 88 89 90 91 92"},
        {L"tee",
         "0 1 2 3 9 12 15 16 25 29 30 32 33 34 37 38 41 42 48 49 50 52 53 55 56 57 59 60 61 62 63 64 65 66 67 73 74 75 77 78 80 81 82 83 84 85 86 87 88 89 90 91 92 98 99 100 101 102 103 104 105 106 107 108 109 110 111 112 113 114 115 116 118 122 123 124"},
    };
    return fields;
}

}  // namespace keptsetters

TEST(KeptGraphicsSetters, EverySetterOfEveryPartKindShowsOnTheNextDraw)
{
    using namespace keptsetters;
    for (int mode : {nvkVpDispCfg::kVereinfacht, nvkVpDispCfg::kDetailliert, nvkVpDispCfg::kEinStrich}) {
        SCOPED_TRACE("display mode " + std::to_string(mode));
        SetterScene k(mode);
        const std::vector<SetterRow> rows = everySetter(k.scene);
        EXPECT_EQ(joined(k.checkKept()), "");
        for (const auto& [name, id] : k.scene.parts) {
            SCOPED_TRACE(narrow(name));
            std::set<std::size_t> reached;
            for (const SetterRow& row : rows) {
                SCOPED_TRACE(row.name);
                const std::set<std::size_t> changed = k.apply(id, row);
                reached.insert(changed.begin(), changed.end());
                EXPECT_EQ(joined(k.checkKept()), "");
            }
            const std::vector<FieldsFiler::Field> fields = fieldsOf(id);
            std::string unreached;
            for (std::size_t i = 0; i < fields.size(); ++i) {
                if (!reached.count(i)) unreached += (unreached.empty() ? "" : " ") + std::to_string(i);
            }
            const auto known = unreachedFields().find(name);
            EXPECT_EQ(unreached, known == unreachedFields().end() ? std::string() : known->second);
        }
    }
}
