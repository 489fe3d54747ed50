// The drawings of the sample catalogues' products (see SmallCommandsData.h).
#include <algorithm>
#include <cmath>
#include <map>

#include "AcDbAnschluss.h"
#include "AcDbPolyFaceMesh.h"
#include "CLeaf.h"
#include "CNode.h"
#include "NvkAnschlussBauteilData.h"
#include "PrdFormat.h"
#include "SampleDrawing.h"
#include "SmallCommandsData.h"

namespace smallcommands {
namespace {


// One row of kSizes. productBody and writeAddOnDrawings both derive their shapes from it, so a
// changed flange or globe value moves a valve and its add-on parts together.
struct Sizes {
    double pipe;    // outer diameter of the pipe (EN 10220)
    double flange;  // flange outer diameter (EN 1092-1 PN16)
    double globe;   // face-to-face length of globe valves and strainers (EN 558 series 1)
};
// Keyed by DN, the table also decides which sizes get a drawing at all: a DN without a row, such
// as 125, is passed over without a problem entry, for products and add-on parts alike.
const std::map<int, Sizes> kSizes = {
    {15, {21.3, 95, 130}},   {20, {26.9, 105, 150}},  {25, {33.7, 115, 160}},
    {32, {42.4, 140, 180}},  {40, {48.3, 150, 200}},  {50, {60.3, 165, 230}},
    {65, {76.1, 185, 290}},  {80, {88.9, 200, 310}},  {100, {114.3, 220, 350}},
};

// Marker 1 at x = 0 facing -X, marker 2 at x = length facing +X.
AcDbAnschluss* port(int number, double x, double dn, double diameter, double pnMin, double pn, int type)
{
    auto* entity = new AcDbAnschluss();
    const AcGeVector3d n = number == 1 ? AcGeVector3d(-1, 0, 0) : AcGeVector3d(1, 0, 0);
    const AcGeVector3d xAxis(0, 0, 1);
    // The cross product is (0, 1, 0) for marker 1 and (0, -1, 0) for marker 2. Z crossed with that
    // vector gives n again, so the two axes span a frame whose third axis points out of the
    // product.
    entity->setCoords(AcGePoint3d(x, 0, 0), xAxis, n.crossProduct(xAxis));
    NvkAnschlussBauteilData data = entity->getBauteilData();
    data.setSwpNr(number);
    data.setDn(dn);
    data.setDurchmesser(diameter);
    data.setPn(pn);
    data.setMinPn(pnMin);
    data.setVerbindungsTyp(type);
    entity->setBauteilData(data);
    // The number is set on the entity as well as in its data; the two have to agree.
    entity->setSwpNr(number);
    return entity;
}

// Filled by writeProductDrawings from the values 0, 3, 5, 6 and 7 of an index leaf, counted from
// 0. The initialiser there relies on the order of these members.
struct Product {
    std::wstring type, id;
    double pnMin = 0, pn = 0, dn = 0;
};

// The body of a product between x = 0 and x = length along the pipe axis (X), Z up.
std::vector<AcDbEntity*> productBody(const Product& p, const Sizes& s, double& length, int& connection)
{
    const double D = s.flange, r = D / 2.0, d = s.pipe / 2.0;
    // Flange thickness, a tenth of the diameter but at least 14: D = 165 (DN 50) gives 16.5, while
    // D = 115 (DN 25) would give 11.5 and gets 14.
    const double flange = std::max(14.0, 0.1 * D);
    std::vector<AcDbEntity*> body;
    // Puts a disc at each end and leaves the stretch from flange to l - flange to the caller, so
    // length has to be final before the call.
    auto flanged = [&](double l) {
        body.push_back(sampleTube({0, 0, 0}, {flange, 0, 0}, r));
        body.push_back(sampleTube({l - flange, 0, 0}, {l, 0, 0}, r));
    };
    const AcGePoint3d mid(0, 0, 0);
    // Both reference parameters are results. Each branch has to set length, because the caller
    // places marker 2 there; connection goes to both markers and keeps this value unless a branch
    // changes it.
    connection = 0;  // flange
    if (p.type == L"Absperrklappe") {
        // DN 40 gives 33, DN 50 gives 43 and DN 100 gives 68. writeAddOnDrawings repeats this
        // formula and the stem height below, so a change here has to be made there too or the
        // actuator no longer sits on the valve.
        length = p.dn <= 40 ? 33.0 : 0.5 * p.dn + 18.0;  // wafer: a disc between the pipe's flanges
        body.push_back(sampleTube({0, 0, 0}, {length, 0, 0}, r * 0.8));
        body.push_back(sampleTube({length / 2, 0, r * 0.8}, {length / 2, 0, r * 0.8 + 0.9 * D}, 0.06 * D + 4));
        body.push_back(sampleBox({length / 2 - 10, -0.6 * D, r * 0.8 + 0.9 * D}, {length / 2 + 10, 0.1 * D, r * 0.8 + 0.9 * D + 12}));
    } else if (p.type == L"Absperrventil F1" || p.type == L"Schmutzfänger") {
        length = s.globe;
        flanged(length);
        body.push_back(sampleTube({flange, 0, 0}, {length - flange, 0, 0}, 0.6 * r));
        if (p.type == L"Absperrventil F1") {
            body.push_back(sampleTube({length / 2, 0, 0.6 * r}, {length / 2, 0, 0.6 * r + 1.1 * D}, 0.05 * D + 4));
            // The handwheel, a flat disc of thickness 14 that starts exactly where the stem ends.
            body.push_back(sampleTube({length / 2, 0, 0.6 * r + 1.1 * D}, {length / 2, 0, 0.6 * r + 1.1 * D + 14}, 0.45 * D));
        } else {
            // The sieve leg slants down against the flow.
            body.push_back(sampleTube({length / 2, 0, 0}, {length / 2 + 0.5 * D, 0, -0.9 * D}, 0.3 * r + 4));
        }
    } else if (p.type == L"Absperrkugelhahn") {
        // The threaded body has no flanges, so its length comes from the pipe diameter alone: DN
        // 15 gives 2.2 * 21.3 + 40 = 86.86.
        length = 2.2 * s.pipe + 40.0;
        connection = 2;  // female thread
        body.push_back(sampleTube({0, 0, 0}, {length, 0, 0}, 0.75 * s.pipe));
        body.push_back(sampleTube({length / 2, 0, 0}, {length / 2, 0, 1.1 * s.pipe}, 0.75 * s.pipe));
        // The lever starts just before the middle and reaches 3.5 pipe diameters past it, beyond
        // the end of the body: for DN 15 to x = 117.98 at a length of 86.86. The markers therefore
        // do not follow from the drawing's extents.
        body.push_back(sampleBox({length / 2 - 8, -8, 1.1 * s.pipe}, {length / 2 + 3.5 * s.pipe, 8, 1.1 * s.pipe + 8}));
    } else if (p.type == L"Pumpe" || p.type == L"Doppelpumpe") {
        length = 2.0 * D + 60.0;
        flanged(length);
        body.push_back(sampleTube({flange, 0, 0}, {length - flange, 0, 0}, d + 6));
        const int motors = p.type == L"Doppelpumpe" ? 2 : 1;
        for (int m = 0; m < motors; ++m) {
            // A twin pump's housings are D wide with centres 1.1 * D apart, which leaves a gap of
            // 0.1 * D: for D = 165 the centres lie at y = -90.75 and 90.75 and the gap is 16.5.
            // The pipe along y = 0 is wider than that and touches both.
            const double y = motors == 1 ? 0.0 : (m == 0 ? -0.55 * D : 0.55 * D);
            body.push_back(sampleBox({length / 2 - 0.5 * D, y - 0.5 * D, -0.3 * D}, {length / 2 + 0.5 * D, y + 0.5 * D, 0.5 * D}));
            body.push_back(sampleTube({length / 2, y, 0.5 * D}, {length / 2, y, 1.5 * D}, 0.4 * D));
        }
    } else if (p.type == L"Wärmezähler") {
        length = 1.5 * D + 120.0;
        flanged(length);
        body.push_back(sampleTube({flange, 0, 0}, {length - flange, 0, 0}, d + 4));
        // The counter box rests on top of the measuring pipe, whose radius is d + 4; the two
        // values belong together.
        body.push_back(sampleBox({length / 2 - 60, -40, d + 4}, {length / 2 + 60, 40, d + 60}));
    } else {
        // Any other type, a misspelt one included, still gets a drawing: a plain box between
        // flanges with the globe valve length.
        length = s.globe;
        flanged(length);
        body.push_back(sampleBox({flange, -0.6 * r, -0.6 * r}, {length - flange, 0.6 * r, 0.6 * r}));
    }
    (void)mid;
    return body;
}

// The drawings of a catalogue's add-on parts (the index's "Anbauteile" node), each drawn in
// the coordinates of the valve it belongs to, which its article names: "EA-AK-DN<dn>" the
// electric actuator on the stem of the butterfly valve, "ES-AK-DN<dn>" the limit switch box on
// that actuator, "EH-SF-DN<dn>" the drain cock at the end of the strainer's sieve leg.
bool writeAddOnDrawings(CNode& index, const std::wstring& folder, const std::wstring& outDir,
                        std::vector<std::wstring>& written, std::vector<std::wstring>& problems)
{
    CNode* parts = index.FindChild(L"Anbauteile");
    bool ok = true;
    // An index without the node leaves parts null; the loop then does not run and the result stays
    // true.
    for (int i = 0; parts && i < parts->NrOfLeaves(); ++i) {
        std::wstring article, value;
        if (!parts->GetLeafAt(i)->GetFirstValue(article)) continue;
        // The last "-DN" counts, and at + 3 is the first digit behind it: "EA-AK-DN50" has it at
        // 5, so the number is read from 8 and gives 50. Text without digits gives 0, which has no
        // row in kSizes, and the article is skipped.
        const std::size_t at = article.rfind(L"-DN");
        const auto sizes = at == std::wstring::npos ? kSizes.end()
                                                    : kSizes.find(static_cast<int>(std::wcstol(article.c_str() + at + 3, nullptr, 10)));
        if (sizes == kSizes.end()) continue;
        const double dn = sizes->first, D = sizes->second.flange, r = D / 2.0;
        std::vector<AcDbEntity*> entities;
        // rfind with position 0 can match only at the start, so this tests for a prefix.
        if (article.rfind(L"EA-AK-", 0) == 0 || article.rfind(L"ES-AK-", 0) == 0) {
            const double length = dn <= 40 ? 33.0 : 0.5 * dn + 18.0;
            // Upper face of the lever box as productBody draws it: for DN 50 it is 66 + 148.5 + 12
            // = 226.5.
            const double top = r * 0.8 + 0.9 * D + 12;  // the lever box on the valve's stem
            const double x = length / 2;
            if (article.rfind(L"EA-AK-", 0) == 0) {
                entities.push_back(sampleBox({x - 0.3 * D, -0.25 * D, top}, {x + 0.3 * D, 0.25 * D, top + 0.5 * D}));
                entities.push_back(sampleTube({x, 0.25 * D, top + 0.25 * D}, {x, 0.55 * D, top + 0.25 * D}, 0.12 * D));
            } else {
                // Starts at top + 0.5 * D, the upper face of the actuator box above. The actuator
                // itself is not in this drawing, so the two heights have to change together.
                entities.push_back(sampleBox({x - 0.12 * D, -0.12 * D, top + 0.5 * D}, {x + 0.12 * D, 0.12 * D, top + 0.65 * D}));
            }
        } else if (article.rfind(L"EH-SF-", 0) == 0) {
            const double length = sizes->second.globe;
            // Has to equal the end point of the sieve leg in productBody. For DN 50 that is
            // (197.5, 0, -148.5), and the cock continues 45 along the leg to about (219.4, 0,
            // -187.8).
            const AcGePoint3d legEnd(length / 2 + 0.5 * D, 0, -0.9 * D);
            const AcGeVector3d along = (legEnd - AcGePoint3d(length / 2, 0, 0)).normal();
            const AcGePoint3d tip = legEnd + along * 45.0;
            entities.push_back(sampleTube(legEnd, tip, 16.0));
            entities.push_back(sampleBox({tip.x - 4, -4, tip.z - 4}, {tip.x + 4, 60, tip.z + 4}));
        } else {
            continue;
        }
        const std::wstring relative = folder + article + L".dwg";
        if (saveSampleDrawing(entities, outDir + L"/" + relative) == Acad::eOk) {
            written.push_back(relative);
        } else {
            problems.push_back(relative + L": could not be written");
            ok = false;
        }
    }
    return ok;
}

}  // namespace

// Reads each catalogue's index below dataDir and writes the drawings beside the same relative path
// below outDir. An unreadable index or a failed drawing is noted in problems and turns the result
// false, but the remaining work still runs.
bool writeProductDrawings(const std::wstring& dataDir, const std::wstring& outDir, std::vector<std::wstring>& written,
                          std::vector<std::wstring>& problems)
{
    bool ok = true;
    for (const wchar_t* catalogue : {L"ARM_NORD", L"PUMPEN_SUED"}) {
        const std::wstring folder = std::wstring(L"catalogues/") + catalogue + L"/";
        CNode index;
        basekit::PrdError error;
        if (!basekit::readPrdFile(dataDir + L"/" + folder + catalogue + L".aif", L':', index, error)) {
            problems.push_back(folder + catalogue + L".aif: " + error.text());
            ok = false;
            continue;
        }
        for (int i = 0; i < index.NrOfLeaves(); ++i) {
            CLeaf* leaf = index.GetLeafAt(i);
            std::vector<std::wstring> values;
            std::wstring value;
            // Reading goes value by value from the first, so the values are gathered here before
            // they are picked by position.
            for (bool more = leaf->GetFirstValue(value); more; more = leaf->GetNextValue(value)) values.push_back(value);
            // Value 7 is the last one needed; shorter leaves are skipped without a problem entry.
            if (values.size() < 8) continue;
            Product p{values[0], values[3], std::wcstod(values[5].c_str(), nullptr), std::wcstod(values[6].c_str(), nullptr),
                      std::wcstod(values[7].c_str(), nullptr)};
            // Fittings for every size and pipe elements have no drawing of their own.
            const auto sizes = kSizes.find(static_cast<int>(p.dn));
            if (sizes == kSizes.end() || p.id.empty()) continue;
            double length = 0.0;
            int connection = 0;
            std::vector<AcDbEntity*> entities = productBody(p, sizes->second, length, connection);
            // The markers come after productBody because it determines length and connection. Both
            // get the pipe's outer diameter, not the flange's.
            entities.push_back(port(1, 0.0, p.dn, sizes->second.pipe, p.pnMin, p.pn, connection));
            entities.push_back(port(2, length, p.dn, sizes->second.pipe, p.pnMin, p.pn, connection));
            const std::wstring relative = folder + p.id + L".dwg";
            if (saveSampleDrawing(entities, outDir + L"/" + relative) == Acad::eOk) {
                written.push_back(relative);
            } else {
                problems.push_back(relative + L": could not be written");
                ok = false;
            }
        }
        // The call stands left of && so that the add-on parts are still written when an earlier
        // drawing has failed.
        ok = writeAddOnDrawings(index, folder, outDir, written, problems) && ok;
    }
    return ok;
}

}  // namespace smallcommands
