/*
 * Measures the fittings named in an article list from their drawings and writes the dimensions
 * back into the list. The command asks for the kind of fitting and the list file; each leaf's key
 * then names a drawing beside the list, whose numbered connection markers are collected and handed
 * to the measuring function for that kind. Results or an error text go into the leaf in memory,
 * and the file is written once, after the last leaf. The measuring functions work on marker values
 * alone and need no open drawing.
 */
#include "nvkArticleListGeometry.h"

#include <cmath>
#include <cwchar>
#include <map>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "AcDbAnschluss.h"
#include "AcDbBlockTableRecord.h"
#include "AcDbDatabase.h"
#include "AcDbSymbolTables.h"
#include "AcGeLine3d.h"
#include "AcGePlane.h"
#include "CFileDialog.h"
#include "CLeaf.h"
#include "CNode.h"
#include "NvkKeyWordManager.h"
#include "WinMessageBox.h"
#include "nvkTubeplanModule.h"
#include "sformat.h"

namespace {

constexpr int kShareDenyWrite = 0x20;

std::wstring text(const wchar_t* key) { return nvkTubeplanText(key); }

// A marker lies somewhere; its port direction is there when its axes are finite and not along
// one another (a damaged drawing may hold either).
bool placed(const nvkArtListMarker& m)
{
    return std::isfinite(m.origin.x) && std::isfinite(m.origin.y) && std::isfinite(m.origin.z);
}

bool directed(const nvkArtListMarker& m)
{
    // A direction of almost no length is turned down, because the lines, planes and normal() built
    // on it need a real one.
    const AcGeVector3d d = m.direction();
    return placed(m) && std::isfinite(d.x) && std::isfinite(d.y) && std::isfinite(d.z) && d.length() > 1e-10;
}

// With a unit direction, the length of the cross product is the perpendicular distance: the point
// (3,4,0) lies 4 from the x axis. The direction must not be zero; nvkMeasureReducer() checks that
// beforehand.
double distanceToLine(const AcGePoint3d& point, const AcGePoint3d& origin, const AcGeVector3d& direction)
{
    const AcGeVector3d u = direction.normal();
    return (point - origin).crossProduct(u).length();
}

// The markers of the needed switch-point numbers in the drawing's model space; a later marker
// of a number already found replaces the earlier one. False when the block table, model space
// or its entities cannot be had.
bool collectMarkers(AcDbDatabase& db, int needed, std::map<int, nvkArtListMarker>& markers)
{
    AcDbBlockTable* table = nullptr;
    if (db.getBlockTable(table, AcDb::kForRead) != Acad::eOk) return false;
    AcDbObjectId spaceId;
    const Acad::ErrorStatus es = table->getAt(L"*Model_Space", spaceId);
    // Closed before the status is looked at, so the table does not stay open when model space is
    // not found.
    table->close();
    AcDbBlockTableRecord* space = nullptr;
    if (es != Acad::eOk || acdbOpenObject(space, spaceId, AcDb::kForRead) != Acad::eOk) return false;
    // The ids are copied, so model space can be closed before its entities are opened one by one.
    const std::vector<AcDbObjectId> ids = space->entityIds();
    space->close();
    for (const AcDbObjectId& id : ids) {
        AcDbEntity* entity = nullptr;
        // An entity that cannot be opened is passed over; the search goes on.
        if (acdbOpenObject(entity, id, AcDb::kForRead) != Acad::eOk) continue;
        if (auto* marker = AcDbAnschluss::cast(entity)) {
            const int number = marker->getBauteilData().getSwpNr();
            // Numbers outside 1 to needed are ignored. That is why a map of the needed size is
            // known to hold every number.
            if (number >= 1 && number <= needed)
                markers[number] = {marker->position(), marker->xAxis(), marker->yAxis()};
        }
        entity->close();
        // Ends the search at the first complete set, so a repeated number replaces the earlier one
        // only until then: in the order 1, 1, 2 the second marker 1 counts, in the order 1, 2, 1
        // the first.
        if (static_cast<int>(markers.size()) == needed) break;
    }
    // Also true for an incomplete set; the caller compares the size.
    return true;
}

// Needs at least one value, since front() is read unchecked. The first value sets the separator,
// the others follow, and the exit call ends the sequence.
void setValues(CLeaf* leaf, const std::vector<double>& values)
{
    leaf->SetFirstValue(nvkArtListValue(values.front()), L'\t');
    for (std::size_t i = 1; i < values.size(); ++i) leaf->SetNextValue(nvkArtListValue(values[i]));
    leaf->ExitSetValues();
}

// The message takes the place of the measured values, so a part that could not be measured can be
// recognised in the list.
void setError(CLeaf* leaf, const wchar_t* key)
{
    leaf->SetFirstValue(text(key), L':');
    leaf->ExitSetValues();
}

void measureLeaf(CLeaf* leaf, const std::wstring& folder, nvkArtListKind kind)
{
    // Without a kind no leaf changes, not even for a drawing that is missing.
    if (kind == nvkArtListKind::kNone) return;
    // Created without a default drawing, as readDwgFile() requires, and without a document. It
    // lives on the stack and goes with its entities on return.
    AcDbDatabase side(false, true);
    // The folder is empty or ends in its slash, so key B1 in lists/a.artList leads to
    // lists/B1.dwg.
    if (side.readDwgFile((folder + leaf->GetKey() + L".dwg").c_str(), kShareDenyWrite) != Acad::eOk) {
        setError(leaf, L"Datei nicht gefunden");
        return;
    }
    const int needed = kind == nvkArtListKind::kTee ? 3 : 2;
    std::map<int, nvkArtListMarker> markers;
    // Without a readable model space the leaf keeps its old values and gets no error text.
    if (!collectMarkers(side, needed, markers)) return;
    const bool complete = static_cast<int>(markers.size()) == needed;
    switch (kind) {
    case nvkArtListKind::kBend: {
        // Must come before markers[1] and markers[2] are used: the index operator would quietly
        // add an empty marker for a missing number.
        if (!complete) return setError(leaf, L"Keine zwei Anschlüsse gefunden");
        double leg1 = 0.0, leg2 = 0.0;
        if (!nvkMeasureBend(markers[1], markers[2], leg1, leg2))
            return setError(leaf, L"Kein Schnittpunkt der Anschluesse gefunden!");
        return setValues(leaf, {leg1, leg2});
    }
    case nvkArtListKind::kTee: {
        if (!complete) return setError(leaf, L"Keine drei Anschlüsse gefunden");
        double legs[3];
        if (!nvkMeasureTee(markers[1], markers[2], markers[3], legs))
            return setError(leaf, L"Kein Schnittpunkt der Anschluesse gefunden");
        return setValues(leaf, {legs[0], legs[1], legs[2]});
    }
    case nvkArtListKind::kReducer: {
        if (!complete) return setError(leaf, L"Keine zwei Anschlüsse gefunden");
        double length = 0.0, offset = 0.0;
        if (!nvkMeasureReducer(markers[1], markers[2], length, offset))
            return setError(leaf, L"Anschluss ohne Lage oder Richtung gefunden");
        return setValues(leaf, {length, offset});
    }
    case nvkArtListKind::kNone: break;
    }
}

// A list that may be replaced: it exists with a write permission bit and is writable by us.
bool isWritableFile(const std::wstring& path)
{
    struct stat info {};
    std::string narrow;
    for (wchar_t c : path) {
        if (c < 0x80) {
            narrow += static_cast<char>(c);
        } else if (c < 0x800) {
            // Two-byte UTF-8, as the system calls below take narrow paths: ü (0xFC) becomes C3 BC.
            narrow += static_cast<char>(0xC0 | (c >> 6));
            narrow += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            // The three-byte form: the euro sign (0x20AC) becomes E2 82 AC.
            narrow += static_cast<char>(0xE0 | (c >> 12));
            narrow += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            narrow += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    if (::stat(narrow.c_str(), &info) != 0) return false;
    // access() alone is not enough, because it grants root writing even to a file without any
    // write bit.
    if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return false;
    return ::access(narrow.c_str(), W_OK) == 0;
}

}  // namespace

// Matches the menu's keywords exactly; any other text, an empty one included, gives kNone, with
// which measureLeaf() changes nothing.
nvkArtListKind nvkArtListKindOf(const std::wstring& keyword)
{
    if (keyword == L"BOGEN") return nvkArtListKind::kBend;
    if (keyword == L"TSTUECK") return nvkArtListKind::kTee;
    if (keyword == L"REDU") return nvkArtListKind::kReducer;
    return nvkArtListKind::kNone;
}

// Two decimals with a comma, whatever the locale: 1234.5 becomes 1234,50.
std::wstring nvkArtListValue(double value)
{
    std::wstring buffer = sformat(L"%.2f", value);
    std::wstring result = buffer;
    for (wchar_t& c : result)
        if (c == L'.') c = L',';
    return result;
}

// The legs run from each marker to the point where the two port axes meet: markers at (100,0,0)
// along x and (0,80,0) along y meet at the origin and give 100 and 80. Parallel or skew axes have
// no such point; the legs then stay untouched.
bool nvkMeasureBend(const nvkArtListMarker& m1, const nvkArtListMarker& m2, double& leg1, double& leg2)
{
    if (!directed(m1) || !directed(m2)) return false;
    AcGePoint3d corner;
    if (!AcGeLine3d(m1.origin, m1.direction()).intersectWith(AcGeLine3d(m2.origin, m2.direction()), corner))
        return false;
    leg1 = m1.origin.distanceTo(corner);
    leg2 = m2.origin.distanceTo(corner);
    return true;
}

bool nvkMeasureTee(const nvkArtListMarker& m1, const nvkArtListMarker& m2, const nvkArtListMarker& m3, double legs[3])
{
    // Only the branch needs a direction; the run is the line through the first two origins.
    if (!placed(m1) || !placed(m2) || !directed(m3)) return false;
    const AcGeLine3d branch(m3.origin, m3.direction());
    AcGePoint3d centre;
    bool found = false;
    if (!m1.origin.isEqualTo(m2.origin))
        found = AcGeLine3d(m1.origin, m2.origin - m1.origin).intersectWith(branch, centre);
    // Second try, for a branch that misses the run or a run whose ends coincide: the centre is
    // where the branch pierces the plane through marker 1 square to it. With the run from (0,0,0)
    // to (200,0,0) and a branch at (100,5,80) along z, the centre is (100,5,0) and the branch leg
    // 80.
    if (!found) found = branch.intersectWith(AcGePlane(m1.origin, m3.direction()), centre);
    if (!found) return false;
    // The branch leg stands in the middle: the order is marker 1, marker 3, marker 2.
    legs[0] = centre.distanceTo(m1.origin);
    legs[1] = centre.distanceTo(m3.origin);
    legs[2] = centre.distanceTo(m2.origin);
    return true;
}

// Splits the way from marker 1 to marker 2 into a part along the first axis and a part across it.
// From the origin along x to (150,0,10), the length is 150 and the offset 10; a concentric reducer
// has offset 0.
bool nvkMeasureReducer(const nvkArtListMarker& m1, const nvkArtListMarker& m2, double& length, double& offset)
{
    if (!directed(m1) || !placed(m2)) return false;
    length = AcGePlane(m1.origin, m1.direction()).distanceTo(m2.origin);
    offset = distanceToLine(m2.origin, m1.origin, m1.direction());
    return true;
}

nvkArtListResult nvkMeasureArticleList(const std::wstring& listFile, nvkArtListKind kind)
{
    const std::size_t slash = listFile.find_last_of(L"/\\");
    const std::wstring folder = slash == std::wstring::npos ? std::wstring() : listFile.substr(0, slash + 1);
    CNode list;
    if (!list.ReadFromFile(listFile, L'\t')) return nvkArtListResult::kNotRead;
    POSITION pos = list.GetFirstLeafPos();
    while (pos) {
        // GetNextLeaf() moves the position on, so the loop also advances when it returns no leaf.
        if (CLeaf* leaf = list.GetNextLeaf(pos)) measureLeaf(leaf, folder, kind);
    }
    // Tested before the write is tried; if it fails, the measured values are dropped with the list
    // in memory and the file stays as it was.
    if (!isWritableFile(listFile)) return nvkArtListResult::kNotWritten;
    return list.WriteToFile(listFile, false, false, true, 0, L'\t') ? nvkArtListResult::kWritten
                                                                    : nvkArtListResult::kNotWritten;
}

void cmdGgd()
{
    NvkKeyWordManager menu;
    menu.init(CString(text(L"|CMD|<BOGEN|Bögen><TSTUECK|T-Stücke><REDU|Reduzierungen>").c_str()));
    const std::wstring keyword = static_cast<const wchar_t*>(menu.getCommandFromContextMenu());
    CFileDialog dialog(FALSE, L"artList", nullptr, OFN_HIDEREADONLY, L"Artikelliste|*.artList||");
    // Cancelling the file dialog ends the command before any file is touched.
    if (dialog.DoModal() != IDOK) return;
    const std::wstring path = static_cast<const wchar_t*>(dialog.GetPathName());
    const nvkArtListResult result = nvkMeasureArticleList(path, nvkArtListKindOf(keyword));
    // A list that could not be read ends the command without a message.
    if (result == nvkArtListResult::kNotRead) return;
    if (result == nvkArtListResult::kNotWritten) {
        // A list that keeps its old values must not end with a success message.
        const std::wstring message = text(L"Die Artikelliste konnte nicht gespeichert werden:") + L"\n" + path;
        MessageBoxW(nullptr, message.c_str(), nullptr, MB_OK | MB_ICONWARNING);
        return;
    }
    MessageBoxW(nullptr, text(L"Fertig.").c_str(), nullptr, MB_OK);
}
