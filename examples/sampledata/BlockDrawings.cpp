/*
 * Generates the sample block drawings: pipe bends read from parts-set catalogues, the shadow pipe
 * symbols, the frame parts and the pipe label. writeAllBlockDrawings drives it all: each catalogue
 * is turned into BendBlock records, and each record into a drawing made of a mesh, two end circles
 * and two connection markers. The other drawings come from constants and small tables in the code.
 * Every writer collects raw entities and hands them to saveSampleDrawing, whose status decides
 * whether the relative path lands in the written or the problems list. A bad catalogue row is
 * reported and skipped, so the remaining drawings are still made. existingBlockDrawings lists what
 * is already in a data folder, using the same relative path form.
 */
#include "BlockDrawings.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cwchar>
#include <filesystem>
#include <system_error>

#include "AcDbAnschluss.h"
#include "AcDbAttributeDefinition.h"
#include "AcDbCircle.h"
#include "AcDbLine.h"
#include "AcDbPolyFaceMesh.h"
#include "CLeaf.h"
#include "CNode.h"
#include "NvkAnschlussBauteilData.h"
#include "PrdFormat.h"
#include "SampleDrawing.h"

namespace fs = std::filesystem;

namespace sampledata {

namespace {

constexpr double kPi = 3.14159265358979323846;
// Also the stride between rings in the vertex numbering of bendMesh.
constexpr int kRingSegments = 16;        // around the tube
constexpr double kArcStepDegrees = 15.0; // along the arc

// The value of a table leaf, else of the DEFAULT leaf of the same key (empty when neither).
std::wstring catalogueValue(const CNode& table, const CNode* defaults, const std::wstring& key)
{
    // An empty value counts as missing here, so a table can leave a key blank and still get the
    // default.
    if (const CLeaf* leaf = table.FindLeaf(key); leaf && !leaf->GetStrLeafValue(1).empty())
        return leaf->GetStrLeafValue(1);
    if (defaults)
        if (const CLeaf* leaf = defaults->FindLeaf(key)) return leaf->GetStrLeafValue(1);
    return std::wstring();
}

// Accepts only text that is a number from start to end: "12.5" passes, while "", "12mm" and "inf"
// fail. On failure the value may already hold the part that was parsed, so it must not be used
// then.
bool toNumber(const std::wstring& text, double& value)
{
    if (text.empty()) return false;
    wchar_t* end = nullptr;
    value = std::wcstod(text.c_str(), &end);
    return end && *end == L'\0' && std::isfinite(value);
}

// Parses into a local, so a half-read text such as "12mm" yields the fallback and not 12.
double numberOr(const std::wstring& text, double fallback)
{
    double value = 0.0;
    return toNumber(text, value) ? value : fallback;
}

// A block name that stays inside its catalogue folder.
bool isPlainFileStem(const std::wstring& name)
{
    // The name becomes part of an output path, so the dot names and any separator or drive colon
    // are refused; they would lead to another folder.
    if (name.empty() || name == L"." || name == L"..") return false;
    return name.find_first_of(L"/\\:") == std::wstring::npos;
}

// Appends a bend when its numbers make a body; reports it otherwise.
void addBend(BendBlock bend, const std::wstring& place, std::vector<BendBlock>& out,
             std::vector<std::wstring>& problems)
{
    // The writer appends ".dwg" itself, so "B90.dwg" is cut to "B90" and does not end up with the
    // extension twice. The length check keeps a bare ".dwg" from becoming an empty name.
    if (bend.blockName.size() > 4 && bend.blockName.compare(bend.blockName.size() - 4, 4, L".dwg") == 0)
        bend.blockName.resize(bend.blockName.size() - 4);
    if (!isPlainFileStem(bend.blockName)) {
        problems.push_back(place + L": block name \"" + bend.blockName + L"\" is no file name");
        return;
    }
    // The bend radius must exceed the tube radius, or the inner side of the tube would reach past
    // the arc centre and fold over: diameter 60.3 with radius 30 is refused, as 30 is less than
    // 30.15. The straight ends may be zero but not negative.
    if (!(bend.diameter > 0.0) || !(bend.radius > bend.diameter / 2.0) || !(bend.angle > 0.0) ||
        !(bend.angle <= 180.0) || bend.straightA < 0.0 || bend.straightE < 0.0) {
        problems.push_back(place + L": diameter, radius or angle make no bend");
        return;
    }
    out.push_back(std::move(bend));
}

// Builds the tube as rings of vertices along the centre line, joined by four-sided faces. The arc
// starts at the origin heading along +Z and turns towards -Y about a centre at (0, -R, 0), so the
// whole centre line lies in the YZ plane. writeBendBlock computes its end points in the same
// frame, so both must change together.
AcDbPolyFaceMesh* bendMesh(const BendBlock& bend)
{
    const double r = bend.diameter / 2.0, R = bend.radius, theta = bend.angle * kPi / 180.0;
    // Steps of at most 15 degrees, and at least two: 90 degrees gives 6, 100 gives 7, 10 gives 2.
    // The small subtraction keeps a quotient that lands just above a whole number through rounding
    // from adding a step.
    const int steps = std::max(2, static_cast<int>(std::ceil(bend.angle / kArcStepDegrees - 1e-9)));
    // Ring centres with their radial direction in the bend plane; the axis a is world X.
    struct Ring {
        AcGePoint3d centre;
        AcGeVector3d radial;
    };
    std::vector<Ring> rings;
    const AcGePoint3d arcCentre(0.0, -R, 0.0);
    // Only a real straight end gets its own ring; with length zero it would coincide with the
    // first arc ring and produce faces without area.
    if (bend.straightA > 0.0) rings.push_back({AcGePoint3d(0.0, 0.0, -bend.straightA), AcGeVector3d(0.0, 1.0, 0.0)});
    // Both ends are included, so there is one ring more than there are steps. A right-angle bend
    // with two straight ends has 7 + 2 = 9 rings.
    for (int i = 0; i <= steps; ++i) {
        const double t = theta * i / steps;
        const AcGeVector3d radial(0.0, std::cos(t), std::sin(t));
        rings.push_back({arcCentre + radial * R, radial});
    }
    if (bend.straightE > 0.0) {
        // The direction of travel at the end of the arc: at 90 degrees it is (0, -1, 0).
        const AcGeVector3d exit(0.0, -std::sin(theta), std::cos(theta));
        const Ring& last = rings.back();
        // The new ring is built from the last one before the vector can grow; after the push the
        // reference may dangle and must not be used again.
        rings.push_back({last.centre + exit * bend.straightE, last.radial});
    }
    auto* mesh = new AcDbPolyFaceMesh();
    const AcGeVector3d axis(1.0, 0.0, 0.0);
    for (const Ring& ring : rings) {
        for (int j = 0; j < kRingSegments; ++j) {
            const double phi = 2.0 * kPi * j / kRingSegments;
            // The radial direction and the X axis are perpendicular unit vectors, both square to
            // the pipe's run, so the sum traces a circle of radius r across it.
            mesh->appendVertex(ring.centre + (ring.radial * std::cos(phi) + axis * std::sin(phi)) * r);
        }
    }
    for (std::size_t i = 0; i + 1 < rings.size(); ++i) {
        for (int j = 0; j < kRingSegments; ++j) {
            // Face corners refer to vertices by numbers that start at 1, in the order they were
            // appended. The modulo closes the ring: for the first ring and j = 15, a is 16 and b
            // is 1, and the face is 16, 1, 17, 32.
            const int a = static_cast<int>(i) * kRingSegments + j + 1;
            const int b = static_cast<int>(i) * kRingSegments + (j + 1) % kRingSegments + 1;
            // The numbers fit 16 bits easily: the largest bend, 180 degrees with both straight
            // ends, has 15 rings and 240 vertices. A much finer division would have to watch this
            // limit.
            mesh->appendFace(static_cast<Adesk::Int16>(a), static_cast<Adesk::Int16>(b),
                             static_cast<Adesk::Int16>(b + kRingSegments), static_cast<Adesk::Int16>(a + kRingSegments));
        }
    }
    return mesh;
}

// Makes the connection point for one end of the bend. The part data is fetched into a local,
// filled and set back, since changes to the local alone would not reach the entity. The number is
// set both in that data and on the entity itself.
AcDbAnschluss* marker(const BendBlock& bend, int number, const AcGePoint3d& position, const AcGeVector3d& x,
                      const AcGeVector3d& y, int type)
{
    auto* entity = new AcDbAnschluss();
    entity->setCoords(position, x, y);
    NvkAnschlussBauteilData data = entity->getBauteilData();
    data.setSwpNr(number);
    data.setDn(bend.dn);
    data.setDurchmesser(bend.diameter);
    data.setPn(bend.pnMax);
    data.setMinPn(bend.pnMin);
    data.setVerbindungsTyp(type);
    entity->setBauteilData(data);
    entity->setSwpNr(number);
    return entity;
}

}  // namespace

// Reads the bends of one catalogue file. An unreadable file or an unusable set ID yields an empty
// list; a bad row only costs that row. There is no status to return, so the caller recognises
// trouble by new entries in problems.
std::vector<BendBlock> bendBlocksOfPartsSet(const std::wstring& prdFile, std::vector<std::wstring>& problems)
{
    std::vector<BendBlock> bends;
    CNode root;
    basekit::PrdError error;
    if (!basekit::readPrdFile(prdFile, L':', root, error)) {
        problems.push_back(error.source + L", line " + std::to_wstring(error.line) + L": " + error.message);
        return bends;
    }
    const std::wstring file = fs::path(prdFile).filename().wstring();
    const CNode* defaults = root.FindChild(L"DEFAULT");
    // The ID names the output folder of the set, hence the same check as for block names. No
    // defaults are consulted for it.
    const std::wstring setId = catalogueValue(root, nullptr, L"ID");
    if (!isPlainFileStem(setId)) {
        problems.push_back(file + L": the set has no usable ID");
        return bends;
    }
    for (int t = 0; t < root.NrOfChildren(); ++t) {
        const CNode& table = *root.GetChildAt(t);
        const std::wstring kind = catalogueValue(table, nullptr, L"TABELLENART");
        const CNode* data = table.FindChild(L"DATEN");
        // Tables without data or of another kind are not bends and are passed over without a
        // report.
        if (!data || (kind != L"Boegen rawData" && kind != L"feste Boegen")) continue;
        BendBlock base;
        base.partsSetId = setId;
        base.typeA = NvkAnschlussBauteilData::getVerbindungsTypFromStrKennung(catalogueValue(table, defaults, L"VERBINDUNG_A"));
        base.typeE = NvkAnschlussBauteilData::getVerbindungsTypFromStrKennung(catalogueValue(table, defaults, L"VERBINDUNG_E"));
        // The pressure limits fall back to leaves at the root of the file, unlike the connection
        // types above, which fall back to the DEFAULT node.
        base.pnMin = numberOr(catalogueValue(table, &root, L"PN_MIN"), 0.0);
        base.pnMax = numberOr(catalogueValue(table, &root, L"PN_MAX"), 0.0);
        const std::wstring tablePlace = file + L", table " + table.GetName();
        if (kind == L"Boegen rawData") {
            for (int i = 0; i < data->NrOfLeaves(); ++i) {
                const CLeaf& leaf = *data->GetLeafAt(i);
                // Values count from 1. A row that is too short or names no block has no drawing to
                // make, so it is skipped silently, whereas a bad number further down is reported.
                if (leaf.NrOfValues() < 23 || leaf.GetStrLeafValue(2).empty()) continue;
                BendBlock bend = base;
                bend.blockName = leaf.GetStrLeafValue(2);
                const std::wstring place = tablePlace + L", row " + leaf.GetStrLeafValue(1);
                double angleKey = 0.0, maxAngle = 0.0;
                // Each of these columns must hold a number; an empty one fails the row too. The
                // chain stops at the first failure, so a row is reported once however many values
                // are bad.
                bool ok = toNumber(leaf.GetStrLeafValue(3), bend.dn) && toNumber(leaf.GetStrLeafValue(4), bend.diameter) &&
                          toNumber(leaf.GetStrLeafValue(5), bend.wall) && toNumber(leaf.GetStrLeafValue(7), angleKey) &&
                          toNumber(leaf.GetStrLeafValue(9), maxAngle) && toNumber(leaf.GetStrLeafValue(10), bend.radius) &&
                          toNumber(leaf.GetStrLeafValue(13), bend.straightA) &&
                          toNumber(leaf.GetStrLeafValue(18), bend.straightE);
                if (!ok) {
                    problems.push_back(place + L": a value is no number");
                    continue;
                }
                // A bend of variable angle is drawn at its largest angle (a right angle when open).
                bend.angle = angleKey > 0.0 ? angleKey : (maxAngle > 0.0 ? maxAngle : 90.0);
                addBend(std::move(bend), place, bends, problems);
            }
        } else {
            // In this layout each child node stands for one pipe size: its L1 leaf holds DN,
            // diameter and wall, and its L2 leaves hold the bends of that size. The record is
            // filled by copying downwards, from table to size to bend.
            for (int i = 0; i < data->NrOfChildren(); ++i) {
                const CNode& level1 = *data->GetChildAt(i);
                const CLeaf* head = level1.FindLeaf(L"L1");
                if (!head) continue;
                BendBlock byDn = base;
                if (!toNumber(head->GetStrLeafValue(1), byDn.dn) || !toNumber(head->GetStrLeafValue(2), byDn.diameter)) {
                    problems.push_back(tablePlace + L", DN " + head->GetStrLeafValue(1) + L": a value is no number");
                    continue;
                }
                // The wall is optional here: a missing or unreadable one becomes 0 and does not
                // drop the size.
                byDn.wall = numberOr(head->GetStrLeafValue(3), 0.0);
                for (int j = 0; j < level1.NrOfLeaves(); ++j) {
                    const CLeaf& leaf = *level1.GetLeafAt(j);
                    // The L1 leaf sits among the same leaves and is filtered out by its key. As
                    // above, a row without a block name is skipped without a report.
                    if (leaf.GetKey() != L"L2" || leaf.NrOfValues() < 14 || leaf.GetStrLeafValue(14).empty()) continue;
                    BendBlock bend = byDn;
                    bend.blockName = leaf.GetStrLeafValue(14);
                    const std::wstring place = tablePlace + L", row " + leaf.GetStrLeafValue(1);
                    if (!toNumber(leaf.GetStrLeafValue(2), bend.angle) || !toNumber(leaf.GetStrLeafValue(4), bend.radius)) {
                        problems.push_back(place + L": a value is no number");
                        continue;
                    }
                    // Empty straight lengths mean that the arc ends directly at the connection, so
                    // they are read as 0 and not reported.
                    bend.straightA = numberOr(leaf.GetStrLeafValue(6), 0.0);
                    bend.straightE = numberOr(leaf.GetStrLeafValue(8), 0.0);
                    addBend(std::move(bend), place, bends, problems);
                }
            }
        }
    }
    return bends;
}

// Draws one bend with its two ends. The caller passes a bend that went through addBend, so the
// radius and angle are known to make a body.
Acad::ErrorStatus writeBendBlock(const BendBlock& bend, const std::wstring& path)
{
    const double R = bend.radius, theta = bend.angle * kPi / 180.0, r = bend.diameter / 2.0;
    const double c = std::cos(theta), s = std::sin(theta);
    const AcGePoint3d inlet(0.0, 0.0, -bend.straightA);
    const AcGeVector3d exit(0.0, -s, c);
    // The end of the arc in the frame of bendMesh. For radius 57 and 90 degrees it is (0, -57,
    // 57), and a straight end of 10 moves the outlet on to (0, -67, 57).
    const AcGePoint3d arcEnd(0.0, R * (c - 1.0), R * s);
    const AcGePoint3d outlet = arcEnd + exit * bend.straightE;
    const AcGeVector3d axis(1.0, 0.0, 0.0);
    std::vector<AcDbEntity*> entities;
    entities.push_back(bendMesh(bend));
    // Both end circles face out of the pipe: -Z at the inlet, the exit direction at the outlet.
    entities.push_back(new AcDbCircle(inlet, AcGeVector3d(0.0, 0.0, -1.0), r));
    entities.push_back(new AcDbCircle(outlet, exit, r));
    // The axes are chosen so that x cross y points out of the pipe at both ends: +Y cross +X gives
    // -Z at the inlet, and at the outlet the product is the exit direction. Swapping the two axes
    // would turn a connection inwards.
    entities.push_back(marker(bend, 1, inlet, AcGeVector3d(0.0, 1.0, 0.0), axis, bend.typeA));
    entities.push_back(marker(bend, 2, outlet, AcGeVector3d(0.0, -c, -s), axis, bend.typeE));
    return saveSampleDrawing(entities, path);
}

// Draws the end symbol of a pipe as a circle of diameter 1 about the origin, with a cross when
// hidden and hatching otherwise.
Acad::ErrorStatus writeShadowPipeBlock(bool hidden, const std::wstring& path)
{
    const AcGeVector3d normal(0.0, 0.0, 1.0);
    std::vector<AcDbEntity*> entities;
    entities.push_back(new AcDbCircle(AcGePoint3d(0.0, 0.0, 0.0), normal, 0.5));
    if (hidden) {
        // A cross: the pipe goes on behind what hides its end.
        const double d = 0.5 / std::sqrt(2.0);
        // Each coordinate is 0.5 / sqrt(2), about 0.354, which puts the line ends exactly on the
        // circle.
        entities.push_back(new AcDbLine(AcGePoint3d(-d, -d, 0.0), AcGePoint3d(d, d, 0.0)));
        entities.push_back(new AcDbLine(AcGePoint3d(-d, d, 0.0), AcGePoint3d(d, -d, 0.0)));
    } else {
        // Section hatching at 45 degrees, chords of the circle 0.2 apart.
        for (int i = -2; i <= 2; ++i) {
            const double offset = 0.2 * i;  // distance of the chord from the centre
            // Half the chord length by Pythagoras with radius 0.5: offset 0.4 gives sqrt(0.25 -
            // 0.16) = 0.3. A sixth step outwards, at 0.6, would lie outside the circle and make
            // the root negative, so the loop stops at 2.
            const double half = std::sqrt(0.25 - offset * offset);
            const AcGeVector3d along(std::sqrt(0.5), std::sqrt(0.5), 0.0), across(-std::sqrt(0.5), std::sqrt(0.5), 0.0);
            const AcGePoint3d mid = AcGePoint3d(0.0, 0.0, 0.0) + across * offset;
            entities.push_back(new AcDbLine(mid - along * half, mid + along * half));
        }
    }
    return saveSampleDrawing(entities, path);
}

namespace {

// The frame parts of the bathroom module, each a box in its block frame (mm). A profile is one
// millimetre long along X (its references are scaled by their length), 40 x 40 about the rail
// axis 20 above the insertion edge; a parallel connector spans the drawn rail distance 133
// along Z about its insertion point (its references are scaled by distance / 133).
struct FrameElement {
    const wchar_t* name;
    double lo[3];
    double hi[3];
};

// Both the list of files and the writer read this table, so a new row gets its drawing without
// further changes. A variant with "_" also needs its name in hasSimpleVariant.
const FrameElement kFrameElements[] = {
    {L"Profil", {0, -20, 0}, {1, 20, 40}},
    {L"Verbinder", {-40, -20, 0}, {0, 20, 40}},
    {L"Verbinder45", {-40, -20, 0}, {0, 20, 40}},
    {L"Verbinder2", {0, -20, -5}, {61, 20, 0}},
    {L"GelenkSchraube", {-5, -25, -5}, {5, 25, 5}},
    {L"Klammer", {-20, -25, 0}, {20, 25, 10}},
    {L"Winkel", {0, -20, 0}, {60, 20, 5}},
    {L"Winkel2", {0, -20, 0}, {60, 5, 60}},
    {L"Doppelverbinder", {-20, -10, -66.5}, {20, 10, 66.5}},
};

// The element drawings the simple-drawing setting swaps for ones named with a leading "_".
bool hasSimpleVariant(const std::wstring& name)
{
    return name == L"Profil" || name == L"Verbinder" || name == L"Verbinder45" || name == L"Verbinder2" ||
           name == L"GelenkSchraube";
}

// Pairs each relative output path with its table row. The pointers stay valid because the table is
// static. Nine elements, five of them with a simple variant, make 14 files.
std::vector<std::pair<std::wstring, const FrameElement*>> frameElementFiles()
{
    std::vector<std::pair<std::wstring, const FrameElement*>> files;
    for (const FrameElement& element : kFrameElements) {
        files.emplace_back(std::wstring(L"Washplan18/blocks/") + element.name + L".dwg", &element);
        if (hasSimpleVariant(element.name))
            files.emplace_back(std::wstring(L"Washplan18/blocks/_") + element.name + L".dwg", &element);
    }
    return files;
}

}  // namespace

// The name may carry the leading "_"; the simple variant gets the same box as the full one. A name
// that matches no row returns eKeyNotFound and writes nothing.
Acad::ErrorStatus writeFrameElementBlock(const std::wstring& name, const std::wstring& path)
{
    for (const FrameElement& element : kFrameElements) {
        if (name != element.name && name != std::wstring(L"_") + element.name) continue;
        std::vector<AcDbEntity*> entities;
        entities.push_back(sampleBox(AcGePoint3d(element.lo[0], element.lo[1], element.lo[2]),
                                     AcGePoint3d(element.hi[0], element.hi[1], element.hi[2])));
        return saveSampleDrawing(entities, path);
    }
    return Acad::eKeyNotFound;
}

namespace {

// The pipe module's label blocks, by label name.
const wchar_t* const kPipeLabelNames[] = {L"POS"};

// The attribute has no default text, and its tag serves as the prompt as well.
AcDbAttributeDefinition* labelTag(const AcGePoint3d& at, const wchar_t* tag, double height)
{
    auto* definition = new AcDbAttributeDefinition(at, L"", tag, tag);
    definition->setHeight(height);
    return definition;
}

}  // namespace

Acad::ErrorStatus writePipeLabelBlock(const std::wstring& name, const std::wstring& path)
{
    // A further label needs its own drawing code here as well as an entry in kPipeLabelNames; the
    // entry alone would be reported as not written.
    if (name != L"POS") return Acad::eKeyNotFound;
    // A strip 900 wide and 200 high about the origin (the labels place a block by its middle):
    // more than four times as wide as high, so automatic labels lie beside their part. The item
    // number is 90 high: 1.8 mm on a plan printed at 1:50.
    constexpr double kHalfWidth = 450.0, kHalfHeight = 100.0, kNumberCell = 220.0;
    std::vector<AcDbEntity*> entities;
    const AcGePoint3d corners[4] = {
        {-kHalfWidth, -kHalfHeight, 0}, {kHalfWidth, -kHalfHeight, 0}, {kHalfWidth, kHalfHeight, 0}, {-kHalfWidth, kHalfHeight, 0}};
    // The modulo joins the last corner back to the first and closes the frame.
    for (int i = 0; i < 4; ++i) entities.push_back(new AcDbLine(corners[i], corners[(i + 1) % 4]));
    // At x = -450 + 220 = -230: the item number stands to the left of this line, the short text to
    // the right.
    const double divider = -kHalfWidth + kNumberCell;
    entities.push_back(new AcDbLine(AcGePoint3d(divider, -kHalfHeight, 0), AcGePoint3d(divider, kHalfHeight, 0)));
    // Starting half its height below the axis centres the text vertically: 90 high from -45, and
    // the short text 40 high from -20.
    entities.push_back(labelTag(AcGePoint3d(-kHalfWidth + 30, -45, 0), L"POSNR", 90.0));
    entities.push_back(labelTag(AcGePoint3d(divider + 25, -20, 0), L"KURZTEXT", 40.0));
    return saveSampleDrawing(entities, path);
}

// Writes all drawings below outDir and keeps going after a failure, so one run reports everything
// that is wrong. The result is true only if nothing was reported; a parts-set folder that cannot
// be listed ends the run before anything is written.
bool writeAllBlockDrawings(const std::wstring& dataDir, const std::wstring& outDir,
                           std::vector<std::wstring>& written, std::vector<std::wstring>& problems)
{
    bool ok = true;
    std::vector<fs::path> sets;
    std::error_code ec;
    // If the folder cannot be opened, the iterator is empty and the loop does nothing; the error
    // shows only in ec, which is why it is tested afterwards.
    for (const auto& entry : fs::directory_iterator(fs::path(dataDir) / "partssets", ec))
        if (entry.is_regular_file() && entry.path().extension() == ".prd") sets.push_back(entry.path());
    if (ec) {
        problems.push_back(L"the parts-set folder of " + dataDir + L" cannot be listed");
        return false;
    }
    // Directory order is unspecified; sorting makes the order of the written and problem lists
    // repeatable.
    std::sort(sets.begin(), sets.end());
    auto write = [&](const std::wstring& relative, Acad::ErrorStatus es) {
        if (es == Acad::eOk) {
            written.push_back(relative);
        } else {
            // The status name is widened character by character, which is enough for plain ASCII
            // names.
            problems.push_back(relative + L": not written (" + std::wstring(Acad::errorStatusName(es),
                               Acad::errorStatusName(es) + std::strlen(Acad::errorStatusName(es))) + L")");
            ok = false;
        }
    };
    for (const fs::path& set : sets) {
        const std::size_t before = problems.size();
        std::vector<BendBlock> bends = bendBlocksOfPartsSet(set.wstring(), problems);
        // Growth of the problem list is the only sign that a set was read incompletely. Its good
        // bends are still written below.
        if (problems.size() != before) ok = false;
        for (const BendBlock& bend : bends) {
            const std::wstring relative = L"partssets/" + bend.partsSetId + L"/" + bend.blockName + L".dwg";
            write(relative, writeBendBlock(bend, (fs::path(outDir) / relative).wstring()));
        }
    }
    for (bool hidden : {false, true}) {
        const std::wstring relative = hidden ? L"Tubecore/sldshadowPipeHidden.dwg" : L"Tubecore/sldshadowPipe.dwg";
        write(relative, writeShadowPipeBlock(hidden, (fs::path(outDir) / relative).wstring()));
    }
    // The file stem keeps the leading "_", so "_Profil" reaches the writer, which accepts both
    // forms.
    for (const auto& [relative, element] : frameElementFiles())
        write(relative, writeFrameElementBlock(fs::path(relative).stem().wstring(), (fs::path(outDir) / relative).wstring()));
    for (const wchar_t* name : kPipeLabelNames) {
        const std::wstring relative = std::wstring(L"Tubeplan18/Labels/") + name + L".dwg";
        write(relative, writePipeLabelBlock(name, (fs::path(outDir) / relative).wstring()));
    }
    return ok;
}

// Looks only into the folders that writeAllBlockDrawings fills and returns paths relative to the
// data folder with forward slashes, so the two lists can be compared directly. A folder that is
// missing adds nothing and is no error.
std::vector<std::wstring> existingBlockDrawings(const std::wstring& dataDir)
{
    std::vector<std::wstring> found;
    std::error_code ec;
    const fs::path root(dataDir);
    for (const auto& set : fs::directory_iterator(root / "partssets", ec)) {
        if (!set.is_directory()) continue;
        // A separate error code, so that a set folder that cannot be read does not disturb the
        // outer listing.
        std::error_code inner;
        for (const auto& file : fs::directory_iterator(set.path(), inner))
            if (file.is_regular_file() && file.path().extension() == ".dwg")
                found.push_back(L"partssets/" + set.path().filename().wstring() + L"/" + file.path().filename().wstring());
    }
    for (const wchar_t* name : {L"sldshadowPipe.dwg", L"sldshadowPipeHidden.dwg"})
        if (fs::exists(root / "Tubecore" / name)) found.push_back(std::wstring(L"Tubecore/") + name);
    for (const auto& file : fs::directory_iterator(root / "Washplan18" / "blocks", ec))
        if (file.is_regular_file() && file.path().extension() == ".dwg")
            found.push_back(L"Washplan18/blocks/" + file.path().filename().wstring());
    for (const auto& file : fs::directory_iterator(root / "Tubeplan18" / "Labels", ec))
        if (file.is_regular_file() && file.path().extension() == ".dwg")
            found.push_back(L"Tubeplan18/Labels/" + file.path().filename().wstring());
    // Sorted over all folders together, since the order of directory entries is unspecified.
    std::sort(found.begin(), found.end());
    return found;
}

}  // namespace sampledata
