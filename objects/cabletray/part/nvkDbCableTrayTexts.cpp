// Classification of a cable-tray part from its ports, its texts, its information node and its
// position number.
#include "nvkDbCableTray.h"

#include "SaneCoordinates.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "AcDbDatabase.h"
#include "AcDbExtents.h"
#include "AcGeLine3d.h"
#include "CAnschlussGeo.h"
#include "CNode.h"
#include "GeometryConstants.h"
#include "NORVAKVARS.h"
#include "nvkAttrHelper.h"
#include "nvkBezug.h"
#include "nvkDbCableTrayAnschluss.h"
#include "nvkDbCableTrayAusschnitt.h"
#include "nvkDbCableTrayGeometry.h"
#include "nvkDbCabletrayDataDict.h"
#include "nvkDbNumberManager.h"
#include "nvkGeschossManager.h"
#include "nvkPartsDataDict.h"
#include "nvkTrayModule.h"
#include "nvkTrayPortGeometry.h"
#include "sformat.h"

namespace {

// Offsets are differences of port positions and carry their rounding noise, which grows with
// the distance from the origin: kilometres away (a drawing on survey coordinates) it reaches
// 1e-6 drawing units. A tenth of a micrometre lies far above that noise anywhere within a
// drawing and far below any offset drawn on purpose.
constexpr double kOffsetToleranceMM = 1e-4;

}  // namespace

// Works out the kind of the part from its ports, writes the sizes it finds into m_parameterDouble
// and returns the kind. Three or four ports mean a tee or a cross; two ports are told apart by
// sizes, offsets and angle; with another number of ports the kind stays as it is. For an offset
// piece the port frames may be turned as well, so the ports can differ after the call.
int nvkDbCableTray::wasBinIch()
{
    markChanged();
    const double z = unitFactor();
    // An extension already on the part wins over the drawing's setting. The value is held locally
    // and stored only at the end of the two-port path, so the earlier returns do not take the
    // setting over.
    double extension = m_parameterDouble[17];
    if (extension == 0.0) {
        if (NORVAKVARS* vars = nvkTrayVars()) {
            double value = 0.0;
            // A setting beyond any drawing (a damaged or foreign drawing) would be stored in the
            // part and make the saved part unreadable; a negative length would push the body out
            // past its ports.
            if (vars->get(L"ELEKTRO_ANLAENGUNG", value, VST_DECLARED, NvkVarObject()) && isSaneCoordinate(value) &&
                value >= 0.0) {
                extension = value;
            }
        }
    }
    recompute();
    CAnschlussGeo& geometry = nvkTrayPortGeometry();
    if (m_anschlussAnzahl == 3 || m_anschlussAnzahl == 4) {
        setBauteilTyp(m_anschlussAnzahl == 4 ? kEtKreuzung : kEtTStueck);
        const double h0 = getAnschlussHoehe(0), b0 = getAnschlussBreite(0);
        const double b1 = getAnschlussBreite(1), b2 = getAnschlussBreite(2);
        // Overall length of the run: the branch width, parameter 11 on both sides of it and the
        // extension at both ends. With 50 for parameter 11, a branch 100 wide and no extension it
        // gives 200.
        m_parameterDouble[0] = 2.0 * m_parameterDouble[11] + b2 + 2.0 * m_parameterDouble[17];
        m_parameterDouble[1] = h0;
        m_parameterDouble[2] = b0;
        m_parameterDouble[4] = b1;
        m_parameterDouble[8] = b2;
        const nvkDbCableTrayAnschluss* p0 = m_anschluesse[0];
        const nvkDbCableTrayAnschluss* p1 = m_anschluesse[1];
        const nvkDbCableTrayAnschluss* p2 = m_anschluesse[2];
        AcGePoint3d hit;
        // The axes of port 0 and of the branch cross in the middle of the branch. The distance to
        // that point less half the branch width leaves the piece up to the near edge of the
        // branch: 250 with a branch 100 wide gives 200. Where the lines do not meet, parameter 10
        // keeps its former value.
        if (AcGeLine3d(p0->getPosition(), p0->getNormal()).intersectWith(AcGeLine3d(p2->getPosition(), p2->getNormal()),
                                                                          hit)) {
            m_parameterDouble[10] = nvkTrayRoundHalfUp(p0->getPosition().distanceTo(hit) / z) - b2 / 2.0;
        }
        // Here the X axes are crossed, not the normals: they run along the two port faces and meet
        // at the outer corner. The distance from port 1 less half its width is how far the branch
        // stands out from the side of the run: 250 with a run 200 wide gives 150.
        if (AcGeLine3d(p1->getPosition(), p1->getXVec()).intersectWith(AcGeLine3d(p2->getPosition(), p2->getXVec()),
                                                                        hit)) {
            m_parameterDouble[9] = nvkTrayRoundHalfUp(p1->getPosition().distanceTo(hit) / z) - b1 / 2.0;
        }
        return m_bauteilTyp;
    }
    if (m_anschlussAnzahl != 2) return m_bauteilTyp;
    // A Stutzen must leave before the comparison below, which would turn one with two equal,
    // centred ports into a Kanal. Its extension is cleared and its size parameters are not
    // touched.
    if (m_bauteilTyp == kEtStutzen) {
        m_parameterDouble[17] = 0.0;
        return kEtStutzen;
    }
    nvkDbCableTrayAnschluss* p0 = m_anschluesse[0];
    nvkDbCableTrayAnschluss* p1 = m_anschluesse[1];
    const double h0 = p0->getHoehe(), b0 = p0->getBreite(), h1 = p1->getHoehe(), b1 = p1->getBreite();
    m_parameterDouble[1] = h0;
    m_parameterDouble[2] = b0;
    m_parameterDouble[3] = h1;
    m_parameterDouble[4] = b1;
    // The geometry object is shared, so it has to be bound to these two ports before the offsets
    // and the angle are asked for.
    geometry.setAnschluesse(p0, p1);
    double o1 = 0, o2 = 0, o3 = 0, o4 = 0;
    bool centred = false;
    // o1 and o2 are the offsets of the two edges across the width, o3 and o4 those across the
    // height. Equal values within a pair mean a change of size about the centre, opposite values a
    // sideways shift.
    geometry.getVersatz(0, 1, o1, o2, o3, o4, centred);
    const double tolerance = kOffsetToleranceMM * z;
    const auto isZero = [tolerance](double value) { return std::fabs(value) <= tolerance; };
    // A value within the tolerance counts as either sign, so 0 and 50 agree while -50 and 50 do
    // not. Without this, rounding noise on a flush edge would turn a one-sided transition into an
    // offset piece.
    const auto sameSign = [tolerance](double a, double b) {
        return (a >= -tolerance && b >= -tolerance) || (a <= tolerance && b <= tolerance);
    };
    // The half differences of the offsets are the shifts of the centre lines.
    centred = centred || (std::fabs(o1 - o2) <= 2.0 * tolerance && std::fabs(o3 - o4) <= 2.0 * tolerance);
    // Less than one degree counts as straight. Any larger angle ends the classification here: the
    // part keeps the kind it had, with sizes and angle already refreshed, because the offsets are
    // only judged between parallel ports.
    double degrees = geometry.getWinkel(0, 1) * 180.0 / kPi;
    if (std::fabs(degrees) < 1.0) degrees = 0.0;
    m_parameterDouble[15] = degrees;
    if (degrees != 0.0) return m_bauteilTyp;
    // These rounded offsets stay for the transitions; an offset piece replaces both further down.
    m_parameterDouble[5] = nvkTrayRoundHalfUp(o1 / z);
    m_parameterDouble[6] = nvkTrayRoundHalfUp(o3 / z);
    // The open side, the side a cut-out lies on and the reference edge are counted in the
    // ports' frame (side 0 at -Y, 1 at +X, 2 at +Y, 3 at -X; a cut-out names its side by the
    // angle (k - 1) quarter turns): when the frames are turned, each moves by as many sides, so
    // that the tray stays open where it was, its openings stay in their faces and its reference
    // edge stays the edge the planner aligned it by (else a turned offset piece lies on its back
    // or on its side). Called after the frames are turned, with port 0's axes from before.
    const auto keepOpenSideInPlace = [&](int quarterTurns, const AcGeVector3d& oldX, const AcGeVector3d& oldY) {
        // The reference edge is translated from the old axes of port 0 to its present ones, which
        // is why the callers copy the axes before they turn the frames.
        setBezugType(nvkBezug::translate(oldX, oldY, p0->getXVec(), p0->getYVec(), getBezugType()));
        m_indexOpenSide = static_cast<Adesk::Int8>(nvkTrayOpenSideOf(m_indexOpenSide + quarterTurns));
        for (int i = 0; i < m_ausschnittAnzahl; ++i) {
            nvkDbCableTrayAusschnitt* cutOut = m_ausschnitte[i];
            if (!cutOut) continue;
            // Finds the side from the angle and moves it on. A cut-out on side 1 has angle 0;
            // after one quarter turn it belongs to side 2 and gets 90 degrees. A cut-out at an
            // angle that matches none of the four sides keeps its rotation.
            for (int side = 0; side < 4; ++side) {
                const double angle = nvkTrayOpenSideOf(side - 1) * kPi / 2.0;
                if (std::fabs(cutOut->rotation() - angle) > 1e-10) continue;
                cutOut->setRotation(nvkTrayOpenSideOf(side + quarterTurns - 1) * kPi / 2.0);
                // Needed for the result, not only for speed: the rotation is read again for each
                // side, so the new angle could match the next side and be turned a second time.
                break;
            }
        }
    };
    // Turns both port frames a quarter about the run, so that an offset across the height becomes
    // one across the width. Port 1 faces the other way: it gets the same Y axis as port 0 and the
    // opposite X axis.
    const auto turnQuarter = [&](bool positive) {
        const AcGeVector3d x0 = p0->getXVec();
        const AcGeVector3d y0 = p0->getYVec();
        if (positive) {
            p0->setCoords(-y0, x0);
            p1->setCoords(y0, x0);
            keepOpenSideInPlace(1, x0, y0);
        } else {
            p0->setCoords(y0, -x0);
            p1->setCoords(-y0, -x0);
            keepOpenSideInPlace(3, x0, y0);
        }
        // After a quarter turn the width runs where the height ran, so the sizes change places to
        // keep the body as it was: a port 200 wide and 60 high becomes 60 wide and 200 high.
        for (nvkDbCableTrayAnschluss* port : {p0, p1}) {
            const double width = port->getBreite();
            port->setBreite(port->getHoehe());
            port->setHoehe(width);
        }
    };
    // Equal, centred ports make a straight piece. Above 900 mm it is a kEtKanal, at exactly 900 mm
    // still a kEtKanalKurz. It carries no extension, and the return comes before the setting would
    // be stored.
    if (b0 == b1 && h0 == h1 && centred) {
        setBauteilTyp(length() > 900.0 * z ? kEtKanal : kEtKanalKurz);
        m_parameterDouble[17] = 0.0;
        return m_bauteilTyp;
    }
    // The edges differ only across the width. Offsets of 50 and 50 give a symmetric transition,
    // 100 and 0 an asymmetric one, 100 and -100 an offset piece.
    if (isZero(o3) && isZero(o4)) {
        int kind = kEtEtage;
        if (sameSign(o1, o2)) kind = std::fabs(std::fabs(o1) - std::fabs(o2)) <= tolerance ? kEtUebergangSym : kEtUebergangAsym;
        setBauteilTyp(kind);
        if (kind == kEtEtage) {
            // An offset piece is kept in one form, with its offset along the positive width
            // direction. A half turn of both frames brings a negative one there; width and height
            // stay on their lines, so the sizes need no exchange.
            if (o1 <= 0.0) {
                const AcGeVector3d x0 = p0->getXVec();
                const AcGeVector3d y0 = p0->getYVec();
                p0->setCoords(-x0, -y0);
                p1->setCoords(x0, -y0);
                keepOpenSideInPlace(2, x0, y0);
            }
            m_parameterDouble[5] = std::fabs(o2) / z;
            m_parameterDouble[6] = 0.0;
        }
    } else if (isZero(o1) && isZero(o2)) {
        int kind = kEtEtage;
        if (sameSign(o4, o3)) kind = std::fabs(o4 - o3) <= tolerance ? kEtUebergangSym : kEtUebergangAsym;
        setBauteilTyp(kind);
        if (kind == kEtEtage) {
            if (o3 > 0.0) {
                turnQuarter(true);
                m_parameterDouble[5] = o3 / z;
            } else {
                turnQuarter(false);
                m_parameterDouble[5] = std::fabs(o4) / z;
            }
            m_parameterDouble[6] = 0.0;
        }
    } else {
        // With offsets in both directions the part is always a transition, symmetric only when
        // neither centre line is shifted.
        setBauteilTyp(centred ? kEtUebergangSym : kEtUebergangAsym);
    }
    // Only transitions and offset pieces get here. The extension goes in before the recompute, and
    // the cut-outs are placed last, when kind, parameters and port frames are final.
    m_parameterDouble[17] = extension;
    recompute();
    if (m_bauteilTyp == kEtEtage || m_bauteilTyp == kEtUebergangSym || m_bauteilTyp == kEtUebergangAsym) {
        placeAusschnitteOnFaces();
    }
    return m_bauteilTyp;
}

// Returns the stored short text when the part has an article number; otherwise builds one from the
// kind, the size of port 0, the table's description and the cover. If the table cannot be opened,
// the description is simply left out.
std::wstring nvkDbCableTray::generateKurztext()
{
    if (!getArtikelNummer().empty()) return getKurztext();
    std::wstring description;
    nvkPartsDataDict* table = nullptr;
    if (acdbOpenObject(table, getPartDictId(), AcDb::kForRead) == Acad::eOk) {
        description = table->getDescr();
        table->close();
    }
    std::wstring text = bauteilTypString(m_bauteilTyp);
    const double h = getAnschlussHoehe(0), w = getAnschlussBreite(0);
    // The smaller size goes first, so a tray reads the same whichever way its ports are turned:
    // 200x60 and 60x200 both give "60x200".
    const double smaller = std::min(h, w), larger = std::max(h, w);
    if (m_bauteilTyp == kEtKanal || m_bauteilTyp == kEtKanalKurz) {
        text += sformat(L" %.0fx%.0f", smaller, larger);
    } else if (m_bauteilTyp >= kEtStutzen && m_bauteilTyp <= kEtKreuzung) {
        text += description.empty() ? sformat(L" %.0fx%.0f", smaller, larger)
                                    : sformat(L" %.0fx%.0f (%ls)", smaller, larger, description.c_str());
    }
    if (m_hasDeckel) text += nvkTrayTranslate(L"@Zusatztext@ mit Deckel");
    // Kept on the part only when it is open for write: a part open for read (a listing, a
    // label) gets the text without a change the drawing's undo and save would not see.
    if (isWriteEnabled()) setKurztext(text);
    return text;
}

// The last port with a positive area gives the identifier, port 0 if there is none, and a part
// without that port gives "K_0x0". A tee with a run of 200x60 and a branch of 100x60 therefore
// gives "K_100x60". Width comes first here, whatever the larger size is.
std::wstring nvkDbCableTray::getQuerschnittKennung() const
{
    const nvkDbCableTrayAnschluss* reference = getKanalAnschluss(0);
    for (int i = 0; i < m_anschlussAnzahl; ++i) {
        if (m_anschluesse[i] && m_anschluesse[i]->getFlaeche() > 0.0) reference = m_anschluesse[i];
    }
    if (!reference) return sformat(L"K_%.0fx%.0f", 0.0, 0.0);
    return sformat(L"K_%.0fx%.0f", reference->getBreite(), reference->getHoehe());
}

// Asks the managers found for the pattern one after the other and returns the first number that is
// not empty. The result is empty when no manager is found or none has a number for this part.
std::wstring nvkDbCableTray::getPositionsNummerFor(const std::wstring& scheme) const
{
    const std::wstring pattern = scheme.empty() ? std::wstring(L"nvkDbCableTrayPosNr*") : scheme;
    // A part that is not yet in a drawing has no database of its own and is looked up in the
    // working one.
    AcDbDatabase* db = database() ? database() : acdbHostApplicationServices()->workingDatabase();
    std::vector<std::wstring> names;
    if (nvkDbNumberManager::hasNumbers(db, pattern, objectId(), names) <= 0) return std::wstring();
    const std::wstring marker = L"NVK_NUMBER_MANAGER_";
    for (std::wstring name : names) {
        // Only what follows the marker is the name getInstanceFor is given:
        // "A_NVK_NUMBER_MANAGER_B" becomes "B". A name without the marker is used whole.
        const std::size_t at = name.find(marker);
        if (at != std::wstring::npos) name = name.substr(at + marker.size());
        nvkDbNumberManager* manager = nullptr;
        if (acdbOpenObject(manager, nvkDbNumberManager::getInstanceFor(db, name), AcDb::kForRead) != Acad::eOk ||
            !manager)
            continue;
        const std::wstring number = manager->getFormattedNumber(objectId());
        manager->close();
        if (!number.empty()) return number;
    }
    return std::wstring();
}

std::wstring nvkDbCableTray::getTypeName() const { return bauteilTypString(m_bauteilTyp); }

// Adds heights and either the angle or the lengths to the node of the base class, or to a new
// "Attributes" node if the base has none. The heights are left out when the part has no ports or
// its body gives no extents.
CNode* nvkDbCableTray::getInfoNode() const
{
    CNode* root = nvkDbMediumObject::getInfoNode();
    if (!root) root = new CNode(L"Attributes");
    const nvkGeschossManager* storeys = nvkGeschossManager::instance();
    const double z = unitFactor();
    AcDbExtents extents;
    if (m_anschlussAnzahl > 0 && getGeomExtentsBody(extents) == Acad::eOk) {
        // Dividing by the unit factor brings the heights to millimetres; the absolute values
        // further down are divided by 1000 again to give metres.
        const double zs = startPoint().z / z, ze = endPoint().z / z;
        const double zmin = extents.minPoint().z / z, zmax = extents.maxPoint().z / z;
        const bool level = std::fabs(zs - ze) <= 1e-10;
        // A level part shows one height, a sloping one the heights of start and end with a slash
        // between them.
        const auto twoHeights = [&](int reference) {
            if (level) return storeys->getHoehenString(zs, 2, reference);
            return storeys->getHoehenString(zs, 2, reference) + L"/" + storeys->getHoehenString(ze, 2, reference);
        };
        const auto addText = [root](const wchar_t* key, const std::wstring& text) {
            root->AddChild(nvkAttrHelper::createNode(key, text, -1, std::wstring()));
        };
        const auto addNumber = [root](const wchar_t* key, double value, int unit, int precision) {
            root->AddChild(nvkAttrHelper::createNode(key, value, unit, precision, -1, std::wstring()));
        };
        addText(L"NVK_3D_HEIGHT_DESC_AXIS_RELATIVE:MI_REL", twoHeights(-1));
        // The edges relative to the storey the part is in, which need not be the current one.
        const auto inItsStorey = [storeys](double value) {
            std::wstring text;
            storeys->getHoehenString(value, 2, text);
            return text;
        };
        addText(L"NVK_3D_HEIGHT_DESC_BOTTOM_EDGE_RELATIVE:UK_REL", inItsStorey(zmin));
        addText(L"NVK_3D_HEIGHT_DESC_UPPER_EDGE_RELATIVE:OK_REL", inItsStorey(zmax));
        if (level) {
            addNumber(L"NVK_3D_HEIGHT_DESC_AXIS_ABSOLUT:MI_ABS", zs / 1000.0, 1001, 2);
        } else {
            // Two heights do not fit into a number node, so a sloping part gets text: 2750 and
            // 3000 give "2.75/3.00".
            addText(L"NVK_3D_HEIGHT_DESC_AXIS_ABSOLUT:MI_ABS",
                    sformat(L"%.2f/%.2f", nvkTrayRoundHalfUp2(zs / 1000.0), nvkTrayRoundHalfUp2(ze / 1000.0)));
        }
        addNumber(L"NVK_3D_HEIGHT_DESC_BOTTOM_EDGE_ABSOLUT:UK_ABS", zmin / 1000.0, 1001, 2);
        addNumber(L"NVK_3D_HEIGHT_DESC_UPPER_EDGE_ABSOLUT:OK_ABS", zmax / 1000.0, 1001, 2);
        addText(L"NVK_3D_HEIGHT_DESC_AXIS_TO_UEFF:MI_OKFB", twoHeights(0));
        addText(L"NVK_3D_HEIGHT_DESC_AXIS_TO_BEC:MI_UKD", twoHeights(3));
        addText(L"NVK_3D_HEIGHT_DESC_UPPER_EDGE_TO_BEC:OK_UKD", storeys->getHoehenString(zmax, 2, 3));
        addText(L"NVK_3D_HEIGHT_DESC_BOTTOM_EDGE_TO_BEC:UK_UKD", storeys->getHoehenString(zmin, 2, 3));
        addText(L"NVK_3D_HEIGHT_DESC_BOTTOM_EDGE_TO_UEFF:UK_OKFB", storeys->getHoehenString(zmin, 2, 0));
        addText(L"NVK_3D_HEIGHT_DESC_UPPER_EDGE_TO_UEFF:OK_OKFB", storeys->getHoehenString(zmax, 2, 0));
    }
    if (m_bauteilGruppe == kEgRichtungsaenderung) {
        root->AddChild(nvkAttrHelper::createNode(L"NVK_3D_ANGLE:WINKEL", m_parameterDouble[15], 23001, 0));
    } else {
        double fitting = 0.0;
        // Only the two run ends count; the fitting lengths of branch ports are not included. With
        // a total of 1000 and 50 at each end, the nodes show 900, 100 and 1000.
        for (int i = 0; i < 2; ++i) {
            if (const nvkDbCableTrayAnschluss* port = getKanalAnschluss(i)) fitting += port->getPasslaenge();
        }
        root->AddChild(nvkAttrHelper::createNode(L"NVK_3D_LENGTH", m_parameterDouble[0] - fitting, 1004, 0));
        root->AddChild(nvkAttrHelper::createNode(L"NVK_3D_ADDITIONAL_LENGTH", fitting, 1004, 0));
        root->AddChild(nvkAttrHelper::createNode(L"NVK_3D_TOTAL_LENGTH:LAENGE", m_parameterDouble[0], 1004, 0));
    }
    return root;
}

// Builds the readable summary, one "label: value" line after another. Sizes and weight come from
// the same Aufmass entry, while manufacturer, material and article come from the catalogue where
// it can be opened and, except for the material, from the part itself otherwise.
std::wstring nvkDbCableTray::summaryInfo() const
{
    const elektroAufmassEntry entry = getAufmassDaten(false, 0.0, std::wstring());
    std::wstring text;
    const auto line = [&text](const std::wstring& label, const std::wstring& value) {
        text += nvkTrayTranslate(label) + L": " + value + L"\n";
    };
    const auto blank = [&text] { text += L"\n"; };
    const auto number = [](double value) { return sformat(L"%.2f", value); };
    const auto whole = [](double value) { return sformat(L"%.0f", value); };
    const auto point = [](const AcGePoint3d& p) { return sformat(L"%.2f,%.2f,%.2f", p.x, p.y, p.z); };

    line(L"Bauteil-Typ", getTypeName());
    bool tableOpened = false;
    std::wstring material;
    {
        nvkPartsDataDict* table = nullptr;
        if (!getPartDictId().isNull() && acdbOpenObject(table, getPartDictId(), AcDb::kForRead) == Acad::eOk) {
            tableOpened = true;
            line(L"Hersteller", table->getHerstellerName());
            material = table->getWerkstoff();
            table->close();
        }
    }
    if (!tableOpened && !getHerstellerName().empty()) line(L"Hersteller", getHerstellerName());
    // A variable row names no article: its short text is made from the part's own sizes.
    nvkPartsDataDictRecord* row = nullptr;
    // The cast also rejects a row that opened but belongs to another kind of table; such a row is
    // closed in the else branch and the part's own article data are shown.
    if (!getPartRecId().isNull() && acdbOpenObject(row, getPartRecId(), AcDb::kForRead) == Acad::eOk &&
        nvkDbCabletrayDataDictRecord::cast(row)) {
        const auto* trayRow = nvkDbCabletrayDataDictRecord::cast(row);
        if (!trayRow->fixArtikel) {
            // generateKurztext is not const because it may store its text, which it does only on a
            // part open for write.
            line(L"Kurztext", const_cast<nvkDbCableTray*>(this)->generateKurztext());
        } else {
            line(L"Artikel-Nr.", row->getArtikelNr());
            line(L"Kurztext", row->getKurztext());
        }
        row->close();
    } else {
        if (row) row->close();
        if (!getArtikelNummer().empty()) line(L"Artikel-Nr.", getArtikelNummer());
        if (!getKurztext().empty()) line(L"Kurztext", getKurztext());
    }
    const std::wstring position = getPositionsNummerFor(std::wstring());
    line(L"Positions-Nummer", position);
    line(L"Kurzbezeichnung", bauteilTypKuerzel(m_bauteilTyp));
    blank();
    line(L"Positions-Nummer", position);

    // The dimension letters of the kind, as the parts list names them.
    struct Letter {
        const wchar_t* letter;
        double value;
        // Chooses the format: true prints without decimals, false with two, so a length of 2000
        // reads "2000" and a height of 60 reads "60.00".
        bool asText;
    };
    std::vector<Letter> letters;
    // A kind without a case, such as the cross, gets no dimension lines.
    switch (m_bauteilTyp) {
    case kEtKanal:
    case kEtKanalKurz:
    case kEtStutzen:
        letters = {{L"l", entry.laenge, true}, {L"a", entry.hoehe, false}, {L"b", entry.breite, false}};
        break;
    case kEtBogen:
    case kEtWinkel:
        letters = {{L"a", entry.hoehe, false},    {L"b", entry.breite, false},  {L"e", entry.versatz1, true},
                   {L"f", entry.versatz2, true},  {L"r", entry.radiusA, false}};
        break;
    case kEtUebergangSym:
        letters = {{L"l", entry.laenge, false}, {L"a", entry.hoehe, false},    {L"b", entry.breite, false},
                   {L"c", entry.hoehe2, false}, {L"d", entry.breite2, false}};
        break;
    case kEtUebergangAsym:
        letters = {{L"l", entry.laenge, false},  {L"a", entry.hoehe, false},     {L"b", entry.breite, false},
                   {L"c", entry.hoehe2, false},  {L"d", entry.breite2, false},   {L"e", entry.versatz1, false},
                   {L"f", entry.versatz2, false}};
        break;
    case kEtEtage:
        letters = {{L"l", entry.laenge, false}, {L"a", entry.hoehe, false}, {L"b", entry.breite, false},
                   {L"e", entry.versatz1, false}};
        break;
    case kEtTStueck:
        letters = {{L"l", entry.laenge, false},         {L"a", entry.hoehe, false},
                   {L"b", entry.breite, false},         {L"d", entry.breite2, false},
                   {L"e", entry.versatz1, false},       {L"h", entry.breiteAbzweig, false},
                   {L"m", entry.laengeAbzweig, false},  {L"n", entry.abstandAbzweig, false},
                   {L"r1", entry.radiusA, false},       {L"r2", entry.radiusB, false}};
        break;
    default: break;
    }
    for (const Letter& l : letters) text += std::wstring(l.letter) + L": " + (l.asText ? whole(l.value) : number(l.value)) + L"\n";
    if (m_bauteilTyp == kEtBogen || m_bauteilTyp == kEtWinkel) text += L"w: " + number(entry.winkel) + L"\n";
    blank();
    line(L"Material", material);
    blank();
    static const wchar_t* const kCovered[4] = {L"Deckel am Eingang", L"Deckel am Ausgang", L"Deckel am Abzweig",
                                               L"Deckel am Abzweig 2"};
    static const wchar_t* const kOpen[4] = {L"Position Eingang", L"Position Ausgang", L"Position Abzweig",
                                            L"Position Abzweig 2"};
    // The index is the port number and selects the label: 0 and 1 are the run ends, 2 and 3 the
    // branches. A covered port gets a line of its own before its position. The positions are the
    // raw drawing coordinates, not converted by the unit factor.
    for (int i = 0; i < 4; ++i) {
        const nvkDbCableTrayAnschluss* port = i < m_anschlussAnzahl ? getKanalAnschluss(i) : nullptr;
        if (!port) continue;
        if (port->hasDeckel()) {
            line(kCovered[i], std::wstring());
            line(L"Position", point(port->getPosition()));
        } else {
            line(kOpen[i], point(port->getPosition()));
        }
    }
    blank();
    line(L"Gesamtgewicht kg", sformat(L"%7.2f", entry.gesamtGewicht));
    return text;
}
