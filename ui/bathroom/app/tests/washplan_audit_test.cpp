// Damaged bathroom drawings are named at the end of AUDIT and of OPEN: part blocks whose wall is
// gone, walls without the drawing's settings record, wall data that is no wall, and assembly-plan
// profile labels whose profile is gone. Nothing is changed by it.
#include "washplan_test_support.h"

#include <memory>
#include <vector>


#include "AcDbBlockReference.h"
#include "AcDbDictionary.h"
#include "AcDbObjectPointer.h"
#include "CVorwand.h"
#include "PreWallDrawing.h"
#include "ProfileNumbering.h"
#include "WashplanAudit.h"
#include "nvkDbLabel.h"

namespace {

struct Bathroom {
    AcDbObjectId wall;
    AcDbObjectId part;
    AcDbObjectId label;
};

void eraseObject(AcDbObjectId id)
{
    AcDbObjectPointer<AcDbObject> object(id, AcDb::kForWrite);
    ASSERT_EQ(object.openStatus(), Acad::eOk);
    ASSERT_EQ(object->erase(), Acad::eOk);
}

void relink(AcDbObjectId part, const wchar_t* wallHandle)
{
    RESBUFCLASS link;
    link.AddString(1001, L"NORVAK_IwEinricht");
    link.AddString(1005, wallHandle);
    link.attachTo(part);
}

// Erases every record under the dictionary, its sub-dictionaries included.
void eraseRecordsUnder(AcDbObjectId dictionary)
{
    std::vector<AcDbObjectId> entries;
    {
        AcDbObjectPointer<AcDbDictionary> opened(dictionary, AcDb::kForRead);
        ASSERT_EQ(opened.openStatus(), Acad::eOk);
        std::unique_ptr<AcDbDictionaryIterator> it(opened->newIterator());
        for (; it && !it->done(); it->next()) entries.push_back(it->objectId());
    }
    for (const AcDbObjectId& id : entries) {
        if (AcDbObjectPointer<AcDbDictionary>(id, AcDb::kForRead).openStatus() == Acad::eOk)
            eraseRecordsUnder(id);
        else
            eraseObject(id);
    }
}

}  // namespace

class WashplanAuditTest : public WashplanTest {
public:
    AcDbDatabase* drawing() const { return db(); }
    AcDbObjectId noWall() { return meshWithoutWallData(); }

protected:
    // A corner unit, a part block linked to it and an assembly plan's label of that part.
    Bathroom bathroom()
    {
        Bathroom b;
        b.wall = corner({0, 0, 0});
        b.part = fitting(b.wall, {300, 300, 0}, L"S", L"BEFEST", L"PROFIL");
        auto* label = new nvkDbLabel();
        label->setLabelClass(kProfileLabelKind);
        label->setLabelledObjectId(b.part);
        b.label = ObjektEinfuegen(label);
        return b;
    }
    // What the host sends the module when a drawing is opened.
    static void openedAgain() { ASSERT_EQ(acrxEntryPoint(AcRx::kLoadDwgMsg, nullptr), AcRx::kRetOK); }
    // The log holds UTF-8; the fixture's own check drops the umlauts.
    static bool logged(const std::wstring& text)
    {
        return HostLog::instance().text().find(toUtf8(text)) != std::string::npos;
    }
    static int findingsCount()
    {
        return static_cast<int>(washplanDrawingFindings(acdbHostApplicationServices()->workingDatabase()).size());
    }
};

TEST_F(WashplanAuditTest, ASoundBathroomAuditsWithoutFindingsAndOpensWithoutAWord)
{
    bathroom();
    HostLog::instance().clear();
    openedAgain();
    EXPECT_EQ(HostLog::instance().text(), "");
    washplanAuditFindings();
    EXPECT_TRUE(logged(L"Installationswände: 0 Befund(e), nichts geändert.")) << HostLog::instance().text();
    EXPECT_EQ(HostLog::instance().undeclaredErrors(), 0u);
}

// The first setting written after the open makes a new settings record of defaults: the loss
// is still named by AUDIT, not hidden by it.
TEST_F(WashplanAuditTest, ASettingsRecordMissingAtTheOpenStaysNamedAfterASettingIsWritten)
{
    bathroom();
    AcDbObjectId settings;
    {
        AcDbObjectPointer<AcDbDictionary> named(drawing()->namedObjectsDictionaryId(), AcDb::kForRead);
        ASSERT_EQ(named.openStatus(), Acad::eOk);
        named->getAt(L"NVK_SETTINGS", settings);
    }
    ASSERT_FALSE(settings.isNull());
    eraseObject(settings);
    NORVAKVARS::forgetDrawing(drawing());
    openedAgain();
    GetNorvakVarsPtr()->set(L"DIGITS_POSNR", 3, 2);
    std::wstring written;
    ASSERT_TRUE(ArxDrawingSettingsStorage().load(drawing(), L"NORVAKVARS", written)) << "a new record of defaults";
    HostLog::instance().clear();
    washplanAuditFindings();
    EXPECT_TRUE(logged(L"ohne die Einstellungen der Zeichnung")) << HostLog::instance().text();
    // A drawing opened with its record is sound again.
    openedAgain();
    HostLog::instance().clear();
    washplanAuditFindings();
    EXPECT_TRUE(logged(L"Installationswände: 0 Befund(e)")) << HostLog::instance().text();
}

struct Damage {
    const char* name;
    void (*apply)(WashplanAuditTest&, const Bathroom&);
    const wchar_t* finding;
};

class WashplanDamageTest : public WashplanAuditTest, public testing::WithParamInterface<Damage> {};

TEST_P(WashplanDamageTest, IsNamedByAuditAndTheOpenAsksForAudit)
{
    const Bathroom b = bathroom();
    ASSERT_EQ(findingsCount(), 0);
    GetParam().apply(*this, b);
    HostLog::instance().clear();
    openedAgain();
    EXPECT_TRUE(logged(L"bitte AUDIT ausführen")) << HostLog::instance().text();
    washplanAuditFindings();
    EXPECT_TRUE(logged(GetParam().finding)) << HostLog::instance().text();
    EXPECT_TRUE(logged(L"Installationswände: 1 Befund(e), nichts geändert.")) << HostLog::instance().text();
}

INSTANTIATE_TEST_SUITE_P(
    DamagedBathrooms, WashplanDamageTest,
    testing::Values(
        Damage{"WallBodyGonePartStays", [](WashplanAuditTest&, const Bathroom& b) { relink(b.part, L"FFFFF"); },
               L"gehört zur Installationswand FFFFF, die es nicht gibt."},
        Damage{"PartNamesABodyThatIsNoWall",
               [](WashplanAuditTest& t, const Bathroom& b) { relink(b.part, handleTextOf(t.noWall()).c_str()); },
               L"die es nicht gibt."},
        Damage{"SettingsRecordDeleted",
               [](WashplanAuditTest& t, const Bathroom&) {
                   AcDbObjectId settings;
                   {
                       AcDbObjectPointer<AcDbDictionary> named(t.drawing()->namedObjectsDictionaryId(),
                                                               AcDb::kForRead);
                       ASSERT_EQ(named.openStatus(), Acad::eOk);
                       named->getAt(L"NVK_SETTINGS", settings);
                   }
                   ASSERT_FALSE(settings.isNull());
                   eraseObject(settings);
               },
               L"1 Installationswand/-wände ohne die Einstellungen der Zeichnung"},
        Damage{"WallDataChangedIntoNoWall",
               [](WashplanAuditTest&, const Bathroom& b) {
                   RESBUFCLASS data;
                   data.AddString(1001, L"NORVAK_Iwand");
                   data.AddString(1000, L"?");
                   data.AddString(1000, L"kein Formcode");
                   data.attachTo(b.wall);
               },
               L"ihre Daten sind keine gültige Installationswand."},
        Damage{"FrameBlockDefinitionDeleted",
               [](WashplanAuditTest& t, const Bathroom& b) {
                   const AcDbObjectId gone = blockDefinitionNamed(t.drawing(), L"Verbinder");
                   eraseObject(gone);
                   AcDbObjectPointer<AcDbBlockReference> part(b.part, AcDb::kForWrite);
                   ASSERT_EQ(part.openStatus(), Acad::eOk);
                   ASSERT_EQ(part->setBlockTableRecord(gone), Acad::eOk);
               },
               L": seine Blockdefinition fehlt."},
        Damage{"WallsOwnSettingsRecordDeleted",
               [](WashplanAuditTest& t, const Bathroom&) {
                   AcDbObjectId records;
                   {
                       AcDbObjectPointer<AcDbDictionary> named(t.drawing()->namedObjectsDictionaryId(),
                                                               AcDb::kForRead);
                       ASSERT_EQ(named.openStatus(), Acad::eOk);
                       named->getAt(L"NVK_OBJECT_SETTINGS", records);
                   }
                   ASSERT_FALSE(records.isNull());
                   eraseRecordsUnder(records);
                   // As the drawing is read when it is opened again.
                   NORVAKVARS::forgetDrawing(t.drawing());
               },
               L": ihre eigenen Einstellungen (Wandnummer, Vormontage) fehlen."},
        Damage{"WallBodyChangedAgainstTheRules",
               [](WashplanAuditTest&, const Bathroom& b) {
                   // The body squashed to a tenth of its height, its data otherwise as written.
                   AcGeMatrix3d squash;
                   squash.entry[2][2] = 0.1;
                   AcDbObjectPointer<AcDbEntity> body(b.wall, AcDb::kForWrite);
                   ASSERT_EQ(body.openStatus(), Acad::eOk);
                   ASSERT_EQ(body->transformBy(squash), Acad::eOk);
               },
               L"verletzen die Wandregeln: Die Höhe des Dreiecks muss mindestens 200 mm betragen."},
        Damage{"LabelledProfileDeleted", [](WashplanAuditTest&, const Bathroom& b) { eraseObject(b.part); },
               L"eines Montageplans: ihr Profil gibt es nicht."}),
    [](const testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });

// Pre-walls drawn before the placement refused it, sharing a stretch of one line against the same
// face, are named as a pair; walls meeting end to end or standing on top of another are not.
TEST_F(WashplanAuditTest, PreWallsOverlappingInOneLineAreNamedAsAPair)
{
    auto draw = [](const AcGePoint3d& start, const AcGePoint3d& end) {
        CVorwand wall;
        wall.formCode = 0;
        wall.startPoint = start;
        wall.endPoint = end;
        wall.length = wall.lengthExact = start.distanceTo(end);
        wall.depth = 200;
        for (double& h : wall.height) h = 1200;
        wall.assignNextNumber();
        EXPECT_TRUE(wall.computeOutline(true));
        EXPECT_EQ(drawPreWall(wall), 1);
        return wall.entityId;
    };
    const AcDbObjectId first = draw({0, 0, 0}, {2000, 0, 0});
    draw({2000, 0, 0}, {3000, 0, 0});     // end to end
    draw({0, 0, 1200}, {2000, 0, 1200});  // on top of the first
    const AcDbObjectId overlapping = draw({1500, 0, 0}, {2500, 0, 0});
    std::vector<std::wstring> named;
    for (const std::wstring& finding : washplanDrawingFindings(drawing()))
        if (finding.find(L"in derselben Flucht") != std::wstring::npos) named.push_back(finding);
    ASSERT_EQ(named.size(), 2u) << "the first and the end-to-end wall each overlap the last";
    EXPECT_EQ(named[0], L"Installationswände " + handleTextOf(first) + L" und " + handleTextOf(overlapping) +
                            L": sie überlappen sich in derselben Flucht.");
    EXPECT_NE(named[1].find(L" und " + handleTextOf(overlapping) + L":"), std::wstring::npos);
}

// Pre-walls of unequal depth both drawn into one room corner before the placement refused it are
// named as a pair; a wall starting at the corner wall's face, and walls of one depth mitred in a
// corner, are not.
TEST_F(WashplanAuditTest, PreWallsOfUnequalDepthSharingARoomCornerAreNamedAsAPair)
{
    auto draw = [](const AcGePoint3d& start, const AcGePoint3d& end, double depth) {
        CVorwand wall;
        wall.formCode = 0;
        wall.startPoint = start;
        wall.endPoint = end;
        wall.length = wall.lengthExact = start.distanceTo(end);
        wall.depth = depth;
        for (double& h : wall.height) h = 1200;
        wall.assignNextNumber();
        EXPECT_TRUE(wall.computeOutline(true));
        EXPECT_EQ(joinPreWall(wall), 1);
        EXPECT_EQ(drawPreWall(wall), 1);
        return wall.entityId;
    };
    // Room corners at (0, 0), (3000, 0) and (3000, -3000), the room towards +x and -y.
    // Drawn first: the corner wall, mitred to it, keeps its body.
    draw({3000, 0, 0}, {3000, -1500, 0}, 150);  // the same depth, mitred in the corner
    const AcDbObjectId corner = draw({0, 0, 0}, {3000, 0, 0}, 150);
    const AcDbObjectId deeper = draw({0, -2000, 0}, {0, 0, 0}, 250);
    draw({3000, -1500, 0}, {3000, -3000, 0}, 300);  // in line with it, end to end
    draw({2700, -3000, 0}, {1000, -3000, 0}, 120);  // from the face of the wall in the corner
    std::vector<std::wstring> named;
    for (const std::wstring& finding : washplanDrawingFindings(drawing()))
        if (finding.find(L"ihre Körper überlappen sich") != std::wstring::npos) named.push_back(finding);
    ASSERT_EQ(named.size(), 1u);
    EXPECT_EQ(named[0], L"Installationswände " + handleTextOf(corner) + L" und " + handleTextOf(deeper) +
                            L": ihre Körper überlappen sich.");
}
