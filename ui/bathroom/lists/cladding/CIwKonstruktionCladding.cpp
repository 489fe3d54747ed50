// The cladding pieces of a wall's faces, taken from its frame construction: a pre-wall's
// front (split at its openings), reveals, pieces above and below openings, back and niche
// backs of a partition wall, free end faces and shelf; a corner unit's free sides and shelf.
#include "CIwKonstruktion.h"

#include <algorithm>
#include <cmath>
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

int whole(double millimetres)
{
    return static_cast<int>(millimetres);
}

// The front's outline values that every piece taken from the front carries.
struct FrontShape {
    int kind = 0;
    int e1 = 0, e2 = 0, k = 0, f = 0;

    tFlaechenStueck piece(int width, int height) const
    {
        tFlaechenStueck p(kind, width, height, e1, e2, k, f);
        // The constructor keeps only what the kind uses; a reveal or a piece over an opening
        // carries the front's values all the same.
        p.e1 = e1;
        p.e2 = e2;
        p.k = k;
        p.f = f;
        return p;
    }
};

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

void prewallPieces(const CVwKonstruktion& k, PieceSink& sink)
{
    const CVorwand& w = *k.vorwand;
    const double t = getIwVerkleidungsdicke();
    const double u = k.isStartOpen() ? t : 0.0;
    const double v = k.isEndOpen() ? t : 0.0;
    const double H1 = w.height[0], H2 = w.height[1], H3 = w.height[2], H4 = w.height[3];
    const double D = w.depth, L = w.length;
    const std::wstring N = w.getDisplayName();
    const bool topJoined = vwkons::topFlag(w, 1);
    // Front coordinates run from the front's start edge (after an end cladding of the start).
    const double origin = k.frontStartBase.x + u;

    const std::wstring frontName = N + L": " + washplanText(L"Frontfläche");
    FrontShape shape;
    const int frontWidth = whole(k.frontStartBase.distanceTo(k.frontEndBase)) - whole(u + v);
    int frontHeight = 0;
    switch (w.formCode) {
    case 0:
        if (std::fabs(H1 - H2) <= kTol) {
            frontHeight = whole(topJoined ? H1 : H1 - t);
        } else if (H2 > H1) {
            shape.kind = 1;
            frontHeight = whole(H2);
            shape.e1 = whole(H1);
        } else {
            shape.kind = 4;
            frontHeight = whole(H1);
            shape.e1 = whole(H2);
        }
        break;
    case 1:
        shape.kind = 2;
        frontHeight = whole(H3);
        shape.e1 = whole(H1);
        shape.e2 = whole(H2);
        shape.k = whole(k.frontBreak1.x - k.frontStartBase.x - u);
        break;
    case 2:
        shape.kind = 3;
        frontHeight = whole(std::max(H3, H4));
        shape.e1 = whole(H1);
        shape.e2 = whole(H2);
        shape.k = whole(k.frontBreak1.x - k.frontStartBase.x - u);
        shape.f = whole(k.frontEndTop.x - k.frontBreak2.x - v);
        break;
    default: break;  // no front cladding
    }

    std::vector<Opening> openings;
    for (const CIwBlocker& o : k.openingBlocks) {
        const double top = o.zTop == DBL_MAX ? H1 : o.zTop;
        openings.push_back({o.x0 - origin, o.x1 - origin, top, std::max(0.0, o.zBottom), o.nicheDepth});
    }

    // The front verticals in ascending x, each once.
    std::vector<const CIwKonsProfil*> verticals;
    auto take = [&](const CIwKonsProfil* p) {
        if (p && p->active && std::find(verticals.begin(), verticals.end(), p) == verticals.end()) verticals.push_back(p);
    };
    take(k.frontStartVertical);
    for (const CIwKonsProfil* p : k.frontVerticals) take(p);
    take(k.frontEndVertical);
    std::stable_sort(verticals.begin(), verticals.end(), [](const CIwKonsProfil* a, const CIwKonsProfil* b) {
        return a->getStartPointOffset20().x < b->getStartPointOffset20().x;
    });

    std::vector<tFlaechenStueck> frontParts;
    std::vector<const CIwKonsProfil*> openingProfiles;
    tFlaechenStueck current = shape.piece(frontWidth, frontHeight);
    int G = 0;
    double M = 0.0;
    bool previousInOpening = false;
    for (const CIwKonsProfil* profile : verticals) {
        const double x = profile->getStartPointOffset20().x - origin;
        const Opening* in = nullptr;
        for (const Opening& o : openings)
            if (o.start < x && x < o.end) {
                in = &o;
                break;
            }
        if (in) {
            openingProfiles.push_back(profile);
            if (!previousInOpening) {
                current.width = whole(M) - G;
                frontParts.push_back(current);
                sink.add(current, frontName);
                const std::wstring vertical = N + L": " + washplanText(L"Öffnung-Innen Vertikal");
                const std::wstring horizontal = N + L": " + washplanText(L"Öffnung-Innen Horizontal");
                const tFlaechenStueck side = shape.piece(whole(D), whole(in->top - in->sill));
                sink.add(side, vertical);
                sink.add(side, vertical);
                const tFlaechenStueck across = shape.piece(whole(D), whole(in->end - in->start));
                sink.add(across, horizontal);
                if (std::fabs(in->sill) > kTol) sink.add(across, horizontal);
            }
        } else if (previousInOpening) {
            G = whole(x);
            current = shape.piece(frontWidth - G, frontHeight);
        } else {
            current.positions.push_back(whole(x) - G);
        }
        previousInOpening = in != nullptr;
        M = x;
    }
    frontParts.push_back(current);
    sink.add(current, frontName);

    // The pieces below and above each opening, jointed at the opening's own profiles.
    for (const Opening& o : openings) {
        if (std::fabs(o.sill) <= kTol) continue;
        tFlaechenStueck below = shape.piece(whole(o.end - o.start), whole(o.sill));
        tFlaechenStueck above = shape.piece(whole(o.end - o.start), whole(H1 - o.top));
        for (const CIwKonsProfil* p : openingProfiles) {
            const double x = p->getStartPointOffset20().x - origin;
            if (!(o.start < x && x < o.end)) continue;
            const double z = p->getStartPointOffset20().z;
            if (z >= o.top) above.positions.push_back(whole(x - o.start));
            if (z <= o.sill) below.positions.push_back(whole(x - o.start));
        }
        sink.add(below, frontName);
        if (above.height > 0) sink.add(above, frontName);
    }

    if (vwkons::isPartition(w)) {
        for (const tFlaechenStueck& part : frontParts) sink.add(part, sformat(washplanText(L"%s: Rückseite").c_str(), N.c_str()));
        for (const Opening& o : openings) {
            if (!(o.nicheDepth > 0)) continue;
            tFlaechenStueck back = shape.piece(whole(o.end - o.start), whole(o.top - o.sill));
            for (const CIwKonsProfil* p : k.backVerticals) {
                if (!p || !p->active) continue;
                const double x = p->getStartPointOffset20().x - origin;
                if (o.start < x && x < o.end) back.positions.push_back(whole(x - o.start));
            }
            sink.add(back, sformat(washplanText(L"%s: Nische Rückseite").c_str(), N.c_str()));
        }
    }
    if (u > 0) sink.add(tFlaechenStueck(0, whole(D), whole(H1)), sformat(washplanText(L"%s: linke Stirnseite").c_str(), N.c_str()));
    if (v > 0) sink.add(tFlaechenStueck(0, whole(D), whole(H2)), sformat(washplanText(L"%s: rechte Stirnseite").c_str(), N.c_str()));
    if (w.formCode == 0 && !topJoined)
        sink.add(tFlaechenStueck(0, whole(D), whole(L)), sformat(washplanText(L"%s: Ablage").c_str(), N.c_str()));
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

bool CIwKonstruktion::addCladdingPieces(std::vector<tFlaechenStueck>& pieces, std::vector<tGrundPlatte>* boards,
                                        std::vector<CString>& names)
{
    const std::size_t first = pieces.size();
    PieceSink sink(pieces, names);
    if (const auto* prewall = dynamic_cast<const CVwKonstruktion*>(this); prewall && prewall->vorwand)
        prewallPieces(*prewall, sink);
    else if (const auto* corner = dynamic_cast<const CEwKonstruktion*>(this))
        cornerPieces(*corner, sink);
    if (boards && pieces.size() > first) {
        CMinPlattenVerschnitt cutter;
        cutter.setBoardSize(1000, 1500);
        cutter.optimize(pieces, *boards);
    }
    return true;
}
