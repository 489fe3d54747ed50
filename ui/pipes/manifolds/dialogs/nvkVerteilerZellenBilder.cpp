/*
 * Draws the small symbols of the manifold grid with GDI and picks the one that fits a given part.
 * At start-up use, registerPictures walks the Picture enum, has makePicture paint a bitmap for
 * each value and registers it under the id that pictureId derives from the enum value. Later
 * cellPicture maps a part type and its turn angle to a Picture, and the same pictureId turns that
 * into the resource to show. The enum order therefore ties both paths together. Painting goes from
 * back to front: background, pipe, symbol, then the non-return arrow.
 */
#include "nvkVerteilerZellenBilder.h"

#include <cmath>
#include <cwctype>
#include <utility>
#include <vector>

#include "AfxResourceImages.h"
#include "WinGdi.h"
#include "nvkVerteilerBauteil.h"

namespace verteilerBilder {

namespace {

// Ids run on from here in enum order: kBlank is 30200 and kMarker, value 33, is 30233. A new
// enumerator in the middle shifts the ids after it.
constexpr UINT kFirstId = 30200;
constexpr int kWidth = 48, kHeight = 40;
constexpr COLORREF kBackground = 0xFFFFFF, kInk = 0x000000, kPipeColour = 0x606060;

// Categories are compared without regard to case, umlauts included: the host runs in the "C"
// locale, where towlower leaves "Ä", "Ö", "Ü" as they are.
std::wstring lower(const std::wstring& text)
{
    // Adding 0x20 maps the Latin-1 capitals to their small letters, for example Ü (0xDC) to ü
    // (0xFC). 0xD7 is the multiplication sign, which sits inside that range but has no small form.
    std::wstring result = text;
    for (wchar_t& c : result)
        c = c >= 0xC0 && c <= 0xDE && c != 0xD7 ? static_cast<wchar_t>(c + 0x20) : static_cast<wchar_t>(std::towlower(c));
    return result;
}

// The table is built once, on the first call. The lookup compares whole names, so "Absperrventil"
// does not catch "Absperrventil F1" and the order of the rows does not matter.
const std::vector<std::pair<std::wstring, Picture>>& categoryPictures()
{
    static const std::vector<std::pair<std::wstring, Picture>> table = [] {
        std::vector<std::pair<std::wstring, Picture>> rows = {
            {L"Absperrklappe", kButterfly},
            {L"Absperrventil SuperCompact", kButterfly},
            {L"Absperrklappe mit Rückflussverhinderer", kButterflyCheck},
            {L"Absperrventil F1", kGlobe},
            {L"Absperrventil", kGlobe},
            {L"Absperrventil F1 mit Rückflussverhinderer", kGlobeCheck},
            {L"Absperrventil mit Rückflussverhinderer", kGlobeCheck},
            {L"Absperrventil F4", kStraightGlobe},
            {L"Durchgangsformventil", kStraightGlobe},
            {L"Absperrventil F4 mit Rückflussverhinderer", kStraightGlobeCheck},
            {L"Absperrhahn", kCock},
            {L"Absperrhahn mit Rückflussverhinderer", kCockCheck},
            {L"Absperrkugelhahn", kBall},
            {L"Absperrkugelhahn mit Rückflussverhinderer", kBallCheck},
            {L"Absperrschieber", kGate},
            {L"Absperrschieber mit Rückflussverhinderer", kGateCheck},
            {L"Regelventil", kControl},
            {L"Rückschlagklappe", kCheckFlap},
            {L"Rückschlagventil", kCheckValve},
            {L"3-Wege-Ventil", kThreeWayValve},
            {L"4-Wege-Ventil", kFourWayValve},
            {L"3-Wege-Hahn", kThreeWayRightFlange},
            {L"3-Wege-Mischer", kThreeWayRightFlange},
            {L"4-Wege-Hahn", kFourWayCock},
            {L"4-Wege-Mischer", kFourWayCock},
            {L"Pumpe", kPump},
            {L"Doppelpumpe", kDoublePump},
            {L"Schmutzfänger", kStrainer},
            {L"Wärmezähler", kHeatMeter},
        };
        // The names are lowered here once, so cellPicture has to lower just the category it looks
        // for. Both sides must go through the same function to match.
        for (auto& row : rows) row.first = lower(row.first);
        return rows;
    }();
    return table;
}

// Thin drawing helper around a device context it does not own. Each call creates its own pen and
// brush, puts the previous objects back and then deletes its own, because a GDI object must not be
// deleted while it is selected.
struct Painter {
    HDC dc;
    void line(int x1, int y1, int x2, int y2, COLORREF colour = kInk, int width = 1) const
    {
        HPEN pen = ::CreatePen(PS_SOLID, width, colour);
        HGDIOBJ old = ::SelectObject(dc, pen);
        ::MoveToEx(dc, x1, y1, nullptr);
        ::LineTo(dc, x2, y2);
        ::SelectObject(dc, old);
        ::DeleteObject(pen);
    }
    // An unfilled shape is still painted with the background colour, so it covers what was drawn
    // beneath it. That makes the order of calls matter. Polygon closes the outline itself, so the
    // first point is not repeated.
    void shape(const std::vector<POINT>& points, bool filled) const
    {
        HPEN pen = ::CreatePen(PS_SOLID, 1, kInk);
        HBRUSH brush = ::CreateSolidBrush(filled ? kInk : kBackground);
        HGDIOBJ oldPen = ::SelectObject(dc, pen);
        HGDIOBJ oldBrush = ::SelectObject(dc, brush);
        ::Polygon(dc, points.data(), static_cast<int>(points.size()));
        ::SelectObject(dc, oldPen);
        ::SelectObject(dc, oldBrush);
        ::DeleteObject(pen);
        ::DeleteObject(brush);
    }
    void circle(int cx, int cy, int r, bool filled) const
    {
        // Ellipse leaves out the right and bottom edge of its box, hence the + 1 below: with r = 8
        // the circle spans 8 pixels to both sides of its centre.
        HPEN pen = ::CreatePen(PS_SOLID, 1, kInk);
        HBRUSH brush = ::CreateSolidBrush(filled ? kInk : kBackground);
        HGDIOBJ oldPen = ::SelectObject(dc, pen);
        HGDIOBJ oldBrush = ::SelectObject(dc, brush);
        ::Ellipse(dc, cx - r, cy - r, cx + r + 1, cy + r + 1);
        ::SelectObject(dc, oldPen);
        ::SelectObject(dc, oldBrush);
        ::DeleteObject(pen);
        ::DeleteObject(brush);
    }
    void text(const wchar_t* label) const
    {
        // A strip 14 pixels high around the middle of the cell, rows 13 to 27. The transparent
        // mode keeps the box drawn earlier visible behind the letters.
        RECT box{0, kHeight / 2 - 7, kWidth, kHeight / 2 + 7};
        ::SetBkMode(dc, TRANSPARENT);
        ::DrawTextW(dc, label, -1, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
};

constexpr int cx = kWidth / 2, cy = kHeight / 2;

// The pipe runs up the cell (the nozzle axis); a fitting sits on it in the middle.
void pipe(const Painter& p, bool full)
{
    // The two walls stand at x = 21 and x = 27. Without full they stop at y = 12 and go on at y =
    // 28, which leaves a gap of 16 pixels for the symbol.
    p.line(cx - 3, 0, cx - 3, full ? kHeight : cy - 8, kPipeColour);
    p.line(cx + 3, 0, cx + 3, full ? kHeight : cy - 8, kPipeColour);
    if (!full) {
        p.line(cx - 3, cy + 8, cx - 3, kHeight, kPipeColour);
        p.line(cx + 3, cy + 8, cx + 3, kHeight, kPipeColour);
    }
}

void valveBody(const Painter& p, bool filled)
{
    // Two triangles meeting at the centre, drawn along the pipe.
    p.shape({{cx - 7, cy - 9}, {cx + 7, cy - 9}, {cx, cy}}, filled);
    p.shape({{cx - 7, cy + 9}, {cx + 7, cy + 9}, {cx, cy}}, filled);
}

void checkMark(const Painter& p)
{
    // The flow arrow of a non-return valve at the cell's right edge.
    p.line(kWidth - 8, cy + 8, kWidth - 8, cy - 8);
    // y grows downwards, so the tip at y = 12 points up the cell; the two barbs end at y = 16.
    p.line(kWidth - 8, cy - 8, kWidth - 11, cy - 4);
    p.line(kWidth - 8, cy - 8, kWidth - 5, cy - 4);
}

void stem(const Painter& p)
{
    // The spindle leaves the centre to the right and ends in a short crossbar at x = 36. Callers
    // draw it after the body, which would otherwise paint over its start.
    p.line(cx, cy, cx + 12, cy);
    p.line(cx + 12, cy - 4, cx + 12, cy + 4);
}

void threeWay(const Painter& p, bool right, bool flange)
{
    valveBody(p, false);
    // The sign mirrors the branch: its triangle ends at x = 36 on the right or x = 12 on the left,
    // and the pipe line runs on to x = 47 or x = 1.
    const int side = right ? 1 : -1;
    p.shape({{cx, cy}, {cx + side * 12, cy - 6}, {cx + side * 12, cy + 6}}, false);
    p.line(cx + side * 12, cy, cx + side * (kWidth / 2 - 1), cy, kPipeColour);
    if (flange) p.line(cx + side * 14, cy - 7, cx + side * 14, cy + 7, kInk, 2);
}

void side(const Painter& p, bool right, bool back)
{
    pipe(p, false);
    // The nozzle ends in an elbow that leaves to one side (at the side) or to the rear.
    p.line(cx - 3, cy + 8, cx - 3, cy - 3, kPipeColour);
    p.line(cx + 3, cy + 8, cx + 3, cy + 3, kPipeColour);
    const int end = right ? kWidth - 2 : 2;
    p.line(right ? cx + 3 : cx - 3, right ? cy + 3 : cy - 3, end, right ? cy + 3 : cy - 3, kPipeColour);
    p.line(right ? cx - 3 : cx + 3, right ? cy - 3 : cy + 3, end, right ? cy - 3 : cy + 3, kPipeColour);
    // The filled dot is the sole difference between a rear connection and the plain side
    // connection.
    if (back) p.circle(right ? kWidth - 10 : 10, cy, 4, true);
}

void paint(const Painter& p, Picture picture)
{
    // These pictures are finished here: the blank cell and the marker keep their plain background,
    // and the pipe and side connections draw their own pipe. The others get the interrupted pipe
    // first and their symbol on top.
    switch (picture) {
    case kBlank: return;
    case kMarker: return;
    case kPipe: pipe(p, true); return;
    case kLeftSide: side(p, false, false); return;
    case kLeftBack: side(p, false, true); return;
    case kRightSide: side(p, true, false); return;
    case kRightBack: side(p, true, true); return;
    default: break;
    }
    pipe(p, false);
    switch (picture) {
    case kButterfly:
    case kButterflyCheck:
        p.circle(cx, cy, 8, false);
        p.line(cx - 6, cy + 6, cx + 6, cy - 6, kInk, 2);
        break;
    case kGlobe:
    case kGlobeCheck:
        valveBody(p, false);
        p.circle(cx, cy, 3, true);
        stem(p);
        break;
    case kStraightGlobe:
    case kStraightGlobeCheck:
        valveBody(p, false);
        p.line(cx - 7, cy, cx + 7, cy);
        stem(p);
        break;
    case kCock:
    case kCockCheck:
        valveBody(p, false);
        p.circle(cx, cy, 3, false);
        break;
    case kBall:
    case kBallCheck:
        valveBody(p, false);
        p.circle(cx, cy, 4, true);
        break;
    case kGate:
    case kGateCheck:
        valveBody(p, false);
        stem(p);
        break;
    case kControl:
        valveBody(p, false);
        p.line(cx, cy, cx + 10, cy);
        p.shape({{cx + 10, cy - 5}, {cx + 16, cy}, {cx + 10, cy + 5}}, false);
        break;
    case kCheckFlap:
        valveBody(p, false);
        p.line(cx - 7, cy - 9, cx + 7, cy + 9);
        break;
    case kCheckValve:
        valveBody(p, false);
        p.circle(cx, cy - 3, 2, true);
        break;
    case kThreeWayValve:
        threeWay(p, true, false);
        stem(p);
        break;
    case kFourWayValve:
        // The two calls draw the same body twice and add one branch on each side; the second body
        // lands exactly on the first.
        threeWay(p, true, false);
        threeWay(p, false, false);
        break;
    case kThreeWayRightFlange: threeWay(p, true, true); break;
    case kThreeWayRight: threeWay(p, true, false); break;
    case kThreeWayLeft: threeWay(p, false, false); break;
    case kThreeWayLeftFlange: threeWay(p, false, true); break;
    case kFourWayCock:
        threeWay(p, true, true);
        threeWay(p, false, true);
        break;
    case kPump:
        p.circle(cx, cy, 9, false);
        p.shape({{cx - 6, cy + 6}, {cx + 6, cy + 6}, {cx, cy - 8}}, false);
        break;
    case kDoublePump:
        p.circle(cx - 9, cy, 8, false);
        p.circle(cx + 9, cy, 8, false);
        p.shape({{cx - 14, cy + 5}, {cx - 4, cy + 5}, {cx - 9, cy - 7}}, false);
        p.shape({{cx + 4, cy + 5}, {cx + 14, cy + 5}, {cx + 9, cy - 7}}, false);
        break;
    case kStrainer:
        p.shape({{cx - 8, cy - 8}, {cx + 8, cy - 8}, {cx + 8, cy + 8}, {cx - 8, cy + 8}}, false);
        p.line(cx - 8, cy - 8, cx + 8, cy + 8);
        p.line(cx - 4, cy + 8, cx + 12, cy + 14);
        break;
    case kHeatMeter:
        p.shape({{cx - 10, cy - 8}, {cx + 10, cy - 8}, {cx + 10, cy + 8}, {cx - 10, cy + 8}}, false);
        // The label has to follow the box, whose background fill would cover it.
        p.text(L"WZ");
        break;
    default:
        // kFitting ends up here, as would a new enumerator without a case of its own: a box
        // crossed by both diagonals.
        p.shape({{cx - 8, cy - 8}, {cx + 8, cy - 8}, {cx + 8, cy + 8}, {cx - 8, cy + 8}}, false);
        p.line(cx - 8, cy - 8, cx + 8, cy + 8);
        p.line(cx - 8, cy + 8, cx + 8, cy - 8);
        break;
    }
    // The variants with a non-return valve share the symbol of their plain twin above and differ
    // by this arrow alone. A new variant needs an entry in both switches.
    switch (picture) {
    case kButterflyCheck:
    case kGlobeCheck:
    case kStraightGlobeCheck:
    case kCockCheck:
    case kBallCheck:
    case kGateCheck: checkMark(p); break;
    default: break;
    }
}

HBITMAP makePicture(Picture picture)
{
    const int width = picture == kMarker ? 32 : kWidth;
    const int height = picture == kMarker ? 4 : kHeight;
    HDC dc = ::CreateCompatibleDC(nullptr);
    // Without initial bits the content of the bitmap is undefined, so the fill below must cover
    // the whole area before anything is painted.
    HBITMAP bitmap = ::CreateBitmap(width, height, 1, 32, nullptr);
    HGDIOBJ old = ::SelectObject(dc, bitmap);
    HBRUSH background = ::CreateSolidBrush(picture == kMarker ? RGB(220, 0, 0) : kBackground);
    RECT all{0, 0, width, height};
    ::FillRect(dc, &all, background);
    ::DeleteObject(background);
    paint(Painter{dc}, picture);
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    // The caller takes over the bitmap. It was deselected before the device context was deleted,
    // so it can be used elsewhere.
    return bitmap;
}

}  // namespace

Picture cellPicture(const nvkVerteilerBauteil* type, double angle)
{
    // A cell without a part shows the continuous pipe, as does a kind that the switch does not
    // list. A catalogue part goes on to the search by category.
    if (!type) return kPipe;
    switch (type->kind) {
    case nvkVerteilerBauteil::kLeftSide: return kLeftSide;
    case nvkVerteilerBauteil::kLeftBack: return kLeftBack;
    case nvkVerteilerBauteil::kRightSide: return kRightSide;
    case nvkVerteilerBauteil::kRightBack: return kRightBack;
    case nvkVerteilerBauteil::kCatalogue: break;
    default: return kPipe;
    }
    const std::wstring category = lower(type->category);
    for (const auto& [name, picture] : categoryPictures()) {
        if (name != category) continue;
        // Just "3-Wege-Hahn" and "3-Wege-Mischer" map to this value, so the angle counts for them
        // alone; a "3-Wege-Ventil" looks the same at any angle.
        if (picture != kThreeWayRightFlange) return picture;
        // A part may be turned by a negative angle (the turn list offers -45° to -135°, a file
        // up to one turn either way): the picture is chosen by the direction the branch faces.
        angle = std::isfinite(angle) ? std::fmod(angle, 360.0) : 0.0;
        // fmod keeps the sign, so -45 becomes 315 and still shows the right flange, while -135
        // becomes 225 and shows the left flange. An angle that is not finite was set to 0 above.
        if (angle < 0.0) angle += 360.0;
        if (angle < 45.0 || angle >= 315.0) return kThreeWayRightFlange;
        if (angle < 135.0) return kThreeWayRight;
        if (angle < 225.0) return kThreeWayLeft;
        return kThreeWayLeftFlange;
    }
    return kFitting;
}

UINT pictureId(Picture picture)
{
    return kFirstId + static_cast<UINT>(picture);
}

void registerPictures(HINSTANCE module)
{
    // Relies on the enum running from 0 without gaps up to kPictureCount, which must stay last.
    for (int picture = 0; picture < kPictureCount; ++picture)
        mfcRegisterBitmapResource(module, pictureId(static_cast<Picture>(picture)),
                                  makePicture(static_cast<Picture>(picture)));
}

}  // namespace verteilerBilder
