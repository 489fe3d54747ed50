#include "nvkVerteilerSinusKurve.h"

#include <algorithm>
#include <cmath>

#include "nvkVerteilerAufbau.h"
#include "nvkVerteilerBalken.h"
#include "nvkVerteilerBalkenDaten.h"

namespace {

constexpr double kTolerance = 1e-10;

double degrees(double radians)
{
    return radians * 180.0 / M_PI;
}

class CurveWriter {
public:
    explicit CurveWriter(nvkVerteilerSinusCurve& curve) : m_curve(curve) {}

    void add(double x, double y, double r, double a, double k, double xs, double ys)
    {
        auto element = std::make_unique<nvkVerteilerSinusCurveEntity>();
        *element = {x, y, r, a, k, xs, ys};
        m_lastX = x;
        m_lastY = y;
        m_curve.push_back(std::move(element));
    }
    void straight(double x, double y, double xs) { add(x, y, 0, 0, 0, xs, y); }
    double lastX() const { return m_lastX; }
    double lastY() const { return m_lastY; }

private:
    nvkVerteilerSinusCurve& m_curve;
    double m_lastX = 0.0;
    double m_lastY = 0.0;
};

// Flow and DN of one side of a step.
struct Side {
    int returnFlag = 0;
    double dn = 0.0;
};

Side sideOf(const nvkVerteilerStutzen& nozzle)
{
    return {nozzle.returnFlag, nozzle.dn};
}

// Nozzle m's flag with the larger DN of the pair m, m+1 (m's unless m+1 is larger).
Side pairSide(nvkVerteilerAufbau& setUp, int m)
{
    Side side = sideOf(*setUp.getStutzen(m, false));
    if (const nvkVerteilerStutzen* partner = setUp.getStutzen(m + 1, false); partner && partner->dn > side.dn)
        side.dn = partner->dn;
    return side;
}

bool isActive(const nvkVerteilerStutzen* head)
{
    return head && head->active;
}

}  // namespace

int buildSinusKurve(nvkVerteilerAufbau& setUp, nvkVerteilerSinusCurve& curve)
{
    const nvkVerteilerBalkenDaten& type = *setUp.balkenTyp();
    const double length = setUp.getGesamtLaenge();
    const double pitch = type.nozzlePitch;
    const double c = type.width / 2;
    const double d = setUp.getSinusAmplitude(type.largestNozzle);
    // Without a pitch or an amplitude there is no wave to build.
    if (pitch <= 0.0 || d <= 0.0) return 0;
    const double e = pitch / (2 * d) * d;
    const double r = (d * d + e * e) / (2 * d);
    const double u = degrees(std::asin(e / r));
    CurveWriter out(curve);
    double t = type.startDistance;
    out.add(t, c + d, 0, 0, 0, 0, c + d);
    // The pitch is catalogue data: a wave finer than a millimetre per repeat would only make
    // millions of elements, so the repeats are held to what the beam holds at 1 mm each.
    const int groups = static_cast<int>(std::min(length / (2 * pitch), std::max(length, 0.0)) + 3);
    for (int i = 0; i < groups; ++i) {
        out.add(t, c + d - r, r, -u, 90, 0, 0);
        out.add(t + 2 * e, c - d + r, r, -u, 270, 0, 0);
        out.add(t + 2 * e, c - d + r, r, u, -90, 0, 0);
        t += 4 * e;
        out.add(t, c - d + r, r, u, -270, 0, 0);
    }
    return 1;
}

int buildSinusBogenKurve(nvkVerteilerAufbau& setUp, nvkVerteilerSinusCurve& curve)
{
    const nvkVerteilerBalkenDaten& type = *setUp.balkenTyp();
    const bool paired = type.constructionWord == L"KV_SINUS_BOGEN";
    if (!paired && type.constructionWord != L"KV_SINUS1") return 1;
    const double h2 = (paired ? type.height : type.width) / 2;
    // Head nozzle 1 stands at the beam's start, head nozzle 0 at its end.
    const nvkVerteilerStutzen* startHead = setUp.getKopfStutzen(1, false);
    const nvkVerteilerStutzen* endHead = setUp.getKopfStutzen(0, false);
    const int n = setUp.getAnzahlStutzen();
    if (n == 0 && (!startHead || !endHead)) return 0;

    int last = paired ? n % 2 + n / 2 - 2 : n - 2;
    if (isActive(endHead)) ++last;
    const int first = isActive(startHead) ? -1 : 0;
    bool sameSide = true;
    if (isActive(startHead) && n > 0) sameSide = setUp.getStutzen(0, false)->returnFlag == startHead->returnFlag;

    CurveWriter out(curve);
    double x0 = 0.0, gap = 0.0, z = h2;
    // Without a step (a single nozzle) the closing piece is the whole partition: it runs on the
    // far side of the one nozzle there is, as between two nozzles of that direction, so the
    // nozzle opens into its own chamber.
    const nvkVerteilerStutzen* only = isActive(startHead) ? startHead
                                      : n > 0             ? setUp.getStutzen(0, false)
                                      : isActive(endHead) ? endHead
                                                          : nullptr;
    if (only && (only->returnFlag == 0 || only->returnFlag == 1)) {
        const double t = setUp.getSinusAmplitude(only->dn);
        z = only->returnFlag ? h2 - t : h2 + t;
    }
    for (int i = first; i <= last; ++i) {
        const int m = paired ? 2 * i : i;
        const bool toEndHead = i == last && isActive(endHead);
        Side left, right;
        if (m < 0) left = sideOf(*startHead);
        else if (paired) left = pairSide(setUp, m);
        else left = sideOf(*setUp.getStutzen(m, false));
        if (toEndHead) right = sideOf(*endHead);
        else if (paired) right = pairSide(setUp, m + 2);
        else right = sideOf(*setUp.getStutzen(m + 1, false));

        // x0 is the left nozzle's place along the beam, gap the way to the right one.
        if (m < 0) x0 = 0.0;
        else if (m == 0) x0 = setUp.getAbstandLinks();
        else x0 += gap;
        if (m < 0 && toEndHead) gap = setUp.getGesamtLaenge();  // the two head nozzles alone
        else if (m < 0) gap = setUp.getAbstandLinks();
        else if (toEndHead) gap = setUp.getAbstandRechts();
        else gap = setUp.getStutzenAbstand(paired ? m + 1 : m);

        const double tL = setUp.getSinusAmplitude(left.dn);
        const double tR = setUp.getSinusAmplitude(right.dn);
        // A zero amplitude or gap leaves the arcs undefined.
        if (tL <= 0.0 || tR <= 0.0 || gap <= 0.0) return 0;
        const double v = gap / (tL + tR);
        const double wL = v * tL, wR = v * tR;
        const double x1 = x0 + wL + wR;
        const double pL = (tL * tL + wL * wL) / (2 * tL);
        const double pR = (tR * tR + wR * wR) / (2 * tR);
        const double s = degrees(std::asin(wL / pL));
        if (left.returnFlag == 1 && right.returnFlag == 1) {
            out.straight(x1, h2 - tR, out.lastX());
            z = h2 - tR;
        } else if (left.returnFlag == 0 && right.returnFlag == 0) {
            out.straight(x1, h2 + tR, out.lastX());
            z = h2 + tR;
        } else if (left.returnFlag == 1 && right.returnFlag == 0) {
            if (m == 0 && sameSide) out.straight(setUp.getAbstandLinks(), h2 - tL, 0.0);
            out.add(x0, h2 - tL + pL, pL, s, -90, out.lastX(), h2 - tL);
            out.add(x1, h2 + tR - pR, pR, s, -270, x1, h2 + tR);
            z = h2 + tR;
        } else if (left.returnFlag == 0 && right.returnFlag == 1) {
            if (m == 0 && sameSide) out.straight(setUp.getAbstandLinks(), h2 + tL, 0.0);
            out.add(x0, h2 + tL - pL, pL, -s, 90, out.lastX(), h2 + tL);
            out.add(x1, h2 - tR + pR, pR, -s, 270, x1, h2 - tR);
            z = h2 - tR;
        } else {
            const double y = out.lastY();
            out.add(x0, y, 0, 0, 0, x0, y);
            z = y;
        }
    }
    const double length = setUp.getGesamtLaenge();
    if (length > out.lastX() + kTolerance) out.straight(length, z, out.lastX());
    return 1;
}
