/*
 * Holds the editable set-up of a manifold: a row of nozzles on one beam, the distances between
 * them, and per nozzle and level an installed part with the pass piece that leads up to it. Many
 * accessors grow the grid through ensureSize. update() calculates in a set order: distances first,
 * then the height of the lowest level, then the levels above. Lengths and widths come from
 * m_geometrie, which measures a chain into a pass piece record. Distances marked as fixed are left
 * alone, and the height passes only raise a height.
 */
#include "nvkVerteilerAufbau.h"

#include <algorithm>
#include <cmath>

#include "nvkTubeplanModule.h"
#include "nvkVerteilerBalken.h"
#include "nvkVerteilerBalkenDaten.h"
#include "nvkVerteilerBauteil.h"
#include "nvkVerteilerBauteile.h"
#include "nvkVerteilerKataloge.h"
#include "sformat.h"

namespace {

constexpr double kTolerance = 1e-10;
// A height pass restarts whenever a nozzle needs more; a measurement that keeps asking for
// more as the height grows would never settle, so the passes are bounded.
constexpr int kMaxHeightPasses = 1000;

}  // namespace

const wchar_t* const kVerteilerFileExtension = L"manifold";
const wchar_t* const kVerteilerTempCopyName = L"tmpVerteilerAufbau.manifold";

nvkVerteilerAufbau::nvkVerteilerAufbau()
{
    makeNewEmptyBauteil();
    reset();
}

nvkVerteilerAufbau::~nvkVerteilerAufbau()
{
    reset();
}

// Empties the set-up but keeps the beam object, so a pointer from getBalken stays good while
// pointers to nozzles, parts and pass pieces do not.
void nvkVerteilerAufbau::reset()
{
    m_nozzleCount = 0;
    m_levelCount = 0;
    m_nozzles.clear();
    m_distances.clear();
    m_fixed.clear();
    m_heights.clear();
    m_left = m_right = 0.0;
    m_leftFixed = m_rightFixed = 0;
    m_head[0].reset();
    m_head[1].reset();
    if (m_balken) m_balken->setDefaults();
}

nvkVerteilerBalken* nvkVerteilerAufbau::getBalken()
{
    if (!m_balken) {
        m_balken = std::make_unique<nvkVerteilerBalken>();
        m_balken->setDefaults();
        m_balken->setTyp(getDefaultVerteilerTyp());
    }
    return m_balken.get();
}

const nvkVerteilerBalkenDaten* nvkVerteilerAufbau::balkenTyp()
{
    const nvkVerteilerBalkenDaten* type = getBalken()->type;
    return type ? type : getDefaultVerteilerTyp();
}

nvkVerteilerStutzen* nvkVerteilerAufbau::newNozzle() const
{
    auto* nozzle = new nvkVerteilerStutzen();
    nozzle->name = nvkTubeplanText(L"<Unbenannt>");
    nozzle->medium = nvkTubeplanText(L"@Vorlauf@VL");
    return nozzle;
}

// Only adds what is missing. A level without a chosen part still gets a part object with the empty
// type, so the height passes can read each slot without a null test.
void nvkVerteilerAufbau::ensureNozzleLevels(nvkVerteilerStutzen& nozzle) const
{
    while (static_cast<int>(nozzle.parts.size()) < m_levelCount) {
        auto part = std::make_unique<nvkVerteilerEinbauteil>();
        part->type = currentEmptyBauteil();
        nozzle.parts.push_back(std::move(part));
    }
    while (static_cast<int>(nozzle.passPieces.size()) < m_levelCount)
        nozzle.passPieces.push_back(std::make_unique<nvkVerteilerPassStutzen>());
}

// Grows and never shrinks: with 3 nozzles and 2 levels, ensureSize(1, 4) keeps the 3 nozzles and
// gives each of them 4 levels. New distances and heights start at 0 and wait for an update.
void nvkVerteilerAufbau::ensureSize(int nozzles, int levels)
{
    m_nozzleCount = std::max(m_nozzleCount, nozzles);
    m_levelCount = std::max(m_levelCount, levels);
    getBalken();
    while (static_cast<int>(m_nozzles.size()) < m_nozzleCount) m_nozzles.emplace_back(newNozzle());
    // The sizes are cast to int because without nozzles m_nozzleCount - 1 is -1; compared as
    // unsigned numbers, the loop would not end properly.
    while (static_cast<int>(m_distances.size()) < m_nozzleCount - 1) {
        m_distances.push_back(0.0);
        m_fixed.push_back(0);
    }
    for (int i = 0; i < m_nozzleCount; ++i) ensureNozzleLevels(*m_nozzles[i]);
    while (static_cast<int>(m_heights.size()) < m_levelCount) m_heights.push_back(0.0);
}

// levels is the first level to go, so 0 removes them all; a value that is negative or not below
// the count changes nothing.
void nvkVerteilerAufbau::dropLevelsFrom(int levels)
{
    if (levels < 0 || levels >= m_levelCount) return;
    m_levelCount = levels;
    for (auto& nozzle : m_nozzles) {
        if (static_cast<int>(nozzle->parts.size()) > levels) nozzle->parts.resize(levels);
        if (static_cast<int>(nozzle->passPieces.size()) > levels) nozzle->passPieces.resize(levels);
    }
    if (static_cast<int>(m_heights.size()) > levels) m_heights.resize(levels);
}

nvkVerteilerStutzen* nvkVerteilerAufbau::getStutzen(int index, bool create)
{
    if (index < 0) return nullptr;
    if (create) ensureSize(index + 1, m_levelCount);
    return index < m_nozzleCount ? m_nozzles[index].get() : nullptr;
}

// Asking is enough to make the slot: on a set-up with 2 nozzles, getEinbauteil(5, 0) leaves 6.
// Check the index first where the set-up must not grow.
nvkVerteilerEinbauteil* nvkVerteilerAufbau::getEinbauteil(int nozzle, int level)
{
    if (nozzle < 0 || level < 0) return nullptr;
    ensureSize(nozzle + 1, level + 1);
    return m_nozzles[nozzle]->parts[level].get();
}

nvkVerteilerPassStutzen* nvkVerteilerAufbau::getPassStutzen(int nozzle, int level)
{
    if (nozzle < 0 || level < 0) return nullptr;
    ensureSize(nozzle + 1, level + 1);
    return m_nozzles[nozzle]->passPieces[level].get();
}

nvkVerteilerStutzen* nvkVerteilerAufbau::getKopfStutzen(int index, bool create)
{
    if (index < 0 || index > 1) return nullptr;
    if (!m_head[index] && create) m_head[index] = std::make_unique<nvkVerteilerStutzen>();
    return m_head[index].get();
}

void nvkVerteilerAufbau::removeKopfStutzen(int index)
{
    if (index >= 0 && index <= 1) m_head[index].reset();
}

double nvkVerteilerAufbau::getSpindelHoehe(int level)
{
    if (level < 0) return 0.0;
    ensureSize(m_nozzleCount, level + 1);
    return m_heights[level];
}

// The distance with this index lies between nozzles index and index + 1. In a paired beam an even
// index is the gap inside a pair; it returns 0 before fixed is written, so the caller has to
// preset that flag.
double nvkVerteilerAufbau::getStutzenAbstand(int index, int* fixed)
{
    if (index < 0) return 0.0;
    // Front and rear nozzles of a pair stand at one place along the beam.
    if (balkenTyp()->isPaired() && index % 2 == 0) return 0.0;
    // Distance index needs index + 2 nozzles, so asking beyond the last gap adds nozzles; the
    // loops here therefore stay below the last nozzle.
    ensureSize(index + 2, m_levelCount);
    if (fixed) *fixed = m_fixed[index];
    return m_distances[index];
}

// A length set here survives updateAbstaende until its flag is cleared by setStutzenAbstandFix or
// recalcAbstaende(true).
void nvkVerteilerAufbau::setStutzenAbstand(int index, double length)
{
    if (index < 0) return;
    ensureSize(index + 2, m_levelCount);
    m_distances[index] = length;
    m_fixed[index] = 1;
}

void nvkVerteilerAufbau::setStutzenAbstandFix(int index, int flag)
{
    if (index < 0) return;
    ensureSize(index + 2, m_levelCount);
    m_fixed[index] = flag;
}

double nvkVerteilerAufbau::getAbstandLinks(int* fixed) const
{
    if (fixed) *fixed = m_leftFixed;
    return m_left;
}

double nvkVerteilerAufbau::getAbstandRechts(int* fixed) const
{
    if (fixed) *fixed = m_rightFixed;
    return m_right;
}

void nvkVerteilerAufbau::setAbstandLinks(double length)
{
    m_left = length;
    m_leftFixed = 1;
}

void nvkVerteilerAufbau::setAbstandRechts(double length)
{
    m_right = length;
    m_rightFixed = 1;
}

// Left end, gaps and right end: 500 + 200 + 500 = 1200 for two nozzles 200 apart. Going through
// getStutzenAbstand makes the gaps inside pairs count as 0 whatever is stored for them.
double nvkVerteilerAufbau::getGesamtLaenge()
{
    double length = m_left + m_right;
    for (int i = 0; i + 1 < m_nozzleCount; ++i) length += getStutzenAbstand(i);
    return length;
}

bool nvkVerteilerAufbau::hasBalkenTyp() const
{
    return m_balken && m_balken->type && m_balken->type != getDefaultVerteilerTyp();
}

double nvkVerteilerAufbau::getSinusAmplitude(double dn) const
{
    const nvkVerteilerBalkenDaten* type = m_balken && m_balken->type ? m_balken->type : getDefaultVerteilerTyp();
    const std::vector<double>& table = type->amplitudes;
    if (table.empty()) return 10.0;
    double amplitude = 0.0;
    bool found = false;
    for (std::size_t i = 0; i + 1 < table.size(); i += 2) {
        if (table[i] >= dn - kTolerance) {
            amplitude = table[i + 1];
            found = true;
        }
    }
    return found && amplitude != 0.0 ? amplitude : table.back();
}

// An index outside the row gives -1, which is smaller than a real size, so a missing neighbour
// loses the comparisons in calcAbstand.
double nvkVerteilerAufbau::nozzleDn(int index) const
{
    return index >= 0 && index < m_nozzleCount ? m_nozzles[index]->dn : -1.0;
}

// Measures the nozzle's chain up to the lowest level and returns its width; a missing nozzle or a
// failed measurement counts as 0. With levels the result goes into the nozzle's own pass piece, so
// the call also refreshes that record.
double nvkVerteilerAufbau::neighbourWidth(int index)
{
    if (index < 0 || index >= m_nozzleCount) return 0.0;
    nvkVerteilerStutzen& nozzle = *m_nozzles[index];
    if (m_levelCount == 0) {
        // Without levels the nozzle's chain runs to its open end; the record is only a scratch.
        nvkVerteilerPassStutzen scratch;
        return m_geometrie.messePassStueckStutzen(scratch, *this, nozzle, nullptr, 0.0, 0.0, 0) ? scratch.width : 0.0;
    }
    nvkVerteilerPassStutzen& record = *nozzle.passPieces[0];
    return m_geometrie.messePassStueckStutzen(record, *this, nozzle, nozzle.parts[0].get(), m_heights[0], 0.0, 0)
               ? record.width
               : 0.0;
}

// a counts the gaps from the left end: 0 lies before the first nozzle, n after the last, and any
// other a between nozzles a - 1 and a. Hence m_distances[i] belongs to calcAbstand(i + 1).
double nvkVerteilerAufbau::calcAbstand(int a)
{
    const nvkVerteilerBalken& beam = *getBalken();
    const nvkVerteilerBalkenDaten& type = *balkenTyp();
    const int n = m_nozzleCount;
    const int kind = type.kind;
    if (beam.distanceMode == nvkVerteilerBalken::kAxisDistance) {
        if (type.fixedPitch) return a == 0 ? type.startDistance : a == n ? type.endDistance : type.nozzlePitch;
        if (kind == nvkVerteilerBalkenDaten::kPuravent) {
            if (a == 0) return type.startDistance;
            if (a == n) return type.endDistance;
            if (a == 1 || a == n - 1) return type.endPitch;
            return beam.axisDistance;
        }
        // Half a distance at each end: 4 nozzles at 300 give 150 + 3 * 300 + 150 = 1200.
        return a == 0 || a == n ? beam.axisDistance * 0.5 : beam.axisDistance;
    }
    const bool paired = type.isPaired();
    if (paired) {
        if (a == 0 || a == 1) return type.startDistance;
        if (a == n || a == n - 1) return type.endDistance;
    } else if (kind == nvkVerteilerBalkenDaten::kTubular) {
        if (a == 0 || a == n) return type.endPitch;
    } else if (kind == nvkVerteilerBalkenDaten::kScaleBlock || kind == nvkVerteilerBalkenDaten::kSinus ||
               kind == nvkVerteilerBalkenDaten::kPuravent) {
        if (a == 0) return type.startDistance;
        if (a == n) return type.endDistance;
    }
    // At an end that no type distance has settled, one of the two indexes lies outside the row;
    // neighbourWidth then gives 0, and only the end nozzle's half width and the clear distance
    // count.
    int left = a - 1, right = a;
    // Of each pair the nozzle with the larger DN decides. For a = 2 the pairs are 0/1 and 2/3:
    // sizes 50, 25 and 40, 65 choose nozzles 0 and 3. An odd a lies inside a pair and takes that
    // pair's distance from the one before, so a = 3 compares the same nozzles as a = 2.
    if (paired) {
        if (a % 2 == 1) {
            left = a - 3;
            if (nozzleDn(a - 2) > nozzleDn(a - 3)) left = a - 2;
            right = a - 1;
        } else {
            left = a - 1;
            if (nozzleDn(a - 2) > nozzleDn(a - 1)) left = a - 2;
            right = a + 1;
        }
        if (nozzleDn(a) > nozzleDn(right)) right = a;
    }
    const double leftWidth = neighbourWidth(left);
    const double rightWidth = neighbourWidth(right);
    if (kind == nvkVerteilerBalkenDaten::kPuravent && (a == 1 || a == n - 1)) return type.endPitch;
    // Half of each width plus the clear distance, rounded up to a multiple of 5: widths 80 and 115
    // with 50 clear give 40 + 57.5 + 50 = 147.5, so 150.
    return std::ceil((leftWidth / 2 + rightWidth / 2 + beam.clearDistance) / 5.0) * 5.0;
}

void nvkVerteilerAufbau::updateAbstaende()
{
    const int n = m_nozzleCount;
    if (!m_leftFixed) m_left = calcAbstand(0);
    if (!m_rightFixed) m_right = calcAbstand(n);
    ensureSize(n, m_levelCount);
    for (int i = 0; i + 1 < n; ++i)
        if (!m_fixed[i]) m_distances[i] = calcAbstand(i + 1);
}

void nvkVerteilerAufbau::recalcAbstaende(bool all)
{
    if (all) {
        m_leftFixed = m_rightFixed = 0;
        std::fill(m_fixed.begin(), m_fixed.end(), 0);
    }
    updateAbstaende();
    // update(0) would make a first nozzle through ensureSize, so an empty set-up stops after its
    // end distances.
    if (m_nozzleCount > 0) update(0);
}

// Finds the height from the beam to the middle of the lowest installed part. The search starts at
// the present height and only rises, so the largest need among the nozzles wins and a larger
// height set by hand stays.
void nvkVerteilerAufbau::calcErsteSpindelHoehe()
{
    if (m_levelCount == 0) return;
    ensureSize(m_nozzleCount, m_levelCount);
    double height = m_heights[0];
    for (int i = 0; i < m_nozzleCount; ++i) {
        const nvkVerteilerStutzen& nozzle = *m_nozzles[i];
        const nvkVerteilerEinbauteil& part = *nozzle.parts[0];
        height = std::max(height, part.extraSpace);
        const double length = part.installLength();
        if (length != 0.0) height = std::max(height, length / 2 + nozzle.minHeight);
    }
    int passes = 0;
    for (int i = 0; i < m_nozzleCount; ++i) {
        nvkVerteilerStutzen& nozzle = *m_nozzles[i];
        nvkVerteilerEinbauteil* part = nozzle.parts[0].get();
        const double length = part->installLength();
        if (length == 0.0) continue;
        nvkVerteilerPassStutzen& record = *nozzle.passPieces[0];
        if (!m_geometrie.messePassStueckStutzen(record, *this, nozzle, part, height, 0.0, 0)) continue;
        const double needed = length / 2 + record.length;
        // The chains were measured for the old height, so after a raise all nozzles are measured
        // again from the first. With height 120 and a chain of 130 below a part of length 40, 20 +
        // 130 = 150 becomes the new height. Differences up to 1 are let pass so that the loop can
        // settle.
        if (needed > height + 1.0 && ++passes < kMaxHeightPasses) {
            height = needed;
            i = -1;
        }
    }
    if (height >= m_heights[0]) m_heights[0] = height;
}

void nvkVerteilerAufbau::calcSpindelHoehen(int firstLevel)
{
    ensureSize(m_nozzleCount, m_levelCount);
    // Level 0 is measured from the beam and belongs to calcErsteSpindelHoehe; here a height runs
    // from the middle of the part below to the middle of the part above.
    for (int level = std::max(firstLevel, 1); level < m_levelCount; ++level) {
        double height = m_heights[level];
        for (int i = 0; i < m_nozzleCount; ++i) height = std::max(height, m_nozzles[i]->parts[0]->extraSpace);
        int passes = 0;
        for (int i = 0; i < m_nozzleCount; ++i) {
            nvkVerteilerStutzen& nozzle = *m_nozzles[i];
            nvkVerteilerEinbauteil& lower = *nozzle.parts[level - 1];
            nvkVerteilerEinbauteil& upper = *nozzle.parts[level];
            nvkVerteilerPassStutzen& record = *nozzle.passPieces[level];
            if (!m_geometrie.messePassStueckBauteile(record, *this, nozzle, lower, upper, height, 0)) continue;
            const double needed = lower.installLength() / 2 + record.length + upper.installLength() / 2;
            if (needed > height + 1.0 && ++passes < kMaxHeightPasses) {
                height = needed;
                i = -1;
            }
        }
        if (height >= m_heights[level]) m_heights[level] = height;
    }
}

void nvkVerteilerAufbau::updateSpindelHoehen(int nozzle, int level)
{
    if (nozzle < 0 || level < 0) return;
    ensureSize(nozzle + 1, level + 1);
    if (level == 0) {
        calcErsteSpindelHoehe();
        level = 1;
    }
    calcSpindelHoehen(level);
}

// Returns 1 when the wish stood and 0 when the parts forced a larger height: a wish of 200 where
// 250 is needed stores 250, puts it into kept and returns 0. A negative level also returns 0 and
// leaves kept alone.
int nvkVerteilerAufbau::setSpindelHoehe(int level, double wish, double* kept)
{
    if (level < 0) return 0;
    ensureSize(m_nozzleCount, level + 1);
    // Writing the wish first is what allows a height to come down, since the passes start from the
    // stored value and only raise it.
    m_heights[level] = wish;
    updateSpindelHoehen(0, level);
    const double result = m_heights[level];
    if (kept) *kept = result;
    // Heights only grow here: the wish stands unless the parts needed more.
    return result <= wish + kTolerance ? 1 : 0;
}

void nvkVerteilerAufbau::update(int nozzle)
{
    if (nozzle < 0) return;
    ensureSize(nozzle + 1, m_levelCount);
    updateAbstaende();
    calcErsteSpindelHoehe();
    calcSpindelHoehen(1);
}

nvkVerteilerStutzen* nvkVerteilerAufbau::insertStutzen(int position)
{
    if (position < 0 || position > m_nozzleCount) return nullptr;
    return insertNozzle(position, std::unique_ptr<nvkVerteilerStutzen>(newNozzle()));
}

nvkVerteilerStutzen* nvkVerteilerAufbau::copyStutzen(int source, int position)
{
    if (source < 0 || source >= m_nozzleCount || position < 0 || position > m_nozzleCount) return nullptr;
    auto copy = std::unique_ptr<nvkVerteilerStutzen>(newNozzle());
    copy->copyFrom(*m_nozzles[source]);
    return insertNozzle(position, std::move(copy));
}

nvkVerteilerStutzen* nvkVerteilerAufbau::insertNozzle(int position, std::unique_ptr<nvkVerteilerStutzen> nozzle)
{
    ensureSize(m_nozzleCount, m_levelCount);
    const bool appended = position == m_nozzleCount;
    m_nozzles.insert(m_nozzles.begin() + position, std::move(nozzle));
    ++m_nozzleCount;
    ensureNozzleLevels(*m_nozzles[position]);
    // n nozzles have n-1 distances: the new nozzle brings one, unless it is the first. Padding
    // to the new count before inserting would leave a surplus 0 in front of it.
    if (m_nozzleCount > 1) {
        // Needs the raised count and the new nozzle's levels, both done above. The value is not
        // marked as fixed, so the next updateAbstaende computes it again.
        const double distance = calcAbstand(position + 1);
        // With distances 100, 200 between three nozzles, inserting at 1 gives new, 100, 200 and
        // appending gives 100, 200, new.
        const int at = appended ? static_cast<int>(m_distances.size()) : std::max(position - 1, 0);
        m_distances.insert(m_distances.begin() + at, distance);
        m_fixed.insert(m_fixed.begin() + at, 0);
    }
    return m_nozzles[position].get();
}

// position names a gap in the row before the move, so index and index + 1 are where the nozzle
// already stands and return false. The distances stay in their places and do not travel with the
// nozzle.
bool nvkVerteilerAufbau::moveStutzen(int index, int position)
{
    if (index < 0 || index >= m_nozzleCount || position < 0 || position > m_nozzleCount) return false;
    if (position == index || position == index + 1) return false;
    std::unique_ptr<nvkVerteilerStutzen> nozzle = std::move(m_nozzles[index]);
    m_nozzles.erase(m_nozzles.begin() + index);
    // Taking the nozzle out shifts those behind it: in A, B, C, moving A to position 3 inserts at
    // 2 and gives B, C, A.
    const int target = position > index ? position - 1 : position;
    m_nozzles.insert(m_nozzles.begin() + target, std::move(nozzle));
    return true;
}

// Removes the gap before the nozzle, or for the first nozzle the one after it: of 100, 200, 300,
// deleting nozzle 2 leaves 100, 300 and deleting nozzle 0 leaves 200, 300.
bool nvkVerteilerAufbau::deleteStutzen(int index)
{
    if (index < 0 || index >= m_nozzleCount) return false;
    m_nozzles.erase(m_nozzles.begin() + index);
    // A set-up that only ever had one nozzle has no distance to remove.
    const std::size_t at = static_cast<std::size_t>(std::max(index - 1, 0));
    if (at < m_distances.size()) {
        m_distances.erase(m_distances.begin() + static_cast<std::ptrdiff_t>(at));
        m_fixed.erase(m_fixed.begin() + static_cast<std::ptrdiff_t>(at));
    }
    --m_nozzleCount;
    return true;
}

int nvkVerteilerAufbau::getMedienListe(std::vector<std::wstring>& list)
{
    return m_geometrie.getMedienListe(list);
}

int nvkVerteilerAufbau::getPnListe(std::vector<double>& list, const std::wstring& partsSet)
{
    return m_geometrie.collectPnListe(list, partsSet);
}

int nvkVerteilerAufbau::getDnListe(std::vector<double>& list, const std::wstring& partsSet, double pn,
                                   double largestDn)
{
    return m_geometrie.collectDnListe(list, partsSet, pn, largestDn);
}

void nvkVerteilerAufbau::getInfoText(std::wstring& text)
{
    auto t = [](const wchar_t* key) { return nvkTubeplanText(key); };
    const nvkVerteilerBalken& beam = *getBalken();
    const nvkVerteilerBalkenDaten& type = *balkenTyp();
    text += translatedTypeName(type);
    text += sformat(t(L"\nDimension: %s").c_str(), type.selectionLabel.c_str());
    text += sformat(t(L"\nLänge: %.0f").c_str(), getGesamtLaenge());
    text += sformat(t(L"\nAnzahl Konsolen: %i").c_str(), beam.consoleCount);
    text += sformat(t(L"\nKonsolenhöhe: %.0f").c_str(), beam.consoleHeight);
    text += sformat(t(L"\nAnzahl Stutzen: %i").c_str(), m_nozzleCount);
    // Positions are running sums from the beam's left end: 500 to the first nozzle and 200 to the
    // next give +500 and +700.
    double position = m_left;
    for (int j = 0; j < m_nozzleCount; ++j) {
        if (j > 0) position += getStutzenAbstand(j - 1);
        nvkVerteilerStutzen& nozzle = *m_nozzles[j];
        // The length is what the last measurement left in the record, so update has to run before
        // the text is asked for; without levels it is 0.
        const double length = m_levelCount > 0 ? nozzle.passPieces[0]->length : 0.0;
        const bool named = !nozzle.name.empty();
        const wchar_t* name = nozzle.name.c_str();
        const std::wstring inch = dnToInch(static_cast<int>(nozzle.dn));
        switch (nozzle.connection) {
        case nvkVerteilerStutzen::kFlange:
            text += named ? sformat(t(L"\nFlansch-Stutzen PN %.0f, DN %.0f, L= %.0f (%s)").c_str(), nozzle.pn,
                                             nozzle.dn, length, name)
                          : sformat(t(L"\nFlansch-Stutzen PN %.0f, DN %.0f, L= %.0f").c_str(), nozzle.pn,
                                             nozzle.dn, length);
            break;
        case nvkVerteilerStutzen::kMaleThread:
            text += named ? sformat(t(L"\nAußengewinde-Stutzen %s\", L= %.0f (%s)").c_str(), inch.c_str(), length,
                                             name)
                          : sformat(t(L"\nAußengewinde-Stutzen %s\", L= %.0f").c_str(), inch.c_str(), length);
            break;
        case nvkVerteilerStutzen::kPressFitting:
            text += named ? sformat(t(L"\nStutzen PN %.0f, DN %.0f, L= %.0f (%s)").c_str(), nozzle.pn, nozzle.dn,
                                             length, name)
                          : sformat(t(L"\nStutzen PN %.0f, DN %.0f, L= %.0f").c_str(), nozzle.pn, nozzle.dn, length);
            break;
        case nvkVerteilerStutzen::kFemaleThread:
            text += named ? sformat(t(L"\nInnengewinde-Stutzen %s\", L= %.0f (%s)").c_str(), inch.c_str(), length,
                                             name)
                          : sformat(t(L"\nInnengewinde-Stutzen %s\", L= %.0f").c_str(), inch.c_str(), length);
            break;
        default:
            break;
        }
        text += sformat(t(L"\nLage: +%.0f").c_str(), position);
    }
}
