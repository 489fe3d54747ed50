// The construction limits of a single pre-wall and the check of its openings.
#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <string>

#include "CDialog.h"
#include "CVorwand.h"
#include "GeometryConstants.h"
#include "NORVAKVARS.h"
#include "WashplanModule.h"
#include "WashplanSettings.h"
#include "nvkGeschossManager.h"

namespace {

std::wstring text(const wchar_t* key)
{
    return washplanText(key);
}

std::wstring format(const std::wstring& pattern, double a, double b = 0, double c = 0, double d = 0)
{
    wchar_t buffer[1024];
    std::swprintf(buffer, 1024, pattern.c_str(), a, b, c, d);
    return buffer;
}

void warn(const std::wstring& message)
{
    AfxMessageBox(message.c_str(), MB_ICONWARNING);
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
    // Values that are no numbers never pass: every comparison with them would be false.
    for (double value : {length, depth, height[0], height[1], height[2], height[3], inclination})
        if (!std::isfinite(value)) {
            warn(text(L"Aus den Maßen ergibt sich keine gültige Vorwand."));
            return 0;
        }
    return checkRidgeRules() && checkLengthRules() && checkHeightRules() && checkDepthRules() && checkPreAssemblySize();
}

bool CVorwand::checkRidgeRules()
{
    if (formCode != 1 && formCode != 2) return true;
    const double L = lengthExact, L13 = ridge1Position, L14 = ridge2Position;
    const double H1 = height[0], H2 = height[1], H3 = height[2], H4 = height[3];
    std::wstring message;
    auto below = [](double value, double limit) { return value < limit - kTol; };
    if (formCode == 1) {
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
        warn(message);
        return false;
    }
    if (std::fabs(startExtension) > 0.1 || std::fabs(endExtension) > 0.1)
        warn(text(L"Aufgrund der Komplexität dieser Dachkonstruktion mit schrägem Wandanschluss\nist die Komplettierung "
                  L"und der Massenauszug dieser Wand nur als Anhaltswert\nzu verstehen. Ebenso verliert die "
                  L"Positionsliste der Stabkonstruktion ihre Gültigkeit!"));
    return true;
}

bool CVorwand::checkLengthRules()
{
    const double VK = getIwVerkleidungsdicke();
    const bool high = formCode == 1   ? roomHigh[1] && roomHigh[2]
                      : formCode == 2 ? roomHigh[1] && roomHigh[2] && roomHigh[3]
                      : formCode == 3 ? roomHigh[2] != 0
                                      : roomHigh[1] != 0;
    std::wstring header;
    if (wallKind == 1)
        header = high ? text(L"Prüfung Konstruktionslänge raumhohe freistehende Wand:\n\n")
                      : text(L"Prüfung Konstruktionslänge teilhohe freistehende Wand:\n\n");
    else
        header = high ? text(L"Prüfung Konstruktionslänge raumhohe Vorwand:\n\n")
                      : text(L"Prüfung Konstruktionslänge teilhohe Vorwand:\n\n");
    const int freeEnds = (startCouplingKind == 0 ? 1 : 0) + (endCouplingKind == 0 ? 1 : 0);
    double maximum = 5000.0 + VK * freeEnds;
    const double minimum = 210.0 + VK * freeEnds;
    if (wallKind == 1 && depth - 2 * VK < 145.0) {
        if (roomHigh[1] == 0 && freeEnds == 2) maximum = 1000.0;
        if (roomHigh[1] == 1) maximum = 4000.0;
    }
    const double shortest = length + std::min(startExtension, 0.0) + std::min(endExtension, 0.0);
    const double longest = length + std::max(startExtension, 0.0) + std::max(endExtension, 0.0);
    if (shortest < minimum - kTol) {
        warn(header + format(text(L"Die minimale Wandlänge (inkl. Schrägen) von %.0f mm ist unterschritten!\n"), minimum));
        return false;
    }
    if (longest > maximum + kTol) {
        warn(header + format(text(L"Die maximale Wandlänge (inkl. Schrägen) von %.0f mm ist überschritten!\n"), maximum));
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
    if (formCode == 0 || formCode == 4) {
        if (std::fabs(height[0] - height[1]) <= kTol)
            checks = {{height[0] + rise, roomHigh[1]}};
        else
            checks = {{height[0], roomHigh[1]}, {height[1], roomHigh[1]}};
    } else if (formCode == 1) {
        checks = {{height[0], roomHigh[1]}, {height[1], roomHigh[2]}, {height[2], roomHigh[2]}};
    } else if (formCode == 2) {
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
        if (wallKind == 1) {
            maximum = F + 4000.0;
            if (!check.flag) recommended = F + 1500.0 + VK;
        } else {
            maximum = (depth - VK <= 145.0 && roomHigh[1] == 0) ? VK + 1500.0 : 5080.0;
        }
        std::wstring header;
        if (wallKind == 1)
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
    if (!message.empty()) warn(message);
    return !failed;
}

bool CVorwand::checkDepthRules()
{
    const double VK = getIwVerkleidungsdicke();
    const double T = depth;
    std::wstring error;
    if (T > VK * (wallKind == 1 ? 2 : 1) + 500.0 + kTol)
        error = format(text(L"Konstruktionsfehler:\n\nDie maximale Wandtiefe (inkl. Beplankung) von %.0f mm ist "
                            L"überschritten!"),
                       VK * (wallKind == 1 ? 2 : 1) + 500.0);
    else if (preAssembly && wallKind == 1 && T < 2 * VK + 145.0 - kTol)
        error = format(text(L"Konstruktionsfehler:\n\nDie minimale Wandtiefe für Trennwände mit Vormontage (inkl. "
                            L"Beplankung) von %.0f mm ist unterschritten!"),
                       2 * VK + 145.0);
    else if (preAssembly && wallKind != 1 && T < VK + (isHmVersion5Cached() ? 145.0 : 210.0) - kTol)
        error = format(text(L"Konstruktionsfehler:\n\nDie minimale Wandtiefe für Vorwände mit Vormontage (inkl. "
                            L"Beplankung) von %.0f mm ist unterschritten!"),
                       VK + (isHmVersion5Cached() ? 145.0 : 210.0));
    else if (wallKind == 1 && T < 2 * VK + 80.0 - kTol)
        error = format(roomHigh[1] ? text(L"Konstruktionsfehler:\n\nDie minimale Wandtiefe für Trennwände (inkl. "
                                          L"Beplankung) von %.0f mm ist unterschritten!")
                                   : text(L"Konstruktionsfehler:\n\nDie minimale Wandtiefe für halbhohe Raumtrenner (inkl. "
                                          L"Beplankung) von %.0f mm ist unterschritten!"),
                       2 * VK + 80.0);
    else if (wallKind != 1 && T < VK + 80.0 - kTol)
        error = format(text(L"Konstruktionsfehler:\n\nDie minimale Wandtiefe für Installationswände (inkl. Beplankung) "
                            L"von %.0f mm ist unterschritten!\n"),
                       VK + 80.0) +
                text(L"Bitte setzen sie sich mit Korla in Verbindung, um eine Lösung auszuarbeiten.");
    if (error.empty() && inclination > kPi / 4 + kTol) {
        rise = std::max(rise, 100.0);
        flatWidth = std::floor(T - rise / std::tan(inclination) + 0.5);
        if (flatWidth < 130.0 - kTol) {
            flatWidth = std::floor(T - 100.0 / std::tan(inclination) + 0.5);
            if (flatWidth >= 130.0 - kTol)
                rise = (T - flatWidth) * std::tan(inclination);
            else
                error = format(text(L"Konstruktionsfehler:\n\nDie Wandtiefe muss bei %.0f° Neigung mindestens %.0f mm "
                                    L"betragen."),
                               inclination * 180.0 / kPi, 130.0 - flatWidth + T);
        }
    }
    if (!error.empty()) {
        warn(error);
        return false;
    }
    return true;
}

bool CVorwand::checkPreAssemblySize()
{
    if (!preAssembly) return true;
    if (formCode != 0) return false;
    std::wstring message;
    if (std::fabs(height[0] - height[1]) > kTol) message = text(L"Vormontage ist nicht bei unterschiedlichen Höhen möglich.");
    if (std::fabs(startExtension) > 1.0 || std::fabs(endExtension) > 1.0)
        message = text(L"Vormontage ist bei schrägem Wandanschluss nicht möglich.");
    if (std::fabs(rise) > 1.0) message = text(L"Vormontage ist bei Dachschrägen nicht möglich.");
    if (!message.empty()) {
        warn(message);
        return false;
    }
    const double VK = getIwVerkleidungsdicke();
    const double h = height[0] - (roomHigh[1] == 0 ? VK : 0.0);
    const double l = length - VK * ((startCouplingKind == 0 ? 1 : 0) + (endCouplingKind == 0 ? 1 : 0));
    NORVAKVARS* vars = GetNorvakVarsPtr();
    const double m1 = vars->getDouble(L"IW_MAX_WANDLAENGE", DBL_MAX);
    const double m2 = vars->getDouble(L"IW_MAX_WANDBREITE", DBL_MAX);
    if (std::max(l, h) <= std::max(m1, m2) + kTol && std::min(l, h) <= std::min(m1, m2) + kTol) return true;
    return AfxMessageBox(format(text(L"Sie haben die eingestellte maximale Wandgröße für Vormontage\n(%.0fx%.0f mm) "
                                     L"überschritten:  %.0fx%.0f mm.\nWollen Sie trotzdem fortfahren?"),
                                m1, m2, l, h)
                             .c_str(),
                         MB_YESNO | MB_ICONWARNING) == IDYES;
}

bool CVorwand::checkDepthRule(bool endTest, bool coupled) const
{
    if (!isHmVersion5Cached() || wallKind == 1) return true;
    if (depth < getIwVerkleidungsdicke() + 80.0 - kTol) return false;
    if (endTest && (!upperWallId.isNull() || coupled)) return false;
    return true;
}

bool CVorwand::validateOpenings()
{
    if (formCode == 4) {
        openings.clear();
        return true;
    }
    const double VK = getIwVerkleidungsdicke();
    const double c = 2 * VK + 180.0;
    const double leftMinimum = std::max(c, c - startExtension);
    const double rightMinimum = std::max(c, c - endExtension);
    const double L = lengthExact > 0.0 ? lengthExact : length;
    const double H1 = height[0], H2 = height[1], H3 = height[2], H4 = height[3];
    const double L13 = ridge1Position, L14 = ridge2Position;
    bool passed = true;
    for (;;) {
        bool removed = false;
        for (std::size_t i = 0; i < openings.size() && !removed; ++i) {
            tOpening& o = openings[i];
            const double x = o.position, s = o.sill, w = o.width;
            double d = 0.0;
            bool flat = false;
            bool gone = formCode == 3 || x + w > L + kTol;
            if (!gone && formCode == 0) {
                if (std::fabs(H1 - H2) <= kTol) {
                    d = H1;
                    flat = true;
                } else if (H2 > H1) {
                    d = H1 + (H2 - H1) * x / L - 200.0;
                } else {
                    d = H2 + (H1 - H2) * (L - x - w) / L - 200.0;
                }
            } else if (!gone && formCode == 1) {
                auto left = [&](double at) {
                    return std::fabs(H1 - H3) <= kTol ? H1 : H1 + (H3 - H1) * at / L13 - 200.0;
                };
                auto right = [&](double atEnd) {
                    return std::fabs(H3 - H2) <= kTol ? H3 : H2 + (H3 - H2) * (L - atEnd) / (L - L13) - 200.0;
                };
                if (x + w < L13) {
                    d = left(x);
                    flat = std::fabs(H1 - H3) <= kTol;
                } else if (x >= L13) {
                    d = right(x + w);
                    flat = std::fabs(H3 - H2) <= kTol;
                } else {
                    d = std::min(left(x), right(x + w));
                }
            } else if (!gone && formCode == 2) {
                const double first = H1 + (H3 - H1) * x / L13 - 200.0;
                const double middle = std::min(H3, H4) - 200.0;
                const double last = H2 + (H4 - H2) * (L - x - w) / (L - L14) - 200.0;
                if (x + w < L13)
                    d = first;
                else if (x >= L13 && x + w <= L14)
                    d = middle;
                else if (x >= L14)
                    d = last;
                else if (x < L13)
                    d = std::min(first, x + w <= L14 ? middle : last);
                else
                    d = std::min(middle, last);
            }
            std::wstring message;
            if (!gone && d <= s + kTol) gone = true;
            if (!gone) {
                if (x < leftMinimum)
                    message = text(L"Öffnung liegt zu nah am linken Rand und wird ignoriert");
                else if (length - (x + w) < rightMinimum)
                    message = text(L"Öffnung liegt zu nah am rechten Rand und wird ignoriert");
            }
            if (!gone && message.empty()) {
                o.openFlags = 0;
                if (std::fabs(s) <= kTol)
                    o.openFlags |= 4;
                else if (s < c)
                    message = format(text(L"Öffnung liegt zu nah am unteren Rand (mindestens %.0f mm Abstand) und wird "
                                          L"ignoriert"),
                                     c);
            }
            if (!gone && message.empty()) {
                if (s + o.height > d) o.height = d - s;
                if (std::fabs(s + o.height - d) <= kTol) {
                    if (o.openFlags & 4)
                        message = text(L"Öffnung unterbricht die Vorwand vollständig und wird ignoriert!\n\nErstellen Sie "
                                       L"zwei Vorwände. Jeweils eine links und rechts der Öffnung.");
                    else if (!flat)
                        message = text(L"Öffnungen können bei dieser Wandform nicht oben offen sein.");
                    else
                        o.openFlags |= 8;
                } else if (d - (s + o.height) < c) {
                    message = format(text(L"Öffnung liegt zu nah am oberen Rand (mindestens %.0f mm Abstand) und wird "
                                          L"ignoriert"),
                                     c);
                }
            }
            if (!gone && message.empty() && (o.height < 200.0 - kTol || o.width < 200.0 - kTol))
                message = format(text(L"Öffnung ist zu klein (min B/H = %.0f/%.0f) und wird ignoriert"), 200, 200);
            if (gone || !message.empty()) {
                if (!message.empty()) warn(message);
                openings.erase(openings.begin() + static_cast<std::ptrdiff_t>(i));
                removed = true;
            }
        }
        // Spacing: a later opening whose corner lies within c of an earlier one goes silently.
        for (std::size_t i = 0; i < openings.size() && !removed; ++i)
            for (std::size_t j = i + 1; j < openings.size() && !removed; ++j) {
                const tOpening& a = openings[i];
                const tOpening& b = openings[j];
                const double corners[4][2] = {{b.position, b.sill},
                                              {b.position, b.sill + b.height},
                                              {b.position + b.width, b.sill + b.height},
                                              {b.position + b.width, b.sill}};
                for (const auto& p : corners)
                    if (p[0] > a.position - c && p[0] < a.position + a.width + c && p[1] > a.sill - c &&
                        p[1] < a.sill + a.height + c) {
                        openings.erase(openings.begin() + static_cast<std::ptrdiff_t>(j));
                        removed = true;
                        break;
                    }
            }
        if (!removed) break;
        passed = false;
    }
    std::stable_sort(openings.begin(), openings.end(),
                     [](const tOpening& a, const tOpening& b) { return a.position < b.position; });
    return passed;
}
