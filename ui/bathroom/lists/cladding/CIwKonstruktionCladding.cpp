// The cladding pieces of a wall's faces, taken from its frame construction: a pre-wall's
// front (split at its openings), reveals, pieces above and below openings, back and niche
// backs of a partition wall, free end faces and shelf; a corner unit's free sides and shelf.
#include "CIwKonstruktionCladding.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "AcGeLine3d.h"
#include "CEcke.h"
#include "CEwKonstruktion.h"
#include "CIwKonsProfil.h"
#include "CMinPlattenVerschnitt.h"
#include "CString.h"
#include "CVorwand.h"
#include "CVwKonstruktion.h"
#include "GeometryConstants.h"
#include "VwKonsHelpers.h"
#include "WashplanModule.h"
#include "WashplanSettings.h"
#include "sformat.h"
#include "tFlaechenStueck.h"
#include "tPlatte.h"

namespace {

// Truncated to whole millimetres. A size worked out from a unit or wall the host moved, turned
// or mirrored comes out a last digit short of the size it was drawn with: a nanometre short of a
// whole millimetre is that millimetre.
int whole(double millimetres)
{
    return static_cast<int>(millimetres + std::copysign(1e-6, millimetres));
}

// The front's outline: the front parts take it. Reveals, niche backs and the pieces below and
// above openings are rectangles of their own size: with the front's slope values their areas
// (and the boards, screws and filler counted from them) would follow the front's outline.
struct FrontShape {
    int kind = 0;
    int e1 = 0, e2 = 0, k = 0, f = 0;

    tFlaechenStueck piece(int width, int height) const { return tFlaechenStueck(kind, width, height, e1, e2, k, f); }
};

tFlaechenStueck rectangle(int width, int height);

// The part of an outline between x = a and x = b, lowered by `below`: it takes the outline's
// heights at its own ends (and a ridge or flat stretch that lies between them), so that the
// parts of a sloped front add up to the front.
tFlaechenStueck partOfOutline(const tFlaechenStueck& outline, int a, int b, int below = 0)
{
    const int w = b - a;
    auto at = [&](double x) { return static_cast<int>(outline.heightAtX(x)) - below; };
    const int ha = at(a), hb = at(b), top = outline.height - below;
    if (outline.kind == tFlaechenStueck::kRectangle) return rectangle(w, top);
    if (outline.kind == tFlaechenStueck::kGable && a < outline.k && outline.k < b)
        return tFlaechenStueck(tFlaechenStueck::kGable, w, top, ha, hb, outline.k - a);
    if (outline.kind == tFlaechenStueck::kFlatGable && a < outline.width - outline.f && b > outline.k) {
        const int k = std::clamp(outline.k - a, 0, w), f = std::clamp(b - (outline.width - outline.f), 0, w);
        return tFlaechenStueck(tFlaechenStueck::kFlatGable, w, top, ha, hb, k, f);
    }
    // Within one straight stretch of the outline.
    if (ha == hb) return rectangle(w, ha);
    if (hb > ha) return tFlaechenStueck(tFlaechenStueck::kSlopeRising, w, hb, ha);
    return tFlaechenStueck(tFlaechenStueck::kSlopeFalling, w, ha, hb);
}

tFlaechenStueck rectangle(int width, int height)
{
    return tFlaechenStueck(tFlaechenStueck::kRectangle, width, height);
}

class PieceSink {
public:
    PieceSink(std::vector<tFlaechenStueck>& pieces, std::vector<CString>& names) : m_pieces(pieces), m_names(names) {}
    void add(const tFlaechenStueck& piece, const std::wstring& name)
    {
        m_pieces.push_back(piece);
        m_names.push_back(name.c_str());
    }

private:
    std::vector<tFlaechenStueck>& m_pieces;
    std::vector<CString>& m_names;
};

struct Opening {
    double start, end, top, sill, nicheDepth;
};

// The cladding of one pre-wall, taken from its construction. Front coordinates run from the
// front's start edge (after an end cladding of the start).
class PrewallCladding {
public:
    PrewallCladding(const CVwKonstruktion& construction, PieceSink& sink);
    void run();

private:
    void takeFrontShape();
    void takeOpenings();
    void takeVerticals();
    void addFrontParts();
    void addOpeningReveals(const Opening& opening);
    void addPiecesAroundOpenings();
    void addPartitionBack();
    void addEndFaces();
    void addShelf();
    std::wstring named(const wchar_t* format) const { return sformat(washplanText(format).c_str(), m_name.c_str()); }
    double frontX(const CIwKonsProfil* profile) const { return profile->getStartPointOffset20().x - m_origin; }
    bool isEndVertical(const CIwKonsProfil* profile) const
    {
        return profile == m_construction.frontStartVertical || profile == m_construction.frontEndVertical;
    }

    const CVwKonstruktion& m_construction;
    const CVorwand& m_wall;
    PieceSink& m_sink;
    const double m_thickness;   // the cladding's
    const double m_startCladding, m_endCladding;  // the end claddings of open ends
    const std::wstring m_name;
    const std::wstring m_frontName;
    const double m_origin;
    FrontShape m_shape;
    int m_frontWidth = 0, m_frontHeight = 0;
    std::vector<Opening> m_openings;
    std::vector<const CIwKonsProfil*> m_verticals;  // in ascending x, each once
    std::vector<tFlaechenStueck> m_frontParts;
    std::vector<const CIwKonsProfil*> m_openingProfiles;
};

PrewallCladding::PrewallCladding(const CVwKonstruktion& construction, PieceSink& sink)
    : m_construction(construction),
      m_wall(*construction.vorwand),
      m_sink(sink),
      m_thickness(getIwVerkleidungsdicke()),
      m_startCladding(construction.isStartOpen() ? m_thickness : 0.0),
      m_endCladding(construction.isEndOpen() ? m_thickness : 0.0),
      m_name(m_wall.getDisplayName()),
      m_frontName(m_name + L": " + washplanText(L"Frontfläche")),
      m_origin(construction.frontStartBase.x + m_startCladding)
{
}

void PrewallCladding::run()
{
    takeFrontShape();
    takeOpenings();
    takeVerticals();
    addFrontParts();
    addPiecesAroundOpenings();
    if (vwkons::isPartition(m_wall)) addPartitionBack();
    addEndFaces();
    addShelf();
}

// Step 1: the front's outline kind and values by the wall's form.
void PrewallCladding::takeFrontShape()
{
    const CVwKonstruktion& construction = m_construction;
    const double startHeight = m_wall.height[0], endHeight = m_wall.height[1];
    const double ridgeHeight = m_wall.height[2], secondRidgeHeight = m_wall.height[3];
    m_frontWidth = whole(construction.frontStartBase.distanceTo(construction.frontEndBase)) -
                   whole(m_startCladding + m_endCladding);
    switch (m_wall.formCode) {
    case 0:
        if (std::fabs(startHeight - endHeight) <= kTol) {
            m_frontHeight = whole(vwkons::topFlag(m_wall, 1) ? startHeight : startHeight - m_thickness);
        } else if (endHeight > startHeight) {
            m_shape.kind = 1;
            m_frontHeight = whole(endHeight);
            m_shape.e1 = whole(startHeight);
        } else {
            m_shape.kind = 4;
            m_frontHeight = whole(startHeight);
            m_shape.e1 = whole(endHeight);
        }
        break;
    case 1:
        m_shape.kind = 2;
        m_frontHeight = whole(ridgeHeight);
        m_shape.e1 = whole(startHeight);
        m_shape.e2 = whole(endHeight);
        m_shape.k = whole(construction.frontBreak1.x - construction.frontStartBase.x - m_startCladding);
        break;
    case 2:
        m_shape.kind = 3;
        m_frontHeight = whole(std::max(ridgeHeight, secondRidgeHeight));
        m_shape.e1 = whole(startHeight);
        m_shape.e2 = whole(endHeight);
        m_shape.k = whole(construction.frontBreak1.x - construction.frontStartBase.x - m_startCladding);
        m_shape.f = whole(construction.frontEndTop.x - construction.frontBreak2.x - m_endCladding);
        break;
    default: break;  // no front cladding
    }
}

// The openings in front coordinates; one open to the top reaches the start height.
void PrewallCladding::takeOpenings()
{
    for (const CIwBlocker& blocker : m_construction.openingBlocks) {
        const double top = blocker.zTop == DBL_MAX ? m_wall.height[0] : blocker.zTop;
        m_openings.push_back({blocker.x0 - m_origin, blocker.x1 - m_origin, top, std::max(0.0, blocker.zBottom),
                              blocker.nicheDepth});
    }
}

void PrewallCladding::takeVerticals()
{
    auto take = [&](const CIwKonsProfil* profile) {
        if (profile && profile->active && std::find(m_verticals.begin(), m_verticals.end(), profile) == m_verticals.end())
            m_verticals.push_back(profile);
    };
    take(m_construction.frontStartVertical);
    for (const CIwKonsProfil* profile : m_construction.frontVerticals) take(profile);
    take(m_construction.frontEndVertical);
    std::stable_sort(m_verticals.begin(), m_verticals.end(), [](const CIwKonsProfil* a, const CIwKonsProfil* b) {
        return a->getStartPointOffset20().x < b->getStartPointOffset20().x;
    });
}

// Steps 2 and 3: the front parts between the openings, jointed at the verticals, with the
// reveals of each opening that verticals lie in.
void PrewallCladding::addFrontParts()
{
    const tFlaechenStueck front = m_shape.piece(m_frontWidth, m_frontHeight);
    int partStart = 0;
    std::vector<std::int32_t> joints;
    // The part's own edges bound its boards: a profile there (the wall's end verticals, the
    // verticals beside an opening) is no joint, or every front would get strips as narrow as a
    // profile and never be clad in rows.
    auto close = [&](int partEnd) {
        tFlaechenStueck part = partOfOutline(front, partStart, partEnd);
        for (std::int32_t joint : joints)
            if (joint > 0 && joint < part.width) part.positions.push_back(joint);
        m_frontParts.push_back(part);
        m_sink.add(part, m_frontName);
    };
    double previousX = 0.0;
    bool previousInOpening = false;
    for (const CIwKonsProfil* profile : m_verticals) {
        const double x = frontX(profile);
        const Opening* in = nullptr;
        for (const Opening& opening : m_openings)
            if (opening.start < x && x < opening.end) {
                in = &opening;
                break;
            }
        if (in) {
            m_openingProfiles.push_back(profile);
            if (!previousInOpening) {
                close(whole(previousX));
                addOpeningReveals(*in);
            }
        } else if (previousInOpening) {
            partStart = whole(x);
            joints.clear();
        } else if (!isEndVertical(profile)) {
            joints.push_back(whole(x) - partStart);
        }
        previousInOpening = in != nullptr;
        previousX = x;
    }
    close(m_frontWidth);
}

void PrewallCladding::addOpeningReveals(const Opening& opening)
{
    const double wallDepth = m_wall.depth;
    const std::wstring vertical = m_name + L": " + washplanText(L"Öffnung-Innen Vertikal");
    const std::wstring horizontal = m_name + L": " + washplanText(L"Öffnung-Innen Horizontal");
    const tFlaechenStueck side = rectangle(whole(wallDepth), whole(opening.top - opening.sill));
    m_sink.add(side, vertical);
    m_sink.add(side, vertical);
    const tFlaechenStueck across = rectangle(whole(wallDepth), whole(opening.end - opening.start));
    m_sink.add(across, horizontal);
    if (std::fabs(opening.sill) > kTol) m_sink.add(across, horizontal);
}

// Step 4: the pieces below and above each opening, jointed at the opening's own profiles.
void PrewallCladding::addPiecesAroundOpenings()
{
    for (const Opening& opening : m_openings) {
        if (std::fabs(opening.sill) <= kTol) continue;
        tFlaechenStueck below = rectangle(whole(opening.end - opening.start), whole(opening.sill));
        // Above the opening up to the wall's top: level, the start height; under a sloped top,
        // the top's own heights over the opening.
        tFlaechenStueck above =
            m_shape.kind == tFlaechenStueck::kRectangle
                ? rectangle(whole(opening.end - opening.start), whole(m_wall.height[0] - opening.top))
                : partOfOutline(m_shape.piece(m_frontWidth, m_frontHeight), whole(opening.start), whole(opening.end),
                                whole(opening.top));
        for (const CIwKonsProfil* profile : m_openingProfiles) {
            const double x = frontX(profile);
            if (!(opening.start < x && x < opening.end)) continue;
            const double height = profile->getStartPointOffset20().z;
            if (height >= opening.top) above.positions.push_back(whole(x - opening.start));
            if (height <= opening.sill) below.positions.push_back(whole(x - opening.start));
        }
        m_sink.add(below, m_frontName);
        if (above.height > 0) m_sink.add(above, m_frontName);
    }
}

// Step 5: a partition wall's back repeats the front parts; each niche gets its back.
void PrewallCladding::addPartitionBack()
{
    for (const tFlaechenStueck& part : m_frontParts) m_sink.add(part, named(L"%s: Rückseite"));
    for (const Opening& opening : m_openings) {
        if (!(opening.nicheDepth > 0)) continue;
        tFlaechenStueck back = rectangle(whole(opening.end - opening.start), whole(opening.top - opening.sill));
        for (const CIwKonsProfil* profile : m_construction.backVerticals) {
            if (!profile || !profile->active) continue;
            const double x = frontX(profile);
            if (opening.start < x && x < opening.end) back.positions.push_back(whole(x - opening.start));
        }
        m_sink.add(back, named(L"%s: Nische Rückseite"));
    }
}

// Step 6: the end faces of open ends (also with no cladding thickness: the face is there).
void PrewallCladding::addEndFaces()
{
    const double wallDepth = m_wall.depth;
    if (m_construction.isStartOpen())
        m_sink.add(tFlaechenStueck(0, whole(wallDepth), whole(m_wall.height[0])), named(L"%s: linke Stirnseite"));
    if (m_construction.isEndOpen())
        m_sink.add(tFlaechenStueck(0, whole(wallDepth), whole(m_wall.height[1])), named(L"%s: rechte Stirnseite"));
}

// Step 7: the shelf on a straight wall whose top is not joined.
void PrewallCladding::addShelf()
{
    if (m_wall.formCode == kFormPlain && !vwkons::topFlag(m_wall, 1))
        m_sink.add(tFlaechenStueck(0, whole(m_wall.depth), whole(m_wall.length)), named(L"%s: Ablage"));
}

// Distance from a to the foot of p on the line a-b.
double footDistance(const AcGePoint3d& a, const AcGePoint3d& b, const AcGePoint3d& p)
{
    const AcGeVector3d along = b - a;
    const double length = along.length();
    if (length <= kTol) return 0.0;
    return (p - a).dotProduct(along) / length;
}

void cornerPieces(const CEwKonstruktion& k, PieceSink& sink)
{
    const AcGePoint3d K1 = k.baseCorners[0], K2 = k.baseCorners[1], K3 = k.baseCorners[2];
    const double h = K3.distanceTo(k.topCorners[2]);
    const std::wstring N = k.wall ? k.wall->getDisplayName() : std::wstring();
    auto side = [&](int index, const AcGePoint3d& from, const AcGePoint3d& to, const wchar_t* name) {
        if (!k.isSideFree(index)) return;
        tFlaechenStueck piece(0, whole(from.distanceTo(to)), whole(h));
        for (const CIwKonsProfil* p : k.sideVerticals[index])
            if (p && p->active) piece.positions.push_back(whole(footDistance(from, to, p->getStartPointOffset20())));
        sink.add(piece, sformat(washplanText(name).c_str(), N.c_str()));
    };
    side(2, K2, K1, L"%s: C-Seite");
    side(0, K3, K2, L"%s: A-Seite");
    side(1, K1, K3, L"%s: B-Seite");
    if (k.ecke && !k.ecke->hasStoreyHeight()) {
        const double width = K2.distanceTo(K1);
        const double foot = footDistance(K2, K1, K3);
        const AcGePoint3d onLine = K2 + (K1 - K2).normal() * foot;
        tFlaechenStueck shelf(2, whole(width), whole(K3.distanceTo(onLine)), 0, 0, whole(foot));
        sink.add(shelf, sformat(washplanText(L"%s: Ablage").c_str(), N.c_str()));
    }
}

}  // namespace

bool addCladdingPieces(const CIwKonstruktion& construction, std::vector<tFlaechenStueck>& pieces,
                       std::vector<tGrundPlatte>* boards, std::vector<CString>& names)
{
    const std::size_t first = pieces.size();
    PieceSink sink(pieces, names);
    if (const auto* prewall = dynamic_cast<const CVwKonstruktion*>(&construction); prewall && prewall->vorwand)
        PrewallCladding(*prewall, sink).run();
    else if (const auto* corner = dynamic_cast<const CEwKonstruktion*>(&construction))
        cornerPieces(*corner, sink);
    if (boards && pieces.size() > first) {
        CMinPlattenVerschnitt cutter;
        cutter.setBoardSize(1000, 1500);
        cutter.optimize(pieces, *boards);
    }
    return true;
}
