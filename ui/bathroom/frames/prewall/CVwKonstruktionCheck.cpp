// The layout check: every module is tested against the rules of the rail frame; an offending
// module is marked and the planner chooses to move it (the check then ends with false and the
// driver collects again) or to leave it out of this construction.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "AcDbObjectPointer.h"
#include "AcDbBlockReference.h"
#include "AcDbDatabase.h"
#include "AcDbDictionary.h"
#include "AcDbGroup.h"
#include "AcEdUcs.h"
#include "CVorwand.h"
#include "CVwKonstruktion.h"
#include "MarkerArrow.h"
#include "VwKonsHelpers.h"
#include "VwModuleProducts.h"
#include "WashplanModule.h"
#include "sformat.h"

using namespace vwkons;

namespace {

const wchar_t* const kCaption = L"Frambox-Konstruktion";

// The floor rail band a module keeps clear of below it (mm).
constexpr double kFloorRailBand = 105.0;
// The depth a frame needs at least (mm): with the edition switch on, and without it.
constexpr double kEditionFrameDepth = 115.0;
constexpr double kFrameDepth = 80.0;
// What a module's back depth needs behind it (mm): one profile width in a pre-wall, this much in
// a partition.
constexpr double kPartitionBackRoom = 80.0;

// The German question and warning texts in this file serve as lookup keys: the box shows what
// washplanText returns for them, so rewording a literal also changes its key.
std::wstring text(const wchar_t* key)
{
    return washplanText(key);
}

// The word book's text formatted with the numbers.
std::wstring formatted(const wchar_t* key, double value)
{
    // The looked-up text is itself the format string, so whatever is returned for a key has to
    // keep that key's single %.0f placeholder for the double.
    return sformat(text(key).c_str(), value);
}

// Serves the overlap questions, whose texts hold four %i in the order first module, second module,
// first, second. The text returned for such a key needs the same four integer placeholders.
std::wstring formatted(const wchar_t* key, int a, int b, int c, int d)
{
    return sformat(text(key).c_str(), a, b, c, d);
}

// Every box of the check is the system's warning under the construction's caption.
FrameMessage warning(const std::wstring& message)
{
    FrameMessage box;
    box.box = FrameMessage::Box::kSystem;
    box.icon = FrameMessage::Icon::kWarning;
    box.text = message;
    box.caption = kCaption;
    return box;
}

// Reads the block's insertion point. A block that cannot be opened yields the origin instead of an
// error, so two failed reads compare as the same place.
AcGePoint3d blockPosition(AcDbObjectId id)
{
    AcDbObjectPointer<AcDbBlockReference> ref(id, AcDb::kForRead);
    if (ref.openStatus() != Acad::eOk || !ref) return AcGePoint3d();
    return ref->position();
}

// This pair of texts and the pairs after it are indexed by face: 0 is the back and 1 the front,
// matching f in the checks.
const wchar_t* const kStartOutside[2] = {
    L"Das Modul hinten links liegt %.0f mm außerhalb der Installationswand.\nSoll die Lage des Moduls automatisch korrigiert werden?",
    L"Das Modul vorne links liegt %.0f mm außerhalb der Installationswand.\nSoll die Lage des Moduls automatisch korrigiert werden?"};
const wchar_t* const kStartClose[2] = {
    L"Das Modul hinten links liegt zu nah im Bereich des linken Eckprofils.\n\nSoll das Modul... \n1) ...so verschoben werden, dass es das Eckprofil mitnutzt?\n2) ...weit genug vom Eckprofil weggeschoben werden?\n3) ...nicht berücksichtigt werden?",
    L"Das Modul vorne links liegt zu nah im Bereich des linken Eckprofils.\n\nSoll das Modul... \n1) ...so verschoben werden, dass es das Eckprofil mitnutzt?\n2) ...weit genug vom Eckprofil weggeschoben werden?\n3) ...nicht berücksichtigt werden?"};
const wchar_t* const kEndOutside[2] = {
    L"Das Modul hinten rechts liegt %.0f mm außerhalb der Installationswand.\nSoll die Lage des Moduls automatisch korrigiert werden?",
    L"Das Modul vorne rechts liegt %.0f mm außerhalb der Installationswand.\nSoll die Lage des Moduls automatisch korrigiert werden?"};
const wchar_t* const kEndClose[2] = {
    L"Das Modul hinten rechts liegt zu nah im Bereich des rechten Eckprofils.\n\nSoll das Modul... \n1) ...so verschoben werden, dass es das Eckprofil mitnutzt?\n2) ...weit genug vom Eckprofil weggeschoben werden?\n3) ...nicht berücksichtigt werden?",
    L"Das Modul vorne rechts liegt zu nah im Bereich des rechten Eckprofils.\n\nSoll das Modul... \n1) ...so verschoben werden, dass es das Eckprofil mitnutzt?\n2) ...weit genug vom Eckprofil weggeschoben werden?\n3) ...nicht berücksichtigt werden?"};
const wchar_t* const kStacked[2] = {
    L"Das %i. Modul hinten überschneidet sich mit dem %i. Modul.\n\nWählen Sie die Vorgehensweise zur Korrektur:\n\n1) Die Module übereinander ausrichten.\n2) Das %i. Modul versetzen.\n3) Das %i. Modul versetzen.\n4) Die Module nicht berücksichtigen.",
    L"Das %i. Modul vorne überschneidet sich mit dem %i. Modul.\n\nWählen Sie die Vorgehensweise zur Korrektur:\n\n1) Die Module übereinander ausrichten.\n2) Das %i. Modul versetzen.\n3) Das %i. Modul versetzen.\n4) Die Module nicht berücksichtigen."};
const wchar_t* const kSideBySide[2] = {
    L"Das %i. Modul hinten überschneidet sich mit dem %i. Modul.\n\nWählen Sie die Vorgehensweise zur Korrektur:\n\n1) Das %i. Modul versetzen.\n2) Das %i. Modul versetzen.\n3) Die Module nicht berücksichtigen.",
    L"Das %i. Modul vorne überschneidet sich mit dem %i. Modul.\n\nWählen Sie die Vorgehensweise zur Korrektur:\n\n1) Das %i. Modul versetzen.\n2) Das %i. Modul versetzen.\n3) Die Module nicht berücksichtigen."};
const wchar_t* const kTooLow =
    L"Das Modul sitzt %.0f mm zu niedrig in der Installationswand.\nWählen Sie die Vorgehensweise zur Korrektur:\n\nDas Modul ...\n1) ... inkl. Keramik passend nach oben versetzen.\n2) ... ohne Keramik passend nach oben versetzen.\n3) ... nicht berücksichtigen.";
const wchar_t* const kTooLowStuck =
    L"Das Modul sitzt %.0f mm zu niedrig in der Installationswand.\nEs lässt sich auch nicht hoch genug versetzen.\n\nBitte korrigieren Sie die Vorwandgeometrie.";
const wchar_t* const kWallTooLow =
    L"Die Vorwandhöhe ist für dieses Modul %.0f mm zu niedrig.\nWählen Sie die Vorgehensweise zur Korrektur:\n\nDas Modul ...\n1) ... inkl. Keramik passend nach unten versetzen.\n2) ... ohne Keramik passend nach unten versetzen.\n3) ... nicht berücksichtigen.";
const wchar_t* const kWallTooLowStuck =
    L"Die Vorwandhöhe ist für dieses Modul %.0f mm zu niedrig.\nDas Modul lässt sich auch nicht tief genug versetzen.\n\nBitte korrigieren Sie die Vorwandgeometrie.";
const wchar_t* const kOffset =
    L"Zwei Module liegen %.0f mm versetzt zueinander gegenüber.\nDie Konstruktion kann nur korrekt ausgeführt werden, wenn die Module\nexakt gegenüber liegen, oder weit genug voneinander entfernt sind.\nWählen Sie die Vorgehensweise zur Korrektur:\n\n1) Das markierte Modul versetzen.\n2) Das gegenüberliegende Modul versetzen.\n3) Die Module nicht berücksichtigen.";
const wchar_t* const kDepth =
    L"Die Installationswand erreicht nicht die erforderliche Tiefe von %.0f mm (inkl. Beplankung).\nBitte korrigieren Sie die Installationswand-Tiefe.";
const wchar_t* const kBackAndForth =
    L"Das Modul lässt sich nicht passend in die Installationswand versetzen und wird bei der Konstruktion nicht berücksichtigt.";

}  // namespace

// Points the arrow at the middle of the module on its own face: in frame coordinates the front
// lies at y = 0 and the back at y = depth. A module from x0 = 100 to x1 = 500 is marked at x = 300
// before toDrawing takes the point into the drawing.
void CVwKonstruktion::showModule(const CIwBlocker& m, bool front) const
{
    AcGePoint3d centre((m.x0 + m.x1) / 2.0, front ? 0.0 : vorwand->depth, (m.zBottom + m.zTop) / 2.0);
    drawMarkerArrow(centre.transformBy(toDrawing), 1, 2, 5);
}

namespace {

// Keeps the positions in the order of the ids. Two layouts can be compared only when both were
// taken from ids in the same order, because sameLayout goes index by index.
std::vector<AcGePoint3d> layoutOf(const std::vector<AcDbObjectId>& modules)
{
    std::vector<AcGePoint3d> layout;
    layout.reserve(modules.size());
    for (const AcDbObjectId& id : modules) layout.push_back(blockPosition(id));
    return layout;
}

// True when one group of the drawing holds both modules (a variant's module with its crossbar,
// placed together): every move of one drags the other, so no answer could part them.
bool sameGroup(AcDbObjectId a, AcDbObjectId b)
{
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    if (!db) return false;
    AcDbObjectPointer<AcDbDictionary> groups(db->groupDictionaryId(), AcDb::kForRead);
    if (groups.openStatus() != Acad::eOk) return false;
    bool shared = false;
    // newIterator hands its object to the caller, so the unique_ptr frees it when the function
    // ends.
    std::unique_ptr<AcDbDictionaryIterator> it(groups->newIterator());
    for (; it && !it->done() && !shared; it->next()) {
        AcDbObjectPointer<AcDbGroup> group(it->objectId(), AcDb::kForRead);
        if (group.openStatus() != Acad::eOk) continue;
        shared = group->has(a) && group->has(b);
    }
    return shared;
}

// Layouts match when each module stands within 0.5 mm of its earlier place. The size test comes
// first, so the loop cannot read past the end of the shorter vector.
bool sameLayout(const std::vector<AcGePoint3d>& a, const std::vector<AcGePoint3d>& b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t k = 0; k < a.size(); ++k)
        if (a[k].distanceTo(b[k]) > 0.5) return false;
    return true;
}

}  // namespace

// The moves of all rules end here, so this one place stops modules from being pushed back and
// forth endlessly. True means the drawing has changed and the collected blockers are out of date.
// False means the planner was told, the id was put into stuckModules, and the caller is to leave
// the module out.
bool CVwKonstruktion::moveModule(AcDbObjectId id, const AcGeVector3d& v, bool withGroups)
{
    const AcGePoint3d now = blockPosition(id);
    // The history lives in a member because a successful move ends the check: it has to last into
    // the next run to recognise a return. A place within 0.5 mm of a held one is not stored twice.
    std::vector<AcGePoint3d>& held = modulePositions[id];
    if (std::find_if(held.begin(), held.end(), [&](const AcGePoint3d& p) { return p.distanceTo(now) <= 0.5; }) ==
        held.end())
        held.push_back(now);
    // A module moved from 100 to 150 has both places on record when another rule wants it back by
    // 50: the target 100 matches, and the move is refused before the drawing is touched. The
    // current place is on record too, so a step of 0.5 mm or less is also refused.
    const AcGePoint3d target = now + v;
    for (const AcGePoint3d& p : held)
        if (p.distanceTo(target) <= 0.5) {
            tell(warning(text(kBackAndForth)));
            stuckModules.insert(id);
            return false;
        }
    // A module moved with its group moves the group's other modules too; the rule of one of them
    // may move the group back. The layouts held so far catch that.
    std::vector<AcDbObjectId> modules = collectedModules;
    if (std::find(modules.begin(), modules.end(), id) == modules.end()) modules.push_back(id);
    // Taken before the move and put on record before the comparison below, since this is the
    // layout a later move might return to. Both snapshots use the same id list, which keeps them
    // comparable.
    const std::vector<AcGePoint3d> before = layoutOf(modules);
    if (std::none_of(moduleLayouts.begin(), moduleLayouts.end(),
                     [&](const std::vector<AcGePoint3d>& layout) { return sameLayout(layout, before); }))
        moduleLayouts.push_back(before);
    moveEntityWithGroups(id, v, withGroups);
    const std::vector<AcGePoint3d> after = layoutOf(modules);
    if (std::any_of(moduleLayouts.begin(), moduleLayouts.end(),
                    [&](const std::vector<AcGePoint3d>& layout) { return sameLayout(layout, after); })) {
        // Where the group's other modules went is known only after the move, so a repeated layout
        // is undone with the opposite vector and the same group setting.
        moveEntityWithGroups(id, -v, withGroups);
        tell(warning(text(kBackAndForth)));
        stuckModules.insert(id);
        return false;
    }
    return true;
}

bool CVwKonstruktion::moveAlong(const CIwBlocker& m, double distance)
{
    // The distance runs along the frame's X axis, positive towards the end of the wall. As a
    // vector it takes the rotation of toDrawing but not its shift.
    AcGeVector3d v = distance * X;
    v.transformBy(toDrawing);
    return moveModule(m.id, v, true);
}

// The step goes along the drawing's z axis without passing through toDrawing, which relies on that
// matrix keeping the vertical upright. withGroups decides whether the module's group moves along.
bool CVwKonstruktion::moveVertically(const CIwBlocker& m, double distance, bool withGroups)
{
    return moveModule(m.id, distance * AcGeVector3d::kZAxis, withGroups);
}

// Drops the module from this list only and leaves its block in the drawing. The following module
// slides into the freed index, so the calling loops do not advance afterwards.
void CVwKonstruktion::leaveOut(VwBlockerList& modules, std::size_t index)
{
    modules.erase(modules.begin() + static_cast<long>(index));
}

// Start and end rules of one face. False with moved set when a module was moved.
bool CVwKonstruktion::checkEnds(VwBlockerList& modules, bool front, bool& moved)
{
    const int f = front ? 1 : 0;
    if (modules.empty()) return true;
    // Offsets 0 and 1 belong to the start and end of the front, 2 and 3 to the start and end of
    // the back.
    const double Ls = front ? frontStartBase.x + railEndOffset(0) : backStartBase.x + railEndOffset(2);
    for (std::size_t i = 0; i < modules.size();) {
        // This is a copy because leaveOut shifts the elements of the list, which would leave a
        // reference pointing at a different module.
        const CIwBlocker m = modules[i];
        // c is the room between the start line Ls and the profile beside the module, ds the room a
        // start holder needs. With c = -12 the planner reads 12 mm outside, and a move by 12
        // brings c to 0. Deviations of up to 1 mm pass.
        const double c = m.x0 - kProfileWidth - Ls;
        const double ds = (m.flags & CIwBlocker::kHolderStart) ? CIwBlocker::kHolderRoom : 0.0;
        int action = 0;  // 0 passes, 1 disregard
        if (c < 0 && std::fabs(c) > 1.0) {
            showModule(m, front);
            if (askYesNo(warning(formatted(kStartOutside[f], -c)))) {
                // The comma expression sets moved and returns false, which ends the check at once
                // because the coordinates in the lists no longer fit the drawing. If the move is
                // refused, the module is disregarded, just as after a No.
                if (moveAlong(m, -c)) return moved = true, false;
            }
            action = 1;
        } else if (c > 0 && std::fabs(c) > 1.0 && ds > c && std::fabs(c - ds) > 1.0) {
            showModule(m, front);
            // Answers count from 0, so option 1 of the text is answer 0. With c = 20, answer 0
            // moves the module back by 20 to share the corner profile, and answer 1 moves it on by
            // ds - 20 until c equals ds.
            const int answer = askNumbered(text(kStartClose[f]), L"1;2;3", kCaption);
            if (answer == 0 && moveAlong(m, -c)) return moved = true, false;
            if (answer == 1 && moveAlong(m, ds - c)) return moved = true, false;
            action = 1;
        }
        if (action == 1)
            leaveOut(modules, i);
        else
            ++i;
    }
    const double Le = front ? frontEndBase.x - railEndOffset(1) : backEndBase.x - railEndOffset(3);
    for (std::size_t i = 0; i < modules.size();) {
        const CIwBlocker m = modules[i];
        // r mirrors c at the other end: it tells how far the module with its profile reaches past
        // the end line Le and is negative inside the wall. With r = 15 the correction is a move by
        // -15.
        const double r = m.x1 + kProfileWidth - Le;
        const double de = (m.flags & CIwBlocker::kHolderEnd) ? CIwBlocker::kHolderRoom : 0.0;
        int action = 0;
        if (r > 0 && std::fabs(r) > 1.0) {
            showModule(m, front);
            if (askYesNo(warning(formatted(kEndOutside[f], r)))) {
                if (moveAlong(m, -r)) return moved = true, false;
            }
            action = 1;
        } else if (std::fabs(r) > kTol && r > -de && std::fabs(r + de) > 1.0) {
            showModule(m, front);
            // With r = -20 the module stops 20 mm short of the corner profile. Answer 0 moves it
            // on by 20 so that r is 0, and answer 1 moves it back by de - 20 so that r is -de, the
            // full holder room.
            const int answer = askNumbered(text(kEndClose[f]), L"1;2;3", kCaption);
            if (answer == 0 && moveAlong(m, std::fabs(r))) return moved = true, false;
            if (answer == 1 && moveAlong(m, -(de - std::fabs(r)))) return moved = true, false;
            action = 1;
        }
        if (action == 1)
            leaveOut(modules, i);
        else
            ++i;
    }
    return true;
}

// Each module is compared only with its successor, and A is taken as the left one of the two, so
// the check relies on the list running along the wall from start to end.
bool CVwKonstruktion::checkOverlaps(VwBlockerList& modules, bool front, bool& moved)
{
    const int f = front ? 1 : 0;
    auto geq = [](double a, double b) { return a > b || std::fabs(a - b) <= kTol; };
    for (std::size_t i = 0; i + 1 < modules.size();) {
        const CIwBlocker A = modules[i], B = modules[i + 1];
        // Stacked means that one module's bottom lies at or above the other's top, in either order
        // and within kTol. Such modules may share the same stretch of wall.
        const bool stacked = geq(A.zBottom, B.zTop) || geq(B.zBottom, A.zTop);
        bool test = !sameGroup(A.id, B.id);
        if (test && stacked) {
            test = false;
            if (std::fabs(A.x0 - B.x0) > kTol) {
                // Stacked modules are tested only for holders that do not line up. With starts at
                // 100 and 150, a start holder on the module at 150 brings the test; equal starts
                // do not. The ends are treated alike, there with the module that ends first.
                const CIwBlocker& later = A.x0 > B.x0 ? A : B;
                if (later.flags & CIwBlocker::kHolderStart) test = true;
            }
            if (!test && std::fabs(A.x1 - B.x1) > kTol) {
                const CIwBlocker& nearer = A.x1 < B.x1 ? A : B;
                if (nearer.flags & CIwBlocker::kHolderEnd) test = true;
            }
        }
        if (!test) {
            ++i;
            continue;
        }
        // A holder widens the module by one profile width on its side, except on a special module.
        // With A ending at 500 and B starting at 480, both without holders, g is -20, and the
        // answers shift A by -20 or B by 20.
        const double bStart = ((B.flags & CIwBlocker::kHolderStart) && !(B.flags & CIwBlocker::kSpecialModule)) ? B.x0 - kProfileWidth : B.x0;
        const double aEnd = ((A.flags & CIwBlocker::kHolderEnd) && !(A.flags & CIwBlocker::kSpecialModule)) ? A.x1 + kProfileWidth : A.x1;
        const double g = bStart - aEnd;
        if (g >= 0) {
            ++i;
            continue;
        }
        showModule(A, front);
        // The numbers shown are places in the list as it stands now, counted from 1, so they shift
        // once an earlier module has been left out.
        const int n = static_cast<int>(i);
        int answer = 0;
        // Only stacked modules can be aligned above each other. The side-by-side question lacks
        // that option, so its choices are raised by one to share the branches below, where 0
        // stands for aligning.
        if (stacked)
            answer = askNumbered(formatted(kStacked[f], n + 1, n + 2, n + 1, n + 2), L"1;2;3;4", kCaption);
        else
            answer = askNumbered(formatted(kSideBySide[f], n + 1, n + 2, n + 1, n + 2), L"1;2;3", kCaption) + 1;
        if (answer == 0) {
            // B is aligned with A at the starts if both have a start holder, otherwise at the
            // ends. With A ending at 700 and B at 660, d is 40.
            const double d = ((A.flags & CIwBlocker::kHolderStart) && (B.flags & CIwBlocker::kHolderStart)) ? A.x0 - B.x0 : A.x1 - B.x1;
            if (moveAlong(B, d)) return moved = true, false;
        } else if (answer == 1) {
            if (moveAlong(A, -std::fabs(g))) return moved = true, false;
        } else if (answer == 2) {
            if (moveAlong(B, std::fabs(g))) return moved = true, false;
        }
        // The higher index goes first: erasing i first would move its partner to i, and i + 1
        // would then hit a module outside the pair. A refused move also ends up here.
        leaveOut(modules, i + 1);
        leaveOut(modules, i);
    }
    return true;
}

// H is the room left under the wall's upper edge and F the room above the floor rail band, both
// after any holder. A negative value is the length missing there, and a move is offered only if
// the opposite side can give that much.
bool CVwKonstruktion::checkHeights(VwBlockerList& modules, bool front, bool& moved)
{
    for (std::size_t i = 0; i < modules.size();) {
        const CIwBlocker m = modules[i];
        // Gives the height a module may reach at x: the wall's edge there, less a fixed 65 mm
        // where the edge is level and a slope-dependent amount at the start for a < 0 or at the
        // end for a > 0.
        auto edgeAt = [&](double x, bool atStart) {
            double h = 0.0, a = 0.0;
            getUpperEdgeAt(x, front, h, a);
            if (std::fabs(a) <= kTol) return h - 65.0;
            // A slope of 30 degrees gives 61 / tan(30°), about 105.7, so with the 44 about 149.7
            // mm come off the height. The amount grows with the slope, and the formula needs an
            // angle below 90 degrees.
            if ((atStart && a < 0) || (!atStart && a > kTol))
                return h - 61.0 / std::tan((kPi / 2.0 - std::fabs(a)) / 2.0) - 44.0;
            return h;
        };
        // The lower of the two corners governs, since the module's top is taken as level over its
        // whole width.
        const double E = std::min(edgeAt(m.x0, true), edgeAt(m.x1, false));
        const double H = E - m.zTop - ((m.flags & CIwBlocker::kHolderAbove) ? CIwBlocker::kHolderRoom : 0.0);
        const double F = m.zBottom - kFloorRailBand - ((m.flags & CIwBlocker::kHolderBelow) ? CIwBlocker::kHolderRoom : 0.0);
        bool disregard = false;
        if (H >= 0 || std::fabs(H) <= 1.0) {
            if (!(F >= 0 || std::fabs(F) <= kTol)) {
                showModule(m, front);
                // Raising the module by |F| uses up that much of H. With F = -30 and H = 50, 20 mm
                // remain above and the move is offered; with H = 20 the sum is -10, so the planner
                // is only told and the module is left out.
                if (H + F >= 0 || std::fabs(H + F) <= 1.0) {
                    const int answer = askNumbered(formatted(kTooLow, std::fabs(F)), L"1;2;3", kCaption);
                    if ((answer == 0 || answer == 1) && moveVertically(m, std::fabs(F), answer == 0))
                        return moved = true, false;
                } else {
                    tell(warning(formatted(kTooLowStuck, std::fabs(F))));
                }
                disregard = true;
            }
        } else {
            showModule(m, front);
            // This is the height of the lowest point, any holder included, after lowering the
            // module by |H|. Without a holder, zBottom = 200 and H = -60 leave 140, enough for the
            // 105 mm band; zBottom = 150 leaves 90, so no move is offered.
            const double room = H + m.zBottom - ((m.flags & CIwBlocker::kHolderBelow) ? CIwBlocker::kHolderRoom : 0.0);
            if (room >= kFloorRailBand || std::fabs(room - kFloorRailBand) <= kTol) {
                const int answer = askNumbered(formatted(kWallTooLow, std::fabs(H)), L"1;2;3", kCaption);
                if ((answer == 0 || answer == 1) && moveVertically(m, -std::fabs(H), answer == 0))
                    return moved = true, false;
            } else {
                tell(warning(formatted(kWallTooLowStuck, std::fabs(H))));
            }
            disregard = true;
        }
        if (disregard)
            leaveOut(modules, i);
        else
            ++i;
    }
    return true;
}

// Only a partition has modules facing each other, so other walls pass at once. Each front module
// is held against each back module: partly offset ones are asked about, and matching ones are
// collected for checkDepth.
bool CVwKonstruktion::checkOpposite(bool& moved)
{
    if (!isPartition(*vorwand)) return true;
    std::vector<std::pair<CIwBlocker, CIwBlocker>> pairs;
    for (std::size_t vi = 0; vi < frontModules.size();) {
        bool restart = false;
        for (std::size_t ri = 0; ri < backModules.size(); ++ri) {
            const CIwBlocker V = frontModules[vi], R = backModules[ri];
            // s is what the front module has to move to line up with the back one, and the last
            // condition that holds sets it. Front 100 to 500 against back 130 to 530 gives s = 30:
            // answer 0 moves the front by 30, answer 1 the back by -30.
            double s = 0.0;
            if (R.x0 - V.x0 > 1.0 && V.x1 - R.x0 > 1.0) s = R.x0 - V.x0;
            if (R.x1 - V.x0 > 1.0 && V.x1 - R.x1 > 1.0) s = R.x1 - V.x1;
            // A back module that covers the front one is the mirror of a front module covering the
            // back one (the same wall seen from its other face): it is asked about alike.
            if (V.x0 - R.x0 > 1.0 && R.x1 - V.x1 > 1.0) s = R.x1 - V.x1;
            if (std::fabs(s) > kTol) {
                showModule(V, true);
                const int answer = askNumbered(formatted(kOffset, std::fabs(s)), L"1;2;3", kCaption);
                if (answer == 0 && moveAlong(V, s)) return moved = true, false;
                if (answer == 1 && moveAlong(R, -s)) return moved = true, false;
                // Both modules go, so the inner loop has to stop: the front module it was
                // comparing is gone. vi stays put because the next front module now has that
                // index.
                leaveOut(frontModules, vi);
                leaveOut(backModules, ri);
                restart = true;
                break;
            }
            // Only modules whose two edges both agree within 1 mm count as a pair.
            if (std::fabs(R.x0 - V.x0) <= 1.0 && std::fabs(R.x1 - V.x1) <= 1.0) pairs.emplace_back(V, R);
        }
        if (!restart) ++vi;
    }
    m_pairs = pairs;
    return true;
}

// Finds the greatest depth any module or pair asks for and compares it with the wall. It has no
// result to return: a wall that is too shallow brings a warning but does not make the check fail.
void CVwKonstruktion::checkDepth()
{
    const bool partition = isPartition(*vorwand);
    // T starts at the frame's own minimum and can only grow. With the switch off in a partition,
    // p6 = 120 and p7 = 90 raise it from 80 to 120 and then to 90 + 80 = 170.
    double T = editionSwitch() ? kEditionFrameDepth : kFrameDepth;
    for (const VwBlockerList* list : {&frontModules, &backModules})
        for (const CIwBlocker& m : *list) {
            const double p6 = moduleGeometry(m.product, 6), p7 = moduleGeometry(m.product, 7);
            if (p6 - T > kTol) T = p6;
            const double second = p7 + (partition ? kPartitionBackRoom : kProfileWidth);
            if (second - T > kTol) T = second;
        }
    for (const auto& [v, r] : m_pairs) {
        // Modules back to back share the wall's depth, so their values add up: two of 120 need
        // 240, even if 170 was enough for each alone.
        const double sum = moduleGeometry(v.product, 6) + moduleGeometry(r.product, 6);
        if (sum - T > kTol) T = sum;
    }
    // The comparison is made without cladding, but the text names the depth including it, so the
    // cladding is added once, or twice for a partition.
    if (T > usableDepth) tell(warning(formatted(kDepth, T + cladding() * (partition ? 2.0 : 1.0))));
}

// The order matters: each rule sees only the modules that the earlier ones left in the lists, and
// checkDepth comes last because it needs the pairs from checkOpposite. True means that no module
// was moved in this run, though some may have been left out.
bool CVwKonstruktion::check()
{
    acedRedraw(nullptr, 0);
    // checkOpposite does not touch the pairs unless the wall is a partition, so those of an
    // earlier run would otherwise still count in checkDepth.
    m_pairs.clear();
    bool moved = false;
    if (!checkEnds(frontModules, true, moved)) return false;
    if (!checkEnds(backModules, false, moved)) return false;
    if (!checkOverlaps(frontModules, true, moved)) return false;
    if (!checkOverlaps(backModules, false, moved)) return false;
    if (!checkHeights(frontModules, true, moved)) return false;
    if (!checkHeights(backModules, false, moved)) return false;
    if (!checkOpposite(moved)) return false;
    checkDepth();
    acedRedraw(nullptr, 0);
    return true;
}
