// The construction limits of a single pre-wall and the check of its openings.
#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <string>
#include <unordered_set>
#include <utility>

#include "CVorwand.h"
#include "GeometryConstants.h"
#include "NORVAKVARS.h"
#include "WashplanModule.h"
#include "WashplanSettings.h"
#include "nvkGeschossManager.h"
#include "sformat.h"

namespace {

std::wstring text(const wchar_t* key)
{
    return washplanText(key);
}

std::wstring format(const std::wstring& pattern, double a, double b = 0, double c = 0, double d = 0)
{
    return sformat(pattern.c_str(), a, b, c, d);
}

// The floor build-up of the current storey (finished minus raw floor level).
double floorBuildUp()
{
    std::array<double, 6> levels{};
    nvkGeschossManager::instance()->getCurGeschossHoehenMM(levels);
    return levels[1] - levels[0];
}

}  // namespace

int CVorwand::validate()
{
    ruleMessages.clear();
    ruleQuestion.clear();
    // Values that are no numbers never pass: every comparison with them would be false.
    for (double value : {length, lengthExact, depth, height[0], height[1], height[2], height[3], inclination, rise,
                         ridge1Position, ridge2Position, startExtension, endExtension})
        if (!std::isfinite(value)) {
            ruleMessages.push_back(text(L"Aus den Maßen ergibt sich keine gültige Vorwand."));
            return 0;
        }
    return checkRidgeRules() && checkLengthRules() && checkHeightRules() && checkDepthRules() && checkPreAssemblySize();
}

bool CVorwand::checkRidgeRules()
{
    if (formCode != kFormRoof1 && formCode != kFormRoof2) return true;
    const double L = lengthExact, L13 = ridge1Position, L14 = ridge2Position;
    const double H1 = height[0], H2 = height[1], H3 = height[2], H4 = height[3];
    std::wstring message;
    auto below = [](double value, double limit) { return value < limit - kTol; };
    if (formCode == kFormRoof1) {
        if (below(L13, 150))
            message = format(text(L"Der Abstand zum ersten Firstpunkt muss mindestens %.0f mm betragen!"), 150);
        else if (below(L - L13, 150))
            message = std::fabs(L - L13) <= kTol
                          ? format(text(L"Der Abstand vom ersten Firstpunkt zum Ende der Vorwand muss mindestens %.0f mm "
                                        L"betragen!\n\nVorwände mit links und rechts unterschiedlichen Höhen erstellen Sie "
                                        L"mit 'Vorwand', nicht mit 'Dachform1'."),
                                   150)
                          : format(text(L"Der Abstand vom ersten Firstpunkt zum Ende der Vorwand muss mindestens %.0f mm "
                                        L"betragen!"),
                                   150);
        else if (H1 > H3 + kTol || H2 > H3 + kTol)
            message = text(L"Der Firstpunkt muss mindestens die Höhe des Anfangs bzw. des Endes der Vorwand haben.");
        else if (std::fabs(H3 - H1) <= kTol && std::fabs(H3 - H2) <= kTol)
            message = text(L"Der Firstpunkt muss mindestens auf einer Seite höher als die Enden der Vorwand sein.");
    } else {
        if (below(L13, 150))
            message = format(text(L"Der Abstand zum ersten Firstpunkt muss mindestens %.0f mm betragen!"), 150);
        else if (below(L14 - L13, 150))
            message = format(text(L"Der Abstand vom ersten zum zweiten Firstpunkt muss mindestens %.0fmm betragen!"), 150);
        else if (below(L - L14, 150))
            message = format(text(L"Der Abstand vom zweiten Firstpunkt zum Ende der Vorwand muss mindestens %.0fmm betragen!"),
                             150);
        else if (H3 <= H1 + kTol || H4 <= H2 + kTol)
            message = text(L"Firstpunkte müssen mindestens die Höhe des Anfangs bzw. des Endes der Vorwand haben.");
        else {
            const double l1 = H1 + (H4 - H1) * L13 / L14;
            const double l2 = H2 + (H3 - H2) * (L - L14) / (L - L13);
            if (H3 < l1 - kTol)
                message = format(text(L"Der erste Firstpunkt muss mindestens %.0fmm hoch sein."), l1 + 1);
            else if (H4 < l2 - kTol)
                message = format(text(L"Der zweite Firstpunkt muss mindestens %.0fmm hoch sein."), l2 + 1);
        }
    }
    if (!message.empty()) {
        ruleMessages.push_back(message);
        return false;
    }
    if (std::fabs(startExtension) > 0.1 || std::fabs(endExtension) > 0.1)
        ruleMessages.push_back(
            text(L"Aufgrund der Komplexität dieser Dachkonstruktion mit schrägem Wandanschluss\nist die Komplettierung "
                 L"und der Massenauszug dieser Wand nur als Anhaltswert\nzu verstehen. Ebenso verliert die "
                 L"Positionsliste der Stabkonstruktion ihre Gültigkeit!"));
    return true;
}

bool CVorwand::checkLengthRules()
{
    const double VK = getIwVerkleidungsdicke();
    const bool high = formCode == kFormRoof1   ? roomHigh[1] && roomHigh[2]
                      : formCode == kFormRoof2 ? roomHigh[1] && roomHigh[2] && roomHigh[3]
                      : formCode == kFormSteep ? roomHigh[2] != 0
                                      : roomHigh[1] != 0;
    std::wstring header;
    if (wallKind == kKindPartition)
        header = high ? text(L"Prüfung Konstruktionslänge raumhohe freistehende Wand:\n\n")
                      : text(L"Prüfung Konstruktionslänge teilhohe freistehende Wand:\n\n");
    else
        header = high ? text(L"Prüfung Konstruktionslänge raumhohe Vorwand:\n\n")
                      : text(L"Prüfung Konstruktionslänge teilhohe Vorwand:\n\n");
    const int freeEnds = (startCouplingKind == kFreeEnd ? 1 : 0) + (endCouplingKind == kFreeEnd ? 1 : 0);
    double maximum = 5000.0 + VK * freeEnds;
    const double minimum = 210.0 + VK * freeEnds;
    if (wallKind == kKindPartition && depth - 2 * VK < 145.0) {
        if (roomHigh[1] == 0 && freeEnds == 2) maximum = 1000.0;
        if (roomHigh[1] == 1) maximum = 4000.0;
    }
    const double shortest = length + std::min(startExtension, 0.0) + std::min(endExtension, 0.0);
    const double longest = length + std::max(startExtension, 0.0) + std::max(endExtension, 0.0);
    if (shortest < minimum - kTol) {
        ruleMessages.push_back(
            header + format(text(L"Die minimale Wandlänge (inkl. Schrägen) von %.0f mm ist unterschritten!\n"), minimum));
        return false;
    }
    if (longest > maximum + kTol) {
        ruleMessages.push_back(
            header + format(text(L"Die maximale Wandlänge (inkl. Schrägen) von %.0f mm ist überschritten!\n"), maximum));
        return false;
    }
    return true;
}

bool CVorwand::checkHeightRules()
{
    const double VK = getIwVerkleidungsdicke();
    const double F = floorBuildUp();
    struct Check {
        double value;
        int flag;
    };
    std::vector<Check> checks;
    if (formCode == kFormPlain || formCode == kFormBare) {
        if (std::fabs(height[0] - height[1]) <= kTol)
            checks = {{height[0] + rise, roomHigh[1]}};
        else
            checks = {{height[0], roomHigh[1]}, {height[1], roomHigh[1]}};
    } else if (formCode == kFormRoof1) {
        checks = {{height[0], roomHigh[1]}, {height[1], roomHigh[2]}, {height[2], roomHigh[2]}};
    } else if (formCode == kFormRoof2) {
        checks = {{height[0], roomHigh[1]}, {height[1], roomHigh[2]}, {height[2], roomHigh[2]}, {height[3], roomHigh[3]}};
    } else {
        checks = {{height[0] + rise, roomHigh[2]}};
    }
    const double minimum = VK + 210.0;
    double recommended = DBL_MAX;
    std::wstring message;
    bool warning = false, failed = false;
    for (const Check& check : checks) {
        double maximum;
        if (wallKind == kKindPartition) {
            maximum = F + 4000.0;
            if (!check.flag) recommended = F + 1500.0 + VK;
        } else {
            maximum = (depth - VK <= 145.0 && roomHigh[1] == 0) ? VK + 1500.0 : 5080.0;
        }
        std::wstring header;
        if (wallKind == kKindPartition)
            header = check.flag ? text(L"Prüfung Konstruktionshöhe raumhohe freistehende Wand:\n\n")
                                : text(L"Prüfung Konstruktionshöhe teilhohe freistehende Wand:\n\n");
        else
            header = check.flag ? text(L"Prüfung Konstruktionshöhe raumhohe Vorwand:\n\n")
                                : text(L"Prüfung Konstruktionshöhe teilhohe Vorwand:\n\n");
        if (check.value > roomHeight + kTol) {
            message = format(text(L"Prüfung Konstruktionshöhe:\n\nVorwand ist höher als die Raumhöhe (%.0f mm)!"), roomHeight);
            warning = true;
            break;
        }
        if (check.value < minimum - kTol || check.value < 0.0) {
            message = header + format(text(L"Die minimale Wandhöhe (inkl. Beplankung von OKFFB) von %.0f mm ist "
                                           L"unterschritten!\n"),
                                      minimum - F);
            if (!warning) failed = true;
            break;
        }
        if (check.value > maximum + kTol) {
            message = header + format(text(L"Die maximale Wandhöhe (inkl. Beplankung von OKFFB) von %.0f mm ist "
                                           L"überschritten!\n"),
                                      maximum - F);
            if (!warning) failed = true;
            break;
        }
        if (check.value > recommended + kTol) {
            message = header +
                      format(text(L"Die empfohlene maximale Wandhöhe (inkl. Beplankung von OKFFB) von %.0f mm ist "
                                  L"überschritten!\n"),
                             recommended - F) +
                      text(L"Bitte setzen sie sich mit Korla in Verbindung, um eine Lösung auszuarbeiten.");
            warning = true;
        }
    }
    // A warning lets the later limits only warn, but never past the hard maximum: a wall
    // higher than the system is built for (or below the floor) has no frame, and one typed
    // absurdly high would lay frame parts without end.
    if (!failed) {
        const double hardMaximum = wallKind == kKindPartition ? F + 4000.0 : 5080.0;
        for (const Check& check : checks) {
            if (check.value >= 0.0 && check.value <= hardMaximum + kTol) continue;
            const std::wstring header =
                wallKind == kKindPartition ? (check.flag ? text(L"Prüfung Konstruktionshöhe raumhohe freistehende Wand:\n\n")
                                            : text(L"Prüfung Konstruktionshöhe teilhohe freistehende Wand:\n\n"))
                              : (check.flag ? text(L"Prüfung Konstruktionshöhe raumhohe Vorwand:\n\n")
                                            : text(L"Prüfung Konstruktionshöhe teilhohe Vorwand:\n\n"));
            message = check.value < 0.0
                          ? header + format(text(L"Die minimale Wandhöhe (inkl. Beplankung von OKFFB) von %.0f mm ist "
                                                 L"unterschritten!\n"),
                                            minimum - F)
                          : header + format(text(L"Die maximale Wandhöhe (inkl. Beplankung von OKFFB) von %.0f mm ist "
                                                 L"überschritten!\n"),
                                            hardMaximum - F);
            failed = true;
            break;
        }
    }
    if (!message.empty()) ruleMessages.push_back(message);
    return !failed;
}

namespace {

// Steps 1 to 3 of the depth rules: the largest depth, the least depth of a pre-assembled wall,
// the least depth of any wall. Each step that fails sets its message over the one before.
std::wstring depthLimitError(const CVorwand& wall)
{
    const double VK = getIwVerkleidungsdicke();
    const double T = wall.depth;
    const bool partition = wall.wallKind == kKindPartition;
    std::wstring error;
    const double maximum = VK * (partition ? 2 : 1) + 500.0;
    if (T > maximum + kTol)
        error = format(text(L"Konstruktionsfehler:\n\nDie maximale Wandtiefe (inkl. Beplankung) von %.0f mm ist "
                            L"überschritten!"),
                       maximum);
    const double preAssembledMinimum = partition ? 2 * VK + 145.0 : VK + (isHmVersion5Cached() ? 145.0 : 210.0);
    if (wall.preAssembly && T < preAssembledMinimum - kTol)
        error = format(partition ? text(L"Konstruktionsfehler:\n\nDie minimale Wandtiefe für Trennwände mit Vormontage "
                                        L"(inkl. Beplankung) von %.0f mm ist unterschritten!")
                                 : text(L"Konstruktionsfehler:\n\nDie minimale Wandtiefe für Vorwände mit Vormontage "
                                        L"(inkl. Beplankung) von %.0f mm ist unterschritten!"),
                       preAssembledMinimum);
    if (partition && T < 2 * VK + 80.0 - kTol)
        error = format(wall.roomHigh[1] ? text(L"Konstruktionsfehler:\n\nDie minimale Wandtiefe für Trennwände (inkl. "
                                               L"Beplankung) von %.0f mm ist unterschritten!")
                                        : text(L"Konstruktionsfehler:\n\nDie minimale Wandtiefe für halbhohe Raumtrenner "
                                               L"(inkl. Beplankung) von %.0f mm ist unterschritten!"),
                       2 * VK + 80.0);
    if (!partition && T < VK + 80.0 - kTol)
        error = format(text(L"Konstruktionsfehler:\n\nDie minimale Wandtiefe für Installationswände (inkl. Beplankung) "
                            L"von %.0f mm ist unterschritten!\n"),
                       VK + 80.0) +
                text(L"Bitte setzen sie sich mit Korla in Verbindung, um eine Lösung auszuarbeiten.");
    return error;
}

// A top steeper than 45 degrees keeps a flat strip of at least this width (mm) ...
constexpr double kSteepTopFlatWidth = 130.0;
// ... over a rise of at least this much (mm).
constexpr double kSteepTopRise = 100.0;

// Step 4: a steep top gets its rise and flat strip fitted to the depth; the message when even the
// least rise leaves the strip too narrow.
std::wstring fitSteepTop(CVorwand& wall)
{
    if (!(wall.inclination > kPi / 4 + kTol)) return {};
    const double T = wall.depth;
    wall.rise = std::max(wall.rise, kSteepTopRise);
    wall.flatWidth = std::floor(T - wall.rise / std::tan(wall.inclination) + 0.5);
    if (!(wall.flatWidth < kSteepTopFlatWidth - kTol)) return {};
    wall.flatWidth = std::floor(T - kSteepTopRise / std::tan(wall.inclination) + 0.5);
    if (wall.flatWidth >= kSteepTopFlatWidth - kTol) {
        wall.rise = (T - wall.flatWidth) * std::tan(wall.inclination);
        return {};
    }
    return format(text(L"Konstruktionsfehler:\n\nDie Wandtiefe muss bei %.0f° Neigung mindestens %.0f mm betragen."),
                  wall.inclination * 180.0 / kPi, kSteepTopFlatWidth - wall.flatWidth + T);
}

}  // namespace

bool CVorwand::checkDepthRules()
{
    // Every step runs, a steep top is fitted also to a wall of a refused depth; the last
    // message set is the one shown.
    std::wstring error = depthLimitError(*this);
    const std::wstring steep = fitSteepTop(*this);
    if (!steep.empty()) error = steep;
    if (!error.empty()) {
        ruleMessages.push_back(error);
        return false;
    }
    return true;
}

bool CVorwand::checkPreAssemblySize()
{
    if (!preAssembly) return true;
    if (formCode != kFormPlain) return false;
    std::wstring message;
    if (std::fabs(height[0] - height[1]) > kTol) message = text(L"Vormontage ist nicht bei unterschiedlichen Höhen möglich.");
    if (std::fabs(startExtension) > 1.0 || std::fabs(endExtension) > 1.0)
        message = text(L"Vormontage ist bei schrägem Wandanschluss nicht möglich.");
    if (std::fabs(rise) > 1.0) message = text(L"Vormontage ist bei Dachschrägen nicht möglich.");
    if (!message.empty()) {
        ruleMessages.push_back(message);
        return false;
    }
    const double VK = getIwVerkleidungsdicke();
    const double h = height[0] - (roomHigh[1] == 0 ? VK : 0.0);
    const double l = length - VK * ((startCouplingKind == kFreeEnd ? 1 : 0) + (endCouplingKind == kFreeEnd ? 1 : 0));
    NORVAKVARS* vars = GetNorvakVarsPtr();
    const double m1 = vars->getDouble(L"IW_MAX_WANDLAENGE", DBL_MAX);
    const double m2 = vars->getDouble(L"IW_MAX_WANDBREITE", DBL_MAX);
    if (std::max(l, h) <= std::max(m1, m2) + kTol && std::min(l, h) <= std::min(m1, m2) + kTol) return true;
    if (oversizeAccepted) return true;
    ruleQuestion = format(text(L"Sie haben die eingestellte maximale Wandgröße für Vormontage\n(%.0fx%.0f mm) "
                               L"überschritten:  %.0fx%.0f mm.\nWollen Sie trotzdem fortfahren?"),
                          m1, m2, l, h);
    return false;
}

bool CVorwand::checkDepthRule(bool endTest, bool coupled) const
{
    if (!isHmVersion5Cached() || wallKind == kKindPartition) return true;
    if (depth < getIwVerkleidungsdicke() + 80.0 - kTol) return false;
    if (endTest && (!upperWallId.isNull() || coupled)) return false;
    return true;
}

namespace {

// An opening keeps this margin beyond the cladding on both faces to every edge of the wall and to
// every other opening.
constexpr double kOpeningMarginBeyondCladding = 180.0;
// Under a sloped top an opening ends this far below the top above it.
constexpr double kSlopedTopClearance = 200.0;
// The smallest width and height of an opening.
constexpr double kSmallestOpening = 200.0;

// The opening's flags: it stands on the floor, it is open at the top.
constexpr int kOpeningOnFloor = 4;
constexpr int kOpeningOpenAtTop = 8;

// The height up to which an opening may reach at its place (the top above it less the sloped
// top's clearance), and whether the top is flat there (an opening may then be open at the top).
struct TopOverOpening {
    double height = 0.0;
    bool flat = false;
};

TopOverOpening topOfForm0(const CVorwand& wall, double x, double w, double L)
{
    const double H1 = wall.height[0], H2 = wall.height[1];
    if (std::fabs(H1 - H2) <= kTol) return {H1, true};
    if (H2 > H1) return {H1 + (H2 - H1) * x / L - kSlopedTopClearance, false};
    return {H2 + (H1 - H2) * (L - x - w) / L - kSlopedTopClearance, false};
}

TopOverOpening topOfForm1(const CVorwand& wall, double x, double w, double L)
{
    const double H1 = wall.height[0], H2 = wall.height[1], H3 = wall.height[2];
    const double L13 = wall.ridge1Position;
    auto left = [&](double at) {
        return std::fabs(H1 - H3) <= kTol ? H1 : H1 + (H3 - H1) * at / L13 - kSlopedTopClearance;
    };
    auto right = [&](double atEnd) {
        return std::fabs(H3 - H2) <= kTol ? H3 : H2 + (H3 - H2) * (L - atEnd) / (L - L13) - kSlopedTopClearance;
    };
    if (x + w < L13) return {left(x), std::fabs(H1 - H3) <= kTol};
    if (x >= L13) return {right(x + w), std::fabs(H3 - H2) <= kTol};
    return {std::min(left(x), right(x + w)), false};
}

TopOverOpening topOfForm2(const CVorwand& wall, double x, double w, double L)
{
    const double H1 = wall.height[0], H2 = wall.height[1], H3 = wall.height[2], H4 = wall.height[3];
    const double L13 = wall.ridge1Position, L14 = wall.ridge2Position;
    const double first = H1 + (H3 - H1) * x / L13 - kSlopedTopClearance;
    const double middle = std::min(H3, H4) - kSlopedTopClearance;
    const double last = H2 + (H4 - H2) * (L - x - w) / (L - L14) - kSlopedTopClearance;
    if (x + w < L13) return {first, false};
    if (x >= L13 && x + w <= L14) return {middle, false};
    if (x >= L14) return {last, false};
    if (x < L13) return {std::min(first, x + w <= L14 ? middle : last), false};
    return {std::min(middle, last), false};
}

// Step 1 of the check: whether the opening lies within the wall's length and under its top;
// the message for one reaching beyond the length (one over the top goes without a word).
bool fitsTheWall(const CVorwand& wall, const tOpening& o, double L, TopOverOpening& top, std::wstring& message)
{
    // A form-3 wall carries no openings.
    if (wall.formCode == kFormSteep) return false;
    // A place or size that is no number (damaged stored data) would pass every comparison below
    // and reach the body mesh; such an opening is named without its figures.
    if (!std::isfinite(o.position) || !std::isfinite(o.sill) || !std::isfinite(o.width) ||
        !std::isfinite(o.height)) {
        message = text(L"Öffnung passt nicht in die Wand und wird ignoriert");
        return false;
    }
    if (o.position + o.width > L + kTol) {
        message = format(text(L"Öffnung %.0f x %.0f mm passt nicht in die Wand und wird ignoriert"), o.width, o.height);
        return false;
    }
    if (wall.formCode == kFormPlain) top = topOfForm0(wall, o.position, o.width, L);
    if (wall.formCode == kFormRoof1) top = topOfForm1(wall, o.position, o.width, L);
    if (wall.formCode == kFormRoof2) top = topOfForm2(wall, o.position, o.width, L);
    return top.height > o.sill + kTol;
}

// Step 2: the margins to the wall's ends and to its base; sets the floor flag. Empty when kept.
std::wstring checkEdges(const CVorwand& wall, tOpening& o, double margin, double leftMinimum, double rightMinimum)
{
    if (o.position < leftMinimum) return text(L"Öffnung liegt zu nah am linken Rand und wird ignoriert");
    if (wall.length - (o.position + o.width) < rightMinimum)
        return text(L"Öffnung liegt zu nah am rechten Rand und wird ignoriert");
    o.openFlags = 0;
    if (std::fabs(o.sill) <= kTol) {
        o.openFlags |= kOpeningOnFloor;
        return {};
    }
    if (o.sill < margin)
        return format(text(L"Öffnung liegt zu nah am unteren Rand (mindestens %.0f mm Abstand) und wird ignoriert"),
                      margin);
    return {};
}

// Step 3: the opening clipped to the top above it; open at the top where the top is flat, else
// the margin below the top. Empty when kept.
std::wstring checkTop(tOpening& o, const TopOverOpening& top, double margin)
{
    if (o.sill + o.height > top.height) o.height = top.height - o.sill;
    if (std::fabs(o.sill + o.height - top.height) <= kTol) {
        if (o.openFlags & kOpeningOnFloor)
            return text(L"Öffnung unterbricht die Vorwand vollständig und wird ignoriert!\n\nErstellen Sie "
                        L"zwei Vorwände. Jeweils eine links und rechts der Öffnung.");
        if (!top.flat) return text(L"Öffnungen können bei dieser Wandform nicht oben offen sein.");
        o.openFlags |= kOpeningOpenAtTop;
        return {};
    }
    if (top.height - (o.sill + o.height) < margin)
        return format(text(L"Öffnung liegt zu nah am oberen Rand (mindestens %.0f mm Abstand) und wird ignoriert"),
                      margin);
    return {};
}

// Step 5: an opening with a corner strictly within the margin around an earlier opening that is
// kept goes silently (the earlier one wins; worked through in list order, this keeps the same
// openings as removing the first such later opening and starting again). Each kept opening marks
// its box widened by the margin in a two-level segment tree over the corner coordinates; a
// corner asks the tree whether a mark covers it: n log² n for n openings instead of n³.
class MarginBoxes {
    using Range = std::pair<std::size_t, std::size_t>;

public:
    MarginBoxes(const std::vector<tOpening>& openings, double margin) : m_margin(margin)
    {
        for (const tOpening& o : openings) {
            m_xs.push_back(o.position);
            m_xs.push_back(o.position + o.width);
            m_ys.push_back(o.sill);
            m_ys.push_back(o.sill + o.height);
        }
        for (std::vector<double>* values : {&m_xs, &m_ys}) {
            // A value that is no number lies within no box (every comparison with it is false).
            values->erase(std::remove_if(values->begin(), values->end(), [](double v) { return std::isnan(v); }),
                          values->end());
            std::sort(values->begin(), values->end());
            values->erase(std::unique(values->begin(), values->end()), values->end());
        }
    }

    // Whether a corner of the opening lies within a marked box.
    bool touches(const tOpening& o) const
    {
        const double xs[2] = {o.position, o.position + o.width};
        const double ys[2] = {o.sill, o.sill + o.height};
        for (double x : xs)
            for (double y : ys)
                if (!std::isnan(x) && !std::isnan(y) && covered(indexOf(m_xs, x), indexOf(m_ys, y))) return true;
        return false;
    }

    void mark(const tOpening& a)
    {
        // The corners strictly inside the widened box: the same comparisons as corner by corner.
        const Range xs = within(m_xs, a.position - m_margin, a.position + a.width + m_margin);
        const Range ys = within(m_ys, a.sill - m_margin, a.sill + a.height + m_margin);
        if (xs.first >= xs.second || ys.first >= ys.second) return;
        forCover(m_xs.size(), xs, [&](std::size_t xNode) {
            forCover(m_ys.size(), ys, [&](std::size_t yNode) { m_marks.insert(key(xNode, yNode)); });
        });
    }

private:
    // Whether a mark covers the corner at the indices (x, y).
    bool covered(std::size_t x, std::size_t y) const
    {
        return onPath(m_xs.size(), x, [&](std::size_t xNode) {
            return onPath(m_ys.size(), y, [&](std::size_t yNode) { return m_marks.count(key(xNode, yNode)) != 0; });
        });
    }

    // The nodes of a segment tree over [0, size) whose ranges make up the range, each once.
    template <class Visit>
    static void forCover(std::size_t size, Range range, Visit visit)
    {
        struct Node {
            std::size_t id, from, to;
        };
        std::vector<Node> open = {{1, 0, size}};
        while (!open.empty()) {
            const Node node = open.back();
            open.pop_back();
            if (range.second <= node.from || node.to <= range.first) continue;
            if (range.first <= node.from && node.to <= range.second) {
                visit(node.id);
                continue;
            }
            const std::size_t middle = (node.from + node.to) / 2;
            open.push_back({2 * node.id, node.from, middle});
            open.push_back({2 * node.id + 1, middle, node.to});
        }
    }

    // Whether the test holds at a node on the path from the root to the leaf.
    template <class Test>
    static bool onPath(std::size_t size, std::size_t leaf, Test test)
    {
        for (std::size_t node = 1, from = 0, to = size;;) {
            if (test(node)) return true;
            if (to - from <= 1) return false;
            const std::size_t middle = (from + to) / 2;
            node = 2 * node + (leaf < middle ? 0 : 1);
            (leaf < middle ? to : from) = middle;
        }
    }

    static std::size_t indexOf(const std::vector<double>& values, double value)
    {
        return static_cast<std::size_t>(std::lower_bound(values.begin(), values.end(), value) - values.begin());
    }

    // The indices [first, last) of the values with low < value < high.
    static Range within(const std::vector<double>& values, double low, double high)
    {
        if (std::isnan(low) || std::isnan(high)) return {0, 0};
        const auto first = std::upper_bound(values.begin(), values.end(), low);
        const auto last = std::lower_bound(first, values.end(), high);
        return {static_cast<std::size_t>(first - values.begin()), static_cast<std::size_t>(last - values.begin())};
    }

    static std::uint64_t key(std::size_t xNode, std::size_t yNode) { return (std::uint64_t{xNode} << 32) | yNode; }

    double m_margin;
    std::vector<double> m_xs, m_ys;
    std::unordered_set<std::uint64_t> m_marks;
};

// True when an opening went.
bool removeTooClose(std::vector<tOpening>& openings, double margin)
{
    MarginBoxes kept(openings, margin);
    const std::size_t before = openings.size();
    std::vector<tOpening> survivors;
    survivors.reserve(before);
    for (const tOpening& o : openings) {
        if (kept.touches(o)) continue;
        kept.mark(o);
        survivors.push_back(o);
    }
    openings.swap(survivors);
    return openings.size() != before;
}

}  // namespace

bool CVorwand::removeFailingOpenings(double margin, double leftMinimum, double rightMinimum)
{
    const double L = lengthExact > 0.0 ? lengthExact : length;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < openings.size(); ++i) {
        tOpening& o = openings[i];
        TopOverOpening top;
        std::wstring message;
        bool fits = fitsTheWall(*this, o, L, top, message);
        if (fits) message = checkEdges(*this, o, margin, leftMinimum, rightMinimum);
        if (fits && message.empty()) message = checkTop(o, top, margin);
        // Step 4: the smallest size.
        if (fits && message.empty() && (o.height < kSmallestOpening - kTol || o.width < kSmallestOpening - kTol))
            message = format(text(L"Öffnung ist zu klein (min B/H = %.0f/%.0f) und wird ignoriert"), kSmallestOpening,
                             kSmallestOpening);
        if (fits && message.empty()) {
            if (kept != i) openings[kept] = o;
            ++kept;
            continue;
        }
        if (!message.empty()) ruleMessages.push_back(message);
    }
    const bool removed = kept != openings.size();
    openings.resize(kept);
    return removed;
}

bool CVorwand::validateOpenings()
{
    // A form-4 wall carries no openings.
    if (formCode == kFormBare) {
        openings.clear();
        return true;
    }
    const double margin = 2 * getIwVerkleidungsdicke() + kOpeningMarginBeyondCladding;
    const double leftMinimum = std::max(margin, margin - startExtension);
    const double rightMinimum = std::max(margin, margin - endExtension);
    bool passed = true;
    // One pass in list order: an opening that passed its checks passes them again, so checking all
    // again from the first after each removal would remove the same ones with the same messages.
    if (removeFailingOpenings(margin, leftMinimum, rightMinimum)) passed = false;
    if (removeTooClose(openings, margin)) passed = false;
    std::stable_sort(openings.begin(), openings.end(),
                     [](const tOpening& a, const tOpening& b) { return a.position < b.position; });
    return passed;
}
