// Drawing a vessel configuration: an anonymous block with the body (a box, or pipe and heads),
// every nozzle as a pipe with an optional flange joined to the body by a cut-out port, and the
// feet with their base plates; and the network component that shows the block.
//
// Frame of the block: world axes, origin on the floor below the centre of a rectangular
// vessel, below the axis of a standing one, below the middle of the axis of a lying one.
#include "CNorvakBehaelter.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <vector>

#include "AcDb3dSolid.h"
#include "AcDbBlockReference.h"
#include "AcDbBlockTableRecord.h"
#include "BlockDefEinfuegen.h"
#include "AcDbDatabase.h"
#include "AcDbObjectPointer.h"
#include "AcEdInput.h"
#include "AcGeMatrix3d.h"
#include "AcGePlane.h"
#include "AcGeScale3d.h"
#include "BlockRefErstellen.h"
#include "CNode.h"
#include "CNorvakBehaelterStutzen.h"
#include "InsertAndMoveManager.h"
#include "NORVAKVARS.h"
#include "NvkAnschluss.h"
#include "WinMessageBox.h"
#include "nvkAppPaths.h"
#include "nvkDbEndbauteil.h"
#include "nvkDbEndbauteilDataDict.h"
#include "nvkDbFlansch.h"
#include "nvkDbNetComponent.h"
#include "nvkDbRohr.h"
#include "nvkPartCreation.h"
#include "nvkTubeplanModule.h"
#include "nvkTubeplanSettings.h"

namespace {

constexpr int kBezug = 4;
constexpr int kByLayerWeight = -1;
constexpr int kVierkantflansch = 5;  // connection type of a cut-out in a vessel wall
constexpr int kGroupType = 3;
constexpr int kPartClass = 100;
constexpr double kFootTolerance = 1e-10;  // lengths this close count as equal
const AcGeVector3d& kX = AcGeVector3d::kXAxis;
const AcGeVector3d& kY = AcGeVector3d::kYAxis;
const AcGeVector3d& kZ = AcGeVector3d::kZAxis;

// What every part inside the vessel block gets: colour by block, layer "0", unit factor 1.
struct PartLook {
    AcCmColor colour;
    AcDbObjectId layer;
    double unitFactor = 1.0;
    double pressure = 0.0;
};

PartLook lookFor(AcDbBlockTableRecord* block, double pressure)
{
    PartLook look;
    look.colour.setColorMethod(AcCmEntityColor::kByBlock);
    look.layer = block->database() ? block->database()->layerZero() : AcDbObjectId();
    look.pressure = pressure;
    return look;
}

AcDbObjectId append(AcDbBlockTableRecord* block, AcDbEntity* entity)
{
    AcDbObjectId id;
    if (block->appendAcDbEntity(id, entity) != Acad::eOk) {
        delete entity;
        return AcDbObjectId();
    }
    return id;
}

// A head placed by its end point (the tip) at point, pointing along direction; its start point
// is the connection point. Null without row.
nvkDbEndbauteil* makeHead(const PartLook& look, AcDbObjectId row, const AcGePoint3d& point,
                          const AcGeVector3d& direction, const AcGeVector3d& normal)
{
    if (row.isNull()) return nullptr;
    auto* head = new nvkDbEndbauteil();
    initNewEndbauteil(head, look.unitFactor, look.colour, look.layer, AcDbObjectId(), kByLayerWeight, look.pressure, row,
                      kBezug, L"", 0.0, AcDbObjectId(), 0, point, direction, normal);
    return head;
}

nvkDbRohr* makePipe(const PartLook& look, AcDbObjectId row, const AcGePoint3d& start, const AcGePoint3d& end,
                    const AcGeVector3d& up)
{
    auto* pipe = new nvkDbRohr();
    if (!initNewRohr(pipe, look.unitFactor, look.colour, look.layer, AcDbObjectId(), kByLayerWeight, look.pressure, 0,
                     row, kBezug, L"", 0.0, AcDbObjectId(), start, end, up)) {
        delete pipe;
        return nullptr;
    }
    return pipe;
}

// Joins the nozzle pipe's inner end (port 0) to the body part (open for write) through a new
// cut-out port.
void joinByCutOut(nvkDbConnectedObject* body, nvkDbRohr* pipe, AcDbObjectId pipeId)
{
    NvkAnschluss* inner = pipe->getAnschluss(0);
    if (!inner || !body) return;
    auto* cutOut = new NvkAnschluss(kVierkantflansch, inner->getPn(), pipe->dn(), -inner->getXVec(), inner->getYVec());
    cutOut->setPosition(inner->getPosition());
    int index = -1;
    if (body->appendAusschnitt(cutOut, index)) {
        cutOut->setConnection(pipeId, 0);
        inner->setConnection(body->objectId(), index);
    } else {
        delete cutOut;
    }
}

// The body parts a build cuts nozzles into, each opened for write once for all its nozzles: one
// undo record per part instead of a copy of its growing port list per nozzle.
class OpenBodyParts {
public:
    explicit OpenBodyParts(std::initializer_list<AcDbObjectId> ids)
    {
        for (const AcDbObjectId& id : ids) {
            nvkDbConnectedObject* part = nullptr;
            if (!id.isNull() && acdbOpenObject(part, id, AcDb::kForWrite) != Acad::eOk) part = nullptr;
            m_parts.push_back(part);
        }
    }
    ~OpenBodyParts()
    {
        for (nvkDbConnectedObject* part : m_parts)
            if (part) part->close();
    }
    OpenBodyParts(const OpenBodyParts&) = delete;
    OpenBodyParts& operator=(const OpenBodyParts&) = delete;
    nvkDbConnectedObject* at(std::size_t index) const { return index < m_parts.size() ? m_parts[index] : nullptr; }

private:
    std::vector<nvkDbConnectedObject*> m_parts;
};

struct NozzleFrame {
    AcGePoint3d start;      // P on the vessel surface
    AcGeVector3d direction; // D
    AcGeVector3d normal;    // N
};

double dishRadius(AcDbObjectId row)
{
    AcDbObjectPointer<nvkDbEndbauteilDataDictRecord> record(row, AcDb::kForRead);
    return record.openStatus() == Acad::eOk ? record->woelbRadius : 0.0;
}

double rowLength(AcDbObjectId row)
{
    AcDbObjectPointer<nvkDbEndbauteilDataDictRecord> record(row, AcDb::kForRead);
    return record.openStatus() == Acad::eOk ? record->laenge : 0.0;
}

double lengthAt(AcDbObjectId row, double distance)
{
    AcDbObjectPointer<nvkDbEndbauteilDataDictRecord> record(row, AcDb::kForRead);
    return record.openStatus() == Acad::eOk ? record->getLaengeMitAusmitte(distance) : 0.0;
}

std::wstring footFile(const wchar_t* name)
{
    return getAppPathKind6() + L"behaelterbau/" + name;
}

}  // namespace

AcDbObjectId CNorvakBehaelter::buildBlock(bool silent)
{
    if (!validate(silent)) return AcDbObjectId();
    // A lying vessel's height is that of its axis. The height field keeps it at the radius or
    // above, but a larger DN chosen afterwards, or a standing vessel turned lying, can still
    // leave the shell reaching down into the floor: such a vessel is not drawn.
    if (isLying() && hoeheUeberBoden < nennweite / 2.0 - 1e-10) {
        if (!silent)
            nvkVesselError(nvkTubeplanText(L"Der liegende Behälter reicht in den Boden: seine Höhe über Boden ist "
                                           L"kleiner als sein halber Durchmesser."));
        return AcDbObjectId();
    }
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    const AcDbObjectId blockId = db ? BlockDefEinfuegen(L"*U", db) : AcDbObjectId();
    AcDbBlockTableRecord* block = nullptr;
    if (blockId.isNull() || acdbOpenObject(block, blockId, AcDb::kForWrite) != Acad::eOk) return AcDbObjectId();
    drawBody(block);
    drawNozzles(block);
    drawFeet(block);
    block->close();
    return blockId;
}

bool CNorvakBehaelter::drawBody(AcDbBlockTableRecord* block)
{
    m_bodyPipe = m_bottomHead = m_topHead = AcDbObjectId();
    const double H = hoehe, H1 = hoeheUeberBoden;
    if (form == 1) {
        auto* box = new AcDb3dSolid();
        if (box->createBox(breite, tiefe, H) != Acad::eOk) {
            delete box;
            return true;
        }
        box->transformBy(AcGeMatrix3d::translation(AcGeVector3d(0, 0, H1 + H / 2.0)));
        box->setColorIndex(0);
        box->setLayer(block->database()->layerZero());
        // A box left open could not be opened again: not drawn, not listed, not saved.
        if (!append(block, box).isNull()) box->close();
        return true;
    }
    const PartLook look = lookFor(block, druck);
    const bool lying = isLying();
    AcGePoint3d S = lying ? AcGePoint3d(-H / 2.0, 0, H1) : AcGePoint3d(0, 0, H1);
    AcGePoint3d E = lying ? AcGePoint3d(H / 2.0, 0, H1) : AcGePoint3d(0, 0, H1 + H);
    const AcGeVector3d A = lying ? kX : kZ;
    const AcGeVector3d N = lying ? kZ : kY;
    nvkDbEndbauteil* bottom = makeHead(look, bodenSatz, S, -A, N);
    if (bottom) S = bottom->startPoint();
    nvkDbEndbauteil* top = makeHead(look, deckelSatz, E, A, N);
    if (top) E = top->startPoint();
    nvkDbRohr* pipe = makePipe(look, rohrSatz, S, E, N);
    // A part the block refuses is deleted by append: forget it.
    if (pipe && (m_bodyPipe = append(block, pipe)).isNull()) pipe = nullptr;
    if (bottom && (m_bottomHead = append(block, bottom)).isNull()) bottom = nullptr;
    if (top && (m_topHead = append(block, top)).isNull()) top = nullptr;
    if (pipe) {
        // A flat end closes the body: its end is no connection of the vessel.
        if (bottom) pipe->connectTo(0, bottom, 0);
        else if (NvkAnschluss* end = pipe->getAnschluss(0)) end->setPermanentlyOccupied(true);
        if (top) pipe->connectTo(1, top, 0);
        else if (NvkAnschluss* end = pipe->getAnschluss(1)) end->setPermanentlyOccupied(true);
    }
    for (AcDbEntity* part : {static_cast<AcDbEntity*>(pipe), static_cast<AcDbEntity*>(bottom), static_cast<AcDbEntity*>(top)})
        if (part) part->close();
    return true;
}

void CNorvakBehaelter::drawNozzles(AcDbBlockTableRecord* block)
{
    const PartLook look = lookFor(block, druck);
    const double H = hoehe, H1 = hoeheUeberBoden, B = breite, T = tiefe;
    const bool lying = isLying();
    const AcGePoint3d S0 = lying ? AcGePoint3d(-H / 2.0, 0, H1) : AcGePoint3d(0, 0, H1);
    const double r = getKoerperRadius();

    enum Face { kBody, kBottom, kTop, kFront, kLeft, kRight, kBack };
    auto frameOf = [&](Face face, const CNorvakBehaelterStutzen& s) {
        NozzleFrame f;
        const double phi = s.winkel, a = s.abstand;
        if (form == 1) {
            const AcGePoint3d C(0, 0, H1 + H / 2.0);
            switch (face) {
            case kBottom: f = {AcGePoint3d(phi, -a, H1), -kZ, kX}; break;
            case kTop: f = {AcGePoint3d(phi, a, H1 + H), kZ, kX}; break;
            case kFront: f = {C - (T / 2.0) * kY + phi * kX + a * kZ, -kY, kZ}; break;
            case kLeft: f = {C - (B / 2.0) * kX - phi * kY + a * kZ, -kX, kZ}; break;
            case kRight: f = {C + (B / 2.0) * kX + phi * kY + a * kZ, kX, kZ}; break;
            default: f = {C + (T / 2.0) * kY - phi * kX + a * kZ, kY, kZ}; break;
            }
            return f;
        }
        if (face == kBody) {
            const double psi = s.ausrichtung, alpha = s.axialeAbweichung;
            const AcGeVector3d R = lying ? -kY * std::cos(phi) + kZ * std::sin(phi) : kX * std::cos(phi) + kY * std::sin(phi);
            const AcGeVector3d D0 = lying ? -kY * std::cos(psi) + kZ * std::sin(psi) : kX * std::cos(psi) + kY * std::sin(psi);
            const AcGeVector3d N0 = lying ? -kX : kZ;
            const AcGeVector3d axial = lying ? a * kX : a * kZ;
            f.direction = (D0 * std::cos(alpha) + N0 * std::sin(alpha)).normal();
            f.normal = N0 * std::cos(alpha) - D0 * std::sin(alpha);
            f.start = S0 + r * R + axial;
            return f;
        }
        const AcDbObjectId row = face == kBottom ? bodenSatz : deckelSatz;
        const double delta = row.isNull() ? 0.0 : rowLength(row) - lengthAt(row, a + s.nennweite / 2.0);
        AcGeVector3d R;
        if (!lying) {
            R = kX * std::cos(phi) + kY * std::sin(phi);
            f.start = S0 + (face == kBottom ? delta : H - delta) * kZ + a * R;
            f.direction = face == kBottom ? -kZ : kZ;
            f.normal = kZ.crossProduct(R);
        } else if (face == kBottom) {
            R = -kY * std::cos(phi) + kZ * std::sin(phi);
            f.start = S0 + delta * kX + a * R;
            f.direction = -kX;
            f.normal = R.crossProduct(kX);
        } else {
            R = kY * std::cos(phi) + kZ * std::sin(phi);
            f.start = S0 + (H - delta) * kX + a * R;
            f.direction = kX;
            f.normal = kX.crossProduct(R);
        }
        const double rho = row.isNull() ? 0.0 : dishRadius(row);
        if (s.radial && rho > 0.0) {
            const double theta = std::atan(a / rho);
            f.direction = f.direction * std::cos(theta) + R * std::sin(theta);
        }
        return f;
    };

    const OpenBodyParts body{m_bodyPipe, m_bottomHead, m_topHead};
    auto drawOne = [&](Face face, const CNorvakBehaelterStutzen& s) {
        if (!s.isValid() || s.rohrSatz.isNull()) return;
        const NozzleFrame f = frameOf(face, s);
        const AcGePoint3d Q = f.start + s.auskragung * f.direction;
        nvkDbFlansch* flange = nullptr;
        AcGePoint3d pipeEnd = Q;
        PartLook nozzleLook = look;
        nozzleLook.pressure = s.druck;
        if (!s.flanschSatz.isNull()) {
            flange = new nvkDbFlansch();
            initNewFlansch(flange, nozzleLook.unitFactor, nozzleLook.colour, nozzleLook.layer, AcDbObjectId(),
                           kByLayerWeight, nozzleLook.pressure, s.flanschSatz, kBezug, L"", 0.0, AcDbObjectId(), 1, Q,
                           -f.direction, f.normal);
            if (const NvkAnschluss* face1 = flange->getAnschluss(1)) pipeEnd = face1->getPosition();
            if (append(block, flange).isNull()) flange = nullptr;
        }
        nvkDbRohr* pipe = makePipe(nozzleLook, s.rohrSatz, f.start, pipeEnd, f.normal);
        AcDbObjectId pipeId;
        if (pipe) pipeId = append(block, pipe);
        if (!pipeId.isNull()) {
            if (flange) pipe->connectTo(1, flange, 1);
            nvkDbConnectedObject* bodyPart = nullptr;
            if (form == 0 && face == kBody) bodyPart = body.at(0);
            else if (form == 0 && face == kBottom) bodyPart = body.at(1);
            else if (form == 0 && face == kTop) bodyPart = body.at(2);
            if (bodyPart) joinByCutOut(bodyPart, pipe, pipeId);
            else if (NvkAnschluss* inner = pipe->getAnschluss(0)) inner->setPermanentlyOccupied(true);
            pipe->close();
        }
        if (flange) flange->close();
    };

    const struct {
        const CNorvakStutzenListe& list;
        Face face;
        bool drawn;
    } lists[] = {
        {stutzenKoerper, kBody, form == 0}, {stutzenBoden, kBottom, true},    {stutzenDeckel, kTop, true},
        {stutzenVorne, kFront, form == 1},  {stutzenLinks, kLeft, form == 1}, {stutzenRechts, kRight, form == 1},
        {stutzenHinten, kBack, form == 1},
    };
    for (const auto& entry : lists) {
        if (!entry.drawn) continue;
        for (std::intptr_t i = 0; i < entry.list.GetSize(); ++i) drawOne(entry.face, *entry.list[i]);
    }
}

void CNorvakBehaelter::drawFeet(AcDbBlockTableRecord* block)
{
    if (getFussAnzahlGesamt() <= 0) return;
    const double d = fussBreite;
    const double c = fussForm == 1 ? fussTiefe : fussBreite;
    const double e = 0.1 * d;
    const std::wstring plateFile = footFile(L"RechteckKoerper.dwg");
    const std::wstring footBody = footFile(fussForm == 1 ? L"RechteckKoerper.dwg" : L"RundKoerper.dwg");
    AcDbDatabase* db = block->database();
    auto place = [&](const std::wstring& file, const AcGePoint3d& at, const AcGeScale3d& scale) {
        AcDbBlockReference* reference = BlockRefErstellen(file, L"0", AcGePlane(at, kX, kY), scale, nullptr, db);
        if (reference && !append(block, reference).isNull()) reference->close();
    };
    auto plate = [&](double x, double y) { place(plateFile, AcGePoint3d(x, y, 0), AcGeScale3d(1.5 * d, 1.5 * c, e)); };
    auto foot = [&](double x, double y, double top) {
        place(footBody, AcGePoint3d(x, y, e), AcGeScale3d(d, c, top - e));
    };

    if (form == 1) {
        // A tank standing lower than a base plate is thick has no room for feet: a foot of no
        // or negative height would be drawn mirrored, down into the floor.
        if (hoeheUeberBoden - e <= kFootTolerance) return;
        const int nx = fussAnzahlX, ny = fussAnzahlY;
        // Whole millimetres: the pitch is cut, not rounded.
        const double px = nx > 1 ? std::trunc(fussAbstandX / (nx - 1)) : 0.0;
        const double py = ny > 1 ? std::trunc(fussAbstandY / (ny - 1)) : 0.0;
        const double x0 = -(nx - 1) * px / 2.0, y0 = -(ny - 1) * py / 2.0;
        for (int i = 0; i < nx; ++i) {
            for (int j = 0; j < ny; ++j) {
                const bool ring = i == 0 || j == 0 || i == nx - 1 || j == ny - 1;
                if (!fussRaster && !ring) continue;
                plate(x0 + i * px, y0 + j * py);
                foot(x0 + i * px, y0 + j * py, hoeheUeberBoden);
            }
        }
        return;
    }

    const int n = fussAnzahl;
    const double AX = fussAbstandX, AY = fussAbstandY, H1 = hoeheUeberBoden;
    const bool lying = isLying();
    std::vector<AcGePoint3d> positions;
    if (n == 1) {
        positions.push_back(AcGePoint3d::kOrigin);
    } else if (n == 4) {
        positions = {{-AX / 2, AY / 2, 0}, {-AX / 2, -AY / 2, 0}, {AX / 2, -AY / 2, 0}, {AX / 2, AY / 2, 0}};
    } else if (n == 2) {
        positions = {{-AX / 2, 0, 0}, {AX / 2, 0, 0}};
    } else if (lying && n % 2 == 1) {
        for (int i = 0; i < n; ++i) positions.emplace_back(-AX / 2 + i * AX / (n - 1), 0, 0);
    } else if (lying) {
        const int half = n / 2;
        for (int i = 0; i < half; ++i) {
            const double x = -AX / 2 + (half > 1 ? i * AX / (half - 1) : 0.0);
            positions.emplace_back(x, AY / 2, 0);
            positions.emplace_back(x, -AY / 2, 0);
        }
    } else {
        AcGePoint3d at(-AX / 2, 0, 0);
        const AcGeMatrix3d turn = AcGeMatrix3d::rotation(2.0 * M_PI / n, kZ, AcGePoint3d::kOrigin);
        for (int i = 0; i < n; ++i) {
            positions.push_back(at);
            at.transformBy(turn);
        }
    }

    double top = H1;
    const double radius = nennweite / 2.0;
    if (lying) {
        // Feet under the axis (odd counts, and two feet on the axis line) reach the lowest line
        // of the shell; two rows reach the shell where they stand. Rows wider than the shell
        // stop at the axis height instead of giving no number.
        if (n % 2 == 1 || n == 2) top = H1 - radius;
        else top = H1 - std::sqrt(std::max(0.0, radius * radius - std::pow((c + AY) / 2.0, 2)));
    } else {
        double g = (d + AX) / 2.0;
        if (n == 4) g = std::sqrt(std::pow((d + AY) / 2.0, 2) + std::pow((d + AX) / 2.0, 2));
        if (!bodenSatz.isNull()) top = H1 + rowLength(bodenSatz) - lengthAt(bodenSatz, g);
    }
    // A shell that reaches the plates (a lying vessel whose axis is lower than its radius, a
    // standing one lower than a plate is thick) leaves no room for feet: none is drawn rather
    // than one of negative height reaching down into the floor.
    if (top - e <= kFootTolerance) return;
    for (const AcGePoint3d& at : positions) plate(at.x, at.y);
    for (const AcGePoint3d& at : positions) foot(at.x, at.y, top);
}

AcDbObjectId CNorvakBehaelter::draw(AcDbObjectId existing)
{
    const AcDbObjectId blockId = buildBlock(false);
    if (blockId.isNull()) return AcDbObjectId();
    NORVAKVARS* vars = nvkTubeplanVars();
    AcDbObjectId componentId;
    if (existing.isNull()) {
        auto* component = new nvkDbNetComponent();
        component->setDatabaseDefaults(acdbHostApplicationServices()->workingDatabase());
        component->setMainData(blockId, AcDbObjectId(), AcDbObjectId(), AcDbObjectId(), AcDbObjectId());
        component->setBauteilGruppenTyp(kGroupType);
        component->setBauteilKlasse(kPartClass);
        {
            const nvkMediumLayerOff mediumLayerOff(vars);
            componentId = InsertAndMoveManager::startInsert(component, L"GERAET", 1, 1, 1);
        }
    } else {
        // A vessel that was erased or cannot be opened is not changed, and not reported as changed.
        AcDbObjectPointer<nvkDbNetComponent> component(existing, AcDb::kForWrite);
        if (component.openStatus() != Acad::eOk) return AcDbObjectId();
        component->setMainData(blockId, AcDbObjectId(), AcDbObjectId(), AcDbObjectId(), AcDbObjectId());
        componentId = existing;
    }
    if (componentId.isNull()) return existing;

    if (vars) {
        std::unique_ptr<CNode> tree(toNode());
        vars->make(L"BEHAELTER_DATEN", std::wstring(), VST_OBJECT, componentId);
        vars->set(L"BEHAELTER_DATEN", tree->WriteToString(L':'), VST_OBJECT, componentId);
    }
    AcDbObjectPointer<nvkDbNetComponent> component(componentId, AcDb::kForWrite);
    if (component.openStatus() == Acad::eOk) {
        std::wstring text;
        buildKurztext(text);
        component->setKurztext(text);
    }
    return componentId;
}

AcDbObjectId CNorvakBehaelter::pickVessel(AcDbObjectId previous)
{
    ads_name picked;
    ads_point at;
    if (acedEntSel(nvkTubeplanText(L"Wählen Sie einen Behälter: ").c_str(), picked, at) != RTNORM) return previous;
    AcDbObjectId id;
    std::wstring refusal;
    if (acdbGetObjectId(id, picked) == Acad::eOk && loadFromObject(id, &refusal)) return id;
    std::wstring message = nvkTubeplanText(L"Das gewählte Objekt war kein gültiger Behälter");
    if (!refusal.empty()) message += L"\n" + refusal;
    MessageBoxW(nullptr, message.c_str(), nvkTubeplanText(L"Behälterkonfiguration").c_str(), MB_OK);
    return previous;
}
