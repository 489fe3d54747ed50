// What the reducer tells others: PCF text, information node, parts-list data and its solid.
#include <cmath>
#include <cwchar>

#include "AcDb3dSolid.h"
#include "AcDbObjectPointer.h"
#include "CNode.h"
#include "Catabase.h"
#include "nvkAttrHelper.h"
#include "nvkBauteildaten.h"
#include "nvkDbUebergang.h"
#include "nvkDbUebergangDataDict.h"
#include "nvkFittingPartsList.h"
#include "nvkPartsSet.h"
#include "nvkPartsSetsManager.h"
#include "nvkPipesModule.h"
#include "nvkStrUtil.h"
#include "sformat.h"

namespace {

constexpr int kDnUnit = 1000003;

// Gives one number when the port has no minimum pressure (0) or the minimum equals the nominal
// one, otherwise a range with the minimum first. A minimum of 6 and a nominal pressure of 16 give
// "6-16"; 0 and 16 give "16".
std::wstring pressureText(const NvkAnschluss& port)
{
    const double pn = port.data().getPn();
    const double minPn = port.data().getMinPn();
    if (minPn == pn || minPn == 0.0) return FormatText(L"%.20g", pn);
    return FormatText(L"%.20g-%.20g", minPn, pn);
}

// The DN as a whole number, its fraction cut off. A DN of a damaged row or port beyond what an
// int holds is written whole all the same (casting it would be undefined); one that is no
// finite number is written as 0.
std::wstring wholeDn(double dn)
{
    if (!std::isfinite(dn)) return L"0";
    // Cutting comes before printing because %.0f rounds: 80.9 would come out as 81. A DN such as
    // -0.5 cuts to negative zero, which would print as "-0", so a zero of either sign is replaced
    // by plain 0.0.
    return sformat(L"%.0f", std::trunc(dn) == 0.0 ? 0.0 : std::trunc(dn));
}

void replace(std::wstring& text, const wchar_t* key, const std::wstring& value)
{
    nvkStrUtil::FindAndReplace(text, key, value);
}

}  // namespace

// --- PCF ---

std::wstring nvkDbUebergang::getPcfText() const
{
    assertReadEnabled();
    std::wstring text;
    const AcGePoint3d points[2] = {m_startPoint, m_endPoint};
    const NvkAnschluss* ports[2] = {&m_port0, &m_port1};
    for (int i = 0; i < 2; ++i) {
        // The string from wholeDn is a temporary that lives until the end of this statement, so
        // its c_str() stays valid during the call.
        text += sformat(L"\n    END-POINT          %.2f %.2f %.2f %ls", points[i].x, points[i].y, points[i].z,
                        wholeDn(ports[i]->getDn()).c_str());
    }
    // A second pass keeps both END-POINT lines together ahead of the open ends. A reducer with no
    // free port adds nothing here.
    for (int i = 0; i < 2; ++i) {
        if (!ports[i]->isFree()) continue;
        text += sformat(L"\n\nEND-POSITION-NULL    %.2f %.2f %.2f", points[i].x, points[i].y, points[i].z);
    }
    return text;
}

// --- Information node ---

CNode* nvkDbUebergang::getInfoNode() const
{
    // Entries are appended to the base class's node if it gives one, else to a new root. The
    // caller owns the node returned.
    CNode* node = nvkDbBaseObject::getInfoNode();
    if (!node) node = new CNode(L"Attributes");
    node->AddChild(nvkAttrHelper::createNode(L"IFC_ELEMENT_TYPE", std::wstring(L"IFC_FLOW_FITTING"), -1));
    node->AddChild(nvkAttrHelper::createNode(L"TYP", nvkPipesTranslate(L"Übergangsbauteil"), -1));
    const double dn0 = m_port0.getDn();
    const double dn1 = m_port1.getDn();
    // Equal sizes give a single entry, as for a 100/100 gasket; 100/80 gives one numbered entry
    // for each port.
    if (dn0 == dn1) {
        node->AddChild(nvkAttrHelper::createNode(L"NVK_3D_NOMINAL_DIAMETER:DN", dn0, kDnUnit, 0, -1));
    } else {
        node->AddChild(nvkAttrHelper::createNode(L"NVK_3D_NOMINAL_DIAMETER1:1-DN", dn0, kDnUnit, 0, -1));
        node->AddChild(nvkAttrHelper::createNode(L"NVK_3D_NOMINAL_DIAMETER2:2-DN", dn1, kDnUnit, 0, -1));
    }
    // At most one pressure entry is written. The first port whose geometry depends on the pressure
    // supplies it, port 0 before port 1; if neither does, the entry is left out.
    for (const NvkAnschluss* port : {&m_port0, &m_port1}) {
        if (!port->data().istGeometriePnAbhaengig()) continue;
        node->AddChild(nvkAttrHelper::createNode(L"NVK_3D_NOMINAL_PRESSURE:PN", pressureText(*port), -1));
        break;
    }
    return node;
}

// --- Parts-list data ---

nvkBauteildaten* nvkDbUebergang::getBauteilDaten(int requestBits) const
{
    assertReadEnabled();
    // Created before anything is opened, so a part whose set, table or row cannot be opened still
    // hands back an object, an empty one. The caller owns it.
    auto* result = new nvkBauteildaten();
    AcDbObjectPointer<nvkPartsSet> set(getPartsSetId(), AcDb::kForRead);
    if (set.openStatus() != Acad::eOk) return result;
    AcDbObjectPointer<nvkDbUebergangDataDict> table(getPartDictId(), AcDb::kForRead);
    if (table.openStatus() != Acad::eOk) return result;
    AcDbObjectPointer<nvkDbUebergangDataDictRecord> row(getPartRecId(), AcDb::kForRead);
    if (row.openStatus() != Acad::eOk) return result;
    nvkPartsSetsManager::instance()->ensureKdxFileLoaded(getPartDictId());

    // This code goes into the head data and also picks the group of placeholders further down. A
    // kind not listed keeps 0, the same code as an eccentric reducer.
    int subCode = 0;
    switch (table->getUebergangArt()) {
    case kKonzentrisch:
        subCode = 10;
        break;
    case kExzentrisch:
        subCode = 0;
        break;
    case kUebergang:
        subCode = 50;
        break;
    case kFlanschdichtung:
        subCode = 30;
        break;
    case kSchraubuebergang:
        subCode = 40;
        break;
    default:
        break;
    }

    const std::wstring maker = table->getHerstellerKuerzel();
    const std::vector<nvkFittingArticle> articles = nvkFittingArticles(maker, row->getArtikelNr());

    std::wstring unit = nvkPipesTranslate(L"St.");
    for (std::size_t i = 0; i < articles.size(); ++i) {
        nvkBauteildaten* entry = result;
        // The first article fills the result itself, later ones become its children. The changed
        // subCode carries over to the articles that follow, so their texts use the last
        // placeholder group below, whatever the kind of reducer.
        if (i >= 1) {
            entry = new nvkBauteildaten();
            result->addChild(entry);
            matUnitText(unit, articles[i].id);
            subCode = 1590;
        }
        // The request bits are tested one by one, so a part of the data that was not asked for is
        // left as the constructor set it.
        if (requestBits & kBtHeadData) entry->setHeadData(3, 1040, subCode, table->getHerstellerName());
        if (requestBits & kBtMainData) {
            entry->setMainData(maker, articles[i].number, articles[i].quantity, unit, articles[i].quantity, unit,
                               row->getGewicht());
            // Sorts by the first size, then the second: 100/80 gives 10 * 100 + 80 = 1080. Each
            // character of the set's selection text then adds 100 times its code, so an "A" adds
            // 6500. The sum is kept in 64 bits so that a long text does not overflow it.
            long long sort = 10LL * nvkSortKeyNumber(row->dn1) + nvkSortKeyNumber(row->dn2);
            for (wchar_t ch : set->getComboSelText()) sort += 100LL * static_cast<long long>(ch);
            entry->setBtSort(sort);
        }
        if (requestBits & kBtTextData) {
            // The order short, long, parts-list and dimension text must match the arguments of
            // setTextData; index 1 also selects the long article text below.
            const std::wstring formats[4] = {table->getKtextFormat(), table->getLtextFormat(), table->getPlFormat(),
                                             table->getDimtextFormat()};
            std::wstring texts[4];
            for (int f = 0; f < 4; ++f) {
                std::wstring text = formats[f];
                // A format without both brackets holds no complete placeholder and is passed on
                // unchanged.
                if (text.find(L'<') != std::wstring::npos && text.find(L'>') != std::wstring::npos) {
                    if (text.find(L"<ARTICLE>") != std::wstring::npos) {
                        std::wstring article;
                        if (f == 1) matLongText(article, articles[i].id);
                        else matShortText(article, articles[i].id);
                        replace(text, L"<ARTICLE>", article);
                    }
                    replace(text, L"<MANU>", table->getHerstellerName());
                    replace(text, L"<ARTNR>", articles[i].number);
                    const std::wstring dn1 = sformat(L"%.0f", row->dn1);
                    const std::wstring dn2 = sformat(L"%.0f", row->dn2);
                    const std::wstring d1 = sformat(L"%.1f", row->durchmesser1);
                    const std::wstring d2 = sformat(L"%.1f", row->durchmesser2);
                    const std::wstring t1 = sformat(L"%.2f", row->wandstaerke1);
                    const std::wstring t2 = sformat(L"%.2f", row->wandstaerke2);
                    // A placeholder that the chosen group does not know stays in the text. A
                    // concentric reducer therefore keeps a plain <DN> as written, while an
                    // eccentric one, handled by the last group, gets its first DN there.
                    if (subCode == 10) {
                        replace(text, L"<1-DN>", dn1);
                        replace(text, L"<2-DN>", dn2);
                        replace(text, L"<1-D>", d1);
                        replace(text, L"<2-D>", d2);
                        replace(text, L"<1-T>", t1);
                        replace(text, L"<2-T>", t2);
                    } else if (subCode == 30) {
                        // The pressure is the one stored at the part's port 0; the other gasket
                        // values come from the catalogue row.
                        replace(text, L"<PN>", sformat(L"%.1f", m_port0.getPn()));
                        replace(text, L"<DN>", dn1);
                        replace(text, L"<iD>", d1);
                        // For a gasket wandstaerke1 is added once, not on both sides: 115.0 and
                        // 23.5 give 138.5. <T> below is the row's length, not a wall thickness.
                        replace(text, L"<oD>", sformat(L"%.1f", row->durchmesser1 + row->wandstaerke1));
                        replace(text, L"<T>", sformat(L"%.0f", row->laenge));
                    } else {
                        replace(text, L"<DN>", dn1);
                        replace(text, L"<1-DN>", dn1);
                        replace(text, L"<D>", d1);
                        replace(text, L"<1-D>", d1);
                        replace(text, L"<T>", t1);
                        replace(text, L"<1-T>", t1);
                        replace(text, L"<2-DN>", dn2);
                        replace(text, L"<2-D>", d2);
                        replace(text, L"<2-T>", t2);
                    }
                    replace(text, L"<L>", sformat(L"%.0f", row->laenge));
                    replace(text, L"<KG>", sformat(L"%.3f", row->getGewicht()));
                    replace(text, L"<1-DESC>", row->getAnsDesc(0));
                    replace(text, L"<2-DESC>", row->getAnsDesc(1));
                }
                texts[f] = text;
            }
            entry->setTextData(texts[0], texts[1], texts[2], texts[3]);
        }
    }
    return result;
}

// --- Solid ---

AcDb3dSolid* nvkDbUebergang::create3dSolid() const
{
    assertReadEnabled();
    auto* solid = new AcDb3dSolid();
    const double z = objZeinh();
    // Lengths and radii are multiplied by the unit factor, while the start point below is used as
    // it is. The first radius belongs to the end at negative Z, which the placement turns towards
    // the start point.
    if (solid->createFrustum(m_laenge * z, m_radius0 * z, m_radius0 * z, m_radius1 * z) != Acad::eOk) {
        delete solid;
        return nullptr;
    }
    // The frustum is built about the origin along Z; it goes onto the part from the start
    // point along the flow direction.
    const AcGeVector3d flow = -m_port0.getNormal();
    // The frustum's height is centred on the origin, so its centre goes half a length along the
    // flow: 51 from the start point for a length of 102 and a factor of 1.
    const AcGePoint3d centre = m_startPoint + flow * (m_laenge * 0.5 * z);
    // The X axis is built as Y cross flow, which makes the target frame right-handed; the opposite
    // order would mirror the solid.
    const AcGeMatrix3d place = AcGeMatrix3d::alignCoordSys(
        AcGePoint3d::kOrigin, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis, AcGeVector3d::kZAxis, centre,
        m_port0.getYVec().crossProduct(flow), m_port0.getYVec(), flow);
    solid->transformBy(place);
    solid->setPropertiesFrom(this, true);
    return solid;
}
