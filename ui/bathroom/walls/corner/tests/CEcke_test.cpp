// The triangular corner unit: the manufacturer's limits, solving the triangle from what the
// dialog gives, placing it in a room corner or at a wall face, its body and what it touches,
// and reading it back.
#include "washplan_test_support.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>

#include "ModelSpaceRenderer.h"
#include "tNetGeometry.h"
#include "AcGePlane.h"
#include <memory>
#include "CornerPlacement.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// A file that cannot be opened gives an empty string rather than an error, so a probe that wrote
// nothing shows up later as answers that do not match.
std::string readAll(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string narrow(const std::wstring& text)
{
    std::string out;
    for (wchar_t c : text) out += c < 128 ? static_cast<char>(c) : '?';
    return out;
}

}  // namespace

// Each row fills a fresh unit by hand and calls validate without any placement. Negative lengths
// are codes, not sizes: -4 leaves a side open to be computed and -1 has it asked for at a prompt.
// Validation must let both through, yet still refuse a 0 or -0 standing beside them.
TEST_F(WashplanTest, TheLimitsOfACornerUnit)
{
    // Comparisons such as less than or greater than are false for NaN, so a pair of range checks
    // alone would let it pass. The row that uses it expects the triangle message instead.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char* name;
        double a, b, c, height;
        bool accepted;
        const wchar_t* message;  // part of the one message said back; null: none
    } cases[] = {
        {"sides of 500", 500, 500, 500, 1000, true, nullptr},
        {"sides of 2500", 2500, 2500, 2500, 1000, true, nullptr},
        {"a side of 499.9", 499.9, 500, 500, 1000, false, L"kleiner als 500 mm"},
        {"a side of 2500.1", 2500.1, 2500, 2500, 1000, false, L"größer als 2500 mm"},
        {"3-4-5", 600, 800, 1000, 1000, true, nullptr},
        {"too acute", 2000, 2000, 800, 1000, false, L"zu spitzer Winkel von 23.1°.\nDer minimale Winkel beträgt 30.0°."},
        {"front as long as both legs", 700, 800, 1500, 1000, false, L"'a' und 'b' eines Rechtecks"},
        {"height 200", 1000, 1000, 1000, 200, true, nullptr},
        {"height 5080", 1000, 1000, 1000, 5080, true, nullptr},
        {"height 199", 1000, 1000, 1000, 199, false, L"mindestens 200 mm"},
        {"height 5081", 1000, 1000, 1000, 5081, false, L"5080 mm ist überschritten"},
        {"a special word as height", 1000, 1000, 1000, -2, false, L"mindestens 200 mm"},
        {"open sides pass before placement", -4, -4, 1000, 1150, true, nullptr},
        {"a side shown on screen passes", -1, 1000, 1000, 1150, true, nullptr},
        {"a side that is no number", nan, 1000, 1000, 1150, false, L"kein gültiges Dreieck"},
        {"all sides zero", 0, 0, 0, 1000, false, L"kein gültiges Dreieck"},
        {"a side of 0 beside open legs", 0, -4, 1000, 1150, false, L"kein gültiges Dreieck"},
        {"a front of -0 beside open legs", -4, -4, -0.0, 1150, false, L"kein gültiges Dreieck"},
        {"a side of -0 beside a shown one", -1, -0.0, 1000, 1150, false, L"kein gültiges Dreieck"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        nvkMessageBoxes::clearRecords();
        CEcke unit;
        // A leftover message is planted so that an accepted row proves validate empties the list,
        // and a refused row proves the new message replaces the old one instead of joining it.
        unit.ruleMessages = {L"left from an earlier check"};
        unit.sideA = c.a;
        unit.sideB = c.b;
        unit.sideC = c.c;
        unit.height = c.height;
        // The apex angle by the law of cosines, taken when all three sides are positive, which
        // also keeps zero out of the divisor. For 600, 800, 1000 the numerator is 360000 + 640000
        // - 1000000 = 0, giving 90 degrees; for 700, 800, 1500 the quotient is -1, a flat triangle
        // of 180 degrees. Open, zero and NaN sides leave the angle at 0.
        unit.gamma = (c.a > 0 && c.b > 0 && c.c > 0) ? std::acos((c.a * c.a + c.b * c.b - c.c * c.c) / (2 * c.a * c.b)) : 0.0;
        EXPECT_EQ(unit.validate() == 1, c.accepted);
        EXPECT_TRUE(nvkMessageBoxes::records().empty()) << "the unit shows nothing itself";
        if (!c.message) {
            EXPECT_TRUE(unit.ruleMessages.empty());
            continue;
        }
        // The count has to be asserted before the first message is read, since indexing an empty
        // list would be undefined. A failure here ends the whole test, not just this row.
        ASSERT_EQ(unit.ruleMessages.size(), 1u) << "one message per validation";
        EXPECT_NE(unit.ruleMessages[0].find(c.message), std::wstring::npos) << narrow(unit.ruleMessages[0]);
    }
}

// The apex angle typed for a unit whose legs are still open: what the placement would solve
// the triangle from is refused above 120 degrees before anything is asked or drawn.
TEST_F(WashplanTest, ATypedApexAngleAbove120IsRefusedBeforePlacement)
{
    // Rows that name no message expect the 120 degree one. The row of exactly 120 shows that the
    // limit itself is allowed, and 1e300 is still a finite angle in radians, so it has to be
    // refused by size and not wrapped round to some smaller angle.
    const struct {
        double degrees;
        bool accepted;
        const wchar_t* message = L"nicht größer als 120°";
    } cases[] = {{60, true},
                 {120, true},
                 {120.5, false},
                 {1e300, false},
                 {0, false, L"kein gültiges Dreieck"},
                 {-0.0, false, L"kein gültiges Dreieck"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.degrees);
        CEcke unit;
        unit.formCode = 6;
        // Both legs are open and the base is given, so the angle is what the triangle would be
        // solved from; a bad one must be caught here, before there are any lengths to check.
        unit.sideA = unit.sideB = -4;
        unit.sideC = 1000;
        unit.height = 1150;
        unit.gamma = c.degrees / 180.0 * kPi;
        EXPECT_EQ(unit.validate() == 1, c.accepted);
        if (!c.accepted) {
            ASSERT_EQ(unit.ruleMessages.size(), 1u);
            EXPECT_NE(unit.ruleMessages[0].find(c.message), std::wstring::npos);
        }
    }
}

// Runs the whole path: place, validate, draw, export to DXF and read the file back with a separate
// library. With a base of 1000 and an apex of 60 degrees, each leg is 500 / sin 30° = 1000.
TEST_F(WashplanTest, FormTwoWithAnAngleAndItsFrontSolvesAnEquilateralTriangle)
{
    CEcke unit;
    unit.formCode = 6;
    unit.sideA = unit.sideB = -4;
    unit.sideC = 1000;
    unit.gamma = 60.0 / 180.0 * kPi;
    unit.height = 1150;
    // No wall at the start point: the triangle is aligned by a second point.
    answer({L"500,-1000", L"1500,-1000"});
    // The first answer is the middle of the base and the second sets its direction, here along +x.
    // Half of 1000 to either side of x = 500 puts the base ends at x = 0 and x = 1000.
    ASSERT_EQ(placeCornerUnit(unit), 1);
    EXPECT_NEAR(unit.sideA, 1000, 1e-9);
    EXPECT_NEAR(unit.sideB, 1000, 1e-9);
    EXPECT_NEAR(unit.gamma, kPi / 3, 1e-9);
    // The base side runs through the start point, its middle there.
    EXPECT_TRUE(unit.netGeometry.vertices[3].isEqualTo(AcGePoint3d(0, -1000, 0)));
    EXPECT_TRUE(unit.netGeometry.vertices[2].isEqualTo(AcGePoint3d(1000, -1000, 0)));
    // The origin is the apex. The triangle is about 866 high, so y should come out near -134; on
    // the wrong side of the base it would be near -1866.
    EXPECT_GT(unit.origin.y, -1000) << "the apex lies to the left of the direction";
    ASSERT_EQ(unit.validate(), 1);
    ASSERT_EQ(drawCornerUnit(unit), 1);

    const std::filesystem::path dxf = m_home / "corner.dxf";
    std::wstring error;
    ASSERT_TRUE(renderModelSpace(db(), ViewKind::Plan, OutputFormat::Dxf, dxf, error)) << narrow(error);
    const std::filesystem::path probe = m_home / "probe.py";
    // The stream is a temporary, so the script is flushed and closed at the end of this statement,
    // before Python is started on it. The script prints one name=value pair per line for the
    // parser below.
    std::ofstream(probe) << "import ezdxf\n"
                            "doc = ezdxf.readfile('" << dxf.string() << "')\n"
                            "print('errors=%d' % len(doc.audit().errors))\n"
                            "meshes = [e for e in doc.modelspace().query('POLYLINE') if e.is_poly_face_mesh]\n"
                            "print('meshes=%d' % len(meshes))\n"
                            "m = meshes[0]\n"
                            "print('vertices=%d' % len([v for v in m.vertices if v.is_poly_face_mesh_vertex]))\n"
                            "print('faces=%d' % len([v for v in m.vertices if v.is_face_record]))\n";
    const std::filesystem::path out = m_home / "answers.txt";
    // Error output goes into the same file as the answers, so if the script fails, its Python
    // traceback appears in the test's failure message.
    ASSERT_EQ(std::system(("/usr/bin/python3 '" + probe.string() + "' > '" + out.string() + "' 2>&1").c_str()), 0)
        << readAll(out);
    // Lines without an equals sign are skipped, so stray output does no harm. An answer that was
    // never printed reads as an empty string from the map and fails its comparison below.
    std::map<std::string, std::string> answers;
    std::istringstream lines(readAll(out));
    for (std::string line; std::getline(lines, line);)
        if (auto at = line.find('='); at != std::string::npos) answers[line.substr(0, at)] = line.substr(at + 1);
    EXPECT_EQ(answers["errors"], "0");
    EXPECT_EQ(answers["meshes"], "1");
    EXPECT_EQ(answers["vertices"], "6");
    // A closed triangular prism needs five faces, so four faces on six vertices mean a body left
    // open on one face.
    EXPECT_EQ(answers["faces"], "4");
}

// Separates the duties of the two steps: placement accepts the typed lengths and returns 1, and
// validate then finds that 500 + 500 does not reach 2000. A caller must therefore validate after
// placing and before drawing.
TEST_F(WashplanTest, SidesTypedIntoABrokenTriangleDrawNothing)
{
    CEcke unit;
    unit.formCode = 6;
    unit.sideA = unit.sideB = unit.sideC = -1;  // all three shown at the prompts
    // The code -4 goes through the same conversion to radians as a real angle, so the unit holds
    // about -0.07 here and not -4.
    unit.gamma = -4.0 / 180.0 * kPi;            // "auto"
    unit.height = 1150;
    answer({L"500,-1000", L"1500,-1000", L"500", L"500", L"2000"});
    ASSERT_EQ(placeCornerUnit(unit), 1);
    EXPECT_EQ(unit.validate(), 0) << "500, 500 and 2000 make no triangle";
    ASSERT_EQ(unit.ruleMessages.size(), 1u);
    // Nothing was drawn, so there is no body yet: placing and validating must not create one
    // themselves.
    EXPECT_TRUE(unit.entityId.isNull());
}

TEST_F(WashplanTest, FormOneTakesItsLegsFromTheRoomCorner)
{
    roomCorner();
    // The walls fix the apex angle, so two legs are enough: 1000 and 1000 give a front of 1414.2,
    // and 600 and 800 give 1000, both at a right angle. A third side would overdetermine the
    // triangle and is refused. Where a leg is -1, its length is answered after the point.
    const struct {
        const char* name;
        double a, b, c;
        std::initializer_list<const wchar_t*> answers;
        bool placed;
        double expectedC;
        const wchar_t* said = nullptr;  // the one message box; null: none
    } cases[] = {
        {"front computed", 1000, 1000, -4, {L"2000,0"}, true, std::sqrt(2.0) * 1000},
        {"left side shown as 0", -1, 800, -4, {L"2000,0", L"0"}, false, 0,
         L"Aus den Maßen ergibt sich kein gültiges Dreieck."},
        {"left side shown", -1, 800, -4, {L"2000,0", L"600"}, true, 1000},
        {"all three given: refused silently", 1000, 1000, 1414, {L"2000,0"}, false, 0},
        {"no wall at the point", 1000, 1000, -4, {L"2000,500"}, false, 0},
        {"cancelled", 1000, 1000, -4, {}, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        nvkMessageBoxes::clearRecords();
        CEcke unit;
        unit.formCode = 5;
        unit.sideA = c.a;
        unit.sideB = c.b;
        unit.sideC = c.c;
        unit.height = 1150;
        answer(c.answers);
        EXPECT_EQ(placeCornerUnit(unit), c.placed ? 1 : 0);
        // Unlike validate, which leaves its text in ruleMessages, the placement talks to the
        // planner itself, so its refusal is looked for among the message boxes.
        if (c.said) {
            ASSERT_EQ(nvkMessageBoxes::records().size(), 1u);
            EXPECT_EQ(nvkMessageBoxes::records()[0].text, c.said);
        } else {
            EXPECT_TRUE(nvkMessageBoxes::records().empty());
        }
        // A refused or cancelled placement promises nothing about the geometry, so the checks
        // below apply to placed units.
        if (!c.placed) continue;
        EXPECT_TRUE(unit.origin.isEqualTo(AcGePoint3d(0, 0, 0))) << "the corner of the room";
        EXPECT_NEAR(unit.sideC, c.expectedC, 1e-9);
        // Fixes the hand of a unit placed in a corner: seen from above, the right leg lies
        // counter-clockwise from the left one.
        EXPECT_GT(unit.dirA.crossProduct(unit.dirB).z, 0.0);
        // The join fields start at 0, so they say nothing until this call has compared the sides
        // with the drawing. The front faces into the room and has to stay at 0.
        EXPECT_EQ(unit.updateJoins(), 1);
        EXPECT_EQ(unit.joinA, 1) << "the left side lies on a wall line";
        EXPECT_EQ(unit.joinB, 1);
        EXPECT_EQ(unit.joinC, 0);
        EXPECT_EQ(unit.storeyId, L"EG") << "taken from the wall's layer";
        EXPECT_EQ(unit.plantId, L"BAD");
    }
}

// Follows one body through reading, reshaping with new legs, and a change of height, checking at
// each stage what is held by the object and what is in the drawing.
TEST_F(WashplanTest, AUnitReadsBackAndARedrawKeepsItsPlace)
{
    roomCorner();
    const AcDbObjectId body = corner({0, 0, 0}, 1000, 800);
    CInstwand* opened = openInstwand(body, 1);
    ASSERT_NE(opened, nullptr);
    CEcke* unit = asEcke(opened);
    ASSERT_NE(unit, nullptr);
    EXPECT_NEAR(unit->sideA, 1000, 1e-9);
    EXPECT_NEAR(unit->sideB, 800, 1e-9);
    EXPECT_NEAR(unit->height, 1150, 1e-9);
    EXPECT_EQ(unit->formCode, 5);
    // Group code 1005 holds an entity handle in extended data; the unit must have stored the
    // handle of its own body.
    EXPECT_EQ(unit->xdata.FindString(1005), handleTextOf(body));
    // A redraw asks no point: only the front is computed again from new legs.
    unit->sideA = 900;
    unit->sideB = 900;
    // The front read back belongs to the old legs of 1000 and 800. Left as it is, all three sides
    // would be given; marking it open has it solved again from the two new legs.
    unit->sideC = -4;
    // With no scripted answers, a prompt would act like the cancelled row in the room corner test
    // and the placement would return 0.
    answer({});
    ASSERT_EQ(placeCornerUnit(*unit), 1);
    ASSERT_EQ(drawCornerUnit(*unit), 1);
    // Reshaping must keep the entity, because a new one would have another handle and the handle
    // stored in the extended data would no longer fit.
    EXPECT_EQ(unit->entityId, body) << "the same body, reshaped";
    tNetGeometry mesh;
    ASSERT_TRUE(getPNet(body, mesh));
    EXPECT_TRUE(mesh.vertices[1].isEqualTo(AcGePoint3d(0, 0, 0)));
    EXPECT_NEAR(mesh.vertices[2].distanceTo(mesh.vertices[1]), 900, 1e-9);
    EXPECT_EQ(mesh.faces.back(), (std::array<int, 4>{4, 6, 5, 4})) << "the top: a triangle with its first corner repeated";
    // The test owns the object openInstwand returned and deletes it before reading the same body
    // into a second one.
    delete opened;

    // Changing the height: a height the rules refuse keeps the old one.
    CInstwand* again = openInstwand(body, 0);
    ASSERT_NE(again, nullptr);
    nvkMessageBoxes::clearRecords();
    // 150 lies below kMinHeight of 200. The refusal must leave the object as it was, so the next
    // line still reads 1150, and the reason goes into ruleMessages without a message box.
    EXPECT_EQ(again->setHeight(150), 0);
    EXPECT_NEAR(again->getHeight({}), 1150, 1e-9);
    ASSERT_EQ(again->ruleMessages.size(), 1u);
    EXPECT_NE(again->ruleMessages[0].find(L"mindestens 200 mm"), std::wstring::npos);
    EXPECT_TRUE(nvkMessageBoxes::records().empty());
    EXPECT_EQ(again->setHeight(2000), 1);
    EXPECT_NEAR(again->getHeight({}), 2000, 1e-9);
    // Setting draws nothing: the body follows when the caller draws the unit.
    ASSERT_TRUE(getPNet(body, mesh));
    EXPECT_NEAR(mesh.vertices[4].z - mesh.vertices[1].z, 1150, 1e-9);
    ASSERT_EQ(drawCornerUnit(*asEcke(again)), 1);
    ASSERT_TRUE(getPNet(body, mesh));
    EXPECT_NEAR(mesh.vertices[4].z - mesh.vertices[1].z, 2000, 1e-9);
    delete again;
}

// A unit the host turned or mirrored keeps its legs' directions when it is drawn again with new
// legs or a new height: a mirrored unit keeps its hand and does not fold over its right leg into
// the building's wall.
TEST_F(WashplanTest, ARedrawOfATurnedOrMirroredUnitKeepsItsLegsWhereTheyLie)
{
    const double deg = 3.14159265358979323846 / 180.0;
    // In the last row the product applies its right-hand matrix first, so the unit is mirrored and
    // then turned. Its slanted mirror plane keeps the legs off the axes, where a wrong sign could
    // go unnoticed.
    const struct {
        const char* name;
        AcGeMatrix3d by;
    } cases[] = {
        {"turned 200 degrees", AcGeMatrix3d::rotation(200 * deg, AcGeVector3d::kZAxis, AcGePoint3d(300, 0, 0))},
        {"mirrored about an upright plane", AcGeMatrix3d::mirroring(AcGePlane(AcGePoint3d(-500, 0, 0), AcGeVector3d::kXAxis))},
        {"mirrored, then turned 75 degrees",
         AcGeMatrix3d::rotation(75 * deg, AcGeVector3d::kZAxis, AcGePoint3d(0, 0, 0)) *
             AcGeMatrix3d::mirroring(AcGePlane(AcGePoint3d(4000, 0, 0), AcGeVector3d(2, 1, 0).normal()))},
    };
    for (const auto& c : cases) {
        // Three transforms, two forms and two kinds of change make twelve runs, each on a newly
        // drawn body, so no run inherits the shape left by another.
        for (int form : {5, 6})
        for (bool newHeight : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (newHeight ? ", a new height" : ", new legs") + ", form " +
                         std::to_string(form));
            const AcDbObjectId body = corner({0, 0, 0}, 1000, 800);
            {
                // The inner block closes the entity when the pointer goes out of scope. Still open
                // for writing, it could not be opened again by openInstwand below.
                AcDbObjectPointer<AcDbEntity> entity(body, AcDb::kForWrite);
                ASSERT_EQ(entity.openStatus(), Acad::eOk);
                ASSERT_EQ(entity->transformBy(c.by), Acad::eOk);
            }
            std::unique_ptr<CInstwand> opened(openInstwand(body, 0));
            CEcke* unit = opened ? asEcke(opened.get()) : nullptr;
            ASSERT_NE(unit, nullptr);
            // Sets the form on the object that was read, so the same kind of body is tried under
            // both redraw rules.
            unit->formCode = form;
            // The corner and both directions are noted after the transform and before any change,
            // because the redraw updates the unit's own fields.
            const AcGePoint3d corner = unit->origin;
            const AcGeVector3d left = unit->dirA, right = unit->dirB;
            if (newHeight) {
                ASSERT_EQ(unit->setHeight(1300), 1);
            } else {
                unit->sideA = 900;
                unit->sideB = 900;
                unit->sideC = -4;
                answer({});
                ASSERT_EQ(placeCornerUnit(*unit), 1);
            }
            ASSERT_EQ(drawCornerUnit(*unit), 1);
            tNetGeometry mesh;
            ASSERT_TRUE(getPNet(body, mesh));
            if (form == 6 && !newHeight) {
                // The second form keeps the middle of its base and the base's direction: the corner
                // stays on the side of the base it was on.
                const AcGePoint3d P3 = corner + left * 1000, P2 = corner + right * 800;
                const auto& v = mesh.vertices;
                // A base collapsed to one point yields 1e9 and fails the limit, so it cannot pass
                // by happening to lie on the old middle. The corner itself may move: legs of 900
                // and 900 put it square above the middle, which legs of 1000 and 800 did not.
                EXPECT_LT(v[2].distanceTo(v[3]) > 0 ? (v[2] + (v[3] - v[2]) / 2.0).distanceTo(P2 + (P3 - P2) / 2.0) : 1e9, 1e-6);
                // Each cross product tells by its sign on which side of the base the corner lies,
                // so a positive product means the same side before and after. Swapping the base
                // ends alone would also turn the sign.
                EXPECT_GT((P2 - P3).crossProduct(corner - P3).z * (v[2] - v[3]).crossProduct(v[1] - v[3]).z, 0.0)
                    << "the corner on the side of the base it was on";
                continue;
            }
            EXPECT_LT(mesh.vertices[1].distanceTo(corner), 1e-6);
            // Compares directions and not end points, since the new legs are 900 long while the
            // old ones were 1000 and 800.
            EXPECT_LT(((mesh.vertices[2] - mesh.vertices[1]).normal() - right).length(), 1e-9);
            EXPECT_LT(((mesh.vertices[3] - mesh.vertices[1]).normal() - left).length(), 1e-9) << "the left leg where it lay";
        }
    }
}
