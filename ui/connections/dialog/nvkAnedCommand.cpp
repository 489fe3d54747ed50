#include "nvkAnedCommand.h"

#include <cmath>
#include <string>

#include "AcDbAnschluss.h"
#include "AcEdInput.h"
#include "CAnschlussDlg.h"
#include "CNvkSubStr.h"
#include "DialogTemplate.h"
#include "NvkAnschlussBauteilData.h"
#include "RESBUFCLASS.h"
#include "WinMessageBox.h"
#include "nvkPortsmithModule.h"
#include "openConnection.h"

namespace {

// Blanks round a typed name are not part of it (the type table compares names without them).
std::wstring withoutBlanks(const std::wstring& text)
{
    const std::size_t first = text.find_first_not_of(L" \t");
    if (first == std::wstring::npos) return std::wstring();
    return text.substr(first, text.find_last_not_of(L" \t") - first + 1);
}

}  // namespace

void loadAnschlussDlg(CAnschlussDlg& dialog, const NvkAnschlussBauteilData& data)
{
    dialog.m_dn = data.getDn();
    if (data.istRund()) {
        dialog.m_diameter = data.getDurchmesser();
        dialog.m_lineValue = data.getFlanschDicke();
    } else {
        dialog.m_diameter = data.getBreite();
        dialog.m_lineValue = data.getHoehe();
    }
    // Truncated to a whole number for the field; a stored rating beyond what the field holds
    // (or not a number) is shown bounded, and PN is written back only when its field changes.
    const double pn = data.getPn();
    dialog.m_pn = pn >= -1e9 && pn <= 1e9 ? static_cast<int>(pn) : (pn > 0 ? 1000000000 : 0);
    dialog.m_minPn = data.getMinPn();
    const int type = data.getVerbindungsTyp();
    // A special type has no entry in the list: nothing is selected.
    dialog.m_connectionType = type > kVerbindungSpezialStart ? kVerbindungSpezialStart : type;
    dialog.m_usageKey = data.getVerwendung().c_str();
    dialog.m_calcType = data.getBerechnungsTyp().c_str();
    dialog.m_switchPoint = data.getSwpNr();
    dialog.m_screws = data.getScrewCount();
    if (NvkAnschlussBauteilData::istSpezialTyp(type)) {
        dialog.m_name = NvkAnschlussBauteilData::getInterneVerbindungsBezeichnung(type).c_str();
        std::wstring partners;
        for (int partner : NvkAnschlussBauteilData::getGueltigeVerbindungenFor(type)) {
            if (!partners.empty()) partners += L';';
            partners += NvkAnschlussBauteilData::getInterneVerbindungsBezeichnung(partner);
        }
        dialog.m_partners = partners.c_str();
    }
}

AnschlussStoreResult storeAnschlussDlg(const CAnschlussDlg& dialog, int pnShown, NvkAnschlussBauteilData& data,
                                       RESBUFCLASS& xdata)
{
    AnschlussStoreResult result;
    data.setVerbindungsTyp(dialog.m_connectionType);
    data.setDn(dialog.m_dn);
    if (data.istRund()) {
        data.setDurchmesser(dialog.m_diameter);
        if (dialog.m_connectionType == kVerbindungFlansch)
            data.setFlanschDicke(dialog.m_lineValue);
        else if (dialog.m_lineValue != 0.0)
            result.flangeThicknessRefused = true;
    } else {
        data.setBreite(dialog.m_diameter);
        data.setHoehe(dialog.m_lineValue);
    }
    if (dialog.m_pn != pnShown) data.setPn(dialog.m_pn);
    data.setMinPn(dialog.m_minPn);
    data.setVerwendung(dialog.m_usageKey.str());
    data.setBerechnungsTyp(dialog.m_calcType.str());
    data.setSwpNr(dialog.m_switchPoint);
    data.setScrewCount(dialog.m_screws);

    // A name of blanks only is no name: it would turn the point into one of no type.
    const std::wstring name = withoutBlanks(dialog.m_name.str());
    if (name.empty()) return result;
    const int type = NvkAnschlussBauteilData::getVerbindungsTypFromStrKennung(name);
    data.setVerbindungsTyp(type);
    result.special = true;
    xdata.Clear();
    xdata.AddString(1001, kSpecialConnectionApp);
    xdata.AddString(1000, name.c_str());
    CNvkSubStr parts;
    parts.GetInit(dialog.m_partners.str(), L';');
    std::wstring part;
    while (parts.Get(part)) {
        // Two separators in a row (or blanks between them) give an empty part: no partner.
        part = withoutBlanks(part);
        if (part.empty()) continue;
        xdata.AddString(1000, part.c_str());
        NvkAnschlussBauteilData::addGueltigeVerbindung(type, NvkAnschlussBauteilData::getVerbindungsTypFromStrKennung(part));
    }
    return result;
}

void portsmithEditConnection()
{
    ads_name picked;
    ads_point point;
    if (acedEntSel(portsmithText(L"Anschluss wählen: ").c_str(), picked, point) != RTNORM) return;
    AcDbObjectId id;
    if (acdbGetObjectId(id, picked) != Acad::eOk || id.isNull()) return;
    OpenedConnection connection = openConnection(id, AcDb::kForWrite);
    if (!connection.ok()) {
        MessageBoxW(nullptr, portsmithText(L"Gewähltes Objekt ist kein Norvak-Anschluss").c_str(), nullptr, MB_OK);
        return;
    }
    CAnschlussDlg dialog;
    loadAnschlussDlg(dialog, *connection.data);
    const int pnShown = dialog.m_pn;
    INT_PTR answer;
    {
        CMfcResourceScope resources(portsmithResourceInstance());
        answer = dialog.DoModal();
    }
    if (answer == IDOK) {
        RESBUFCLASS xdata;
        const AnschlussStoreResult stored = storeAnschlussDlg(dialog, pnShown, *connection.data, xdata);
        if (stored.special) connection.marker->setXData(xdata.chain());
        if (stored.flangeThicknessRefused) {
            MessageBoxW(nullptr, portsmithText(L"Fehler: Der Wert für Flanschdicke ist nur bei Flanschen vorgesehen.").c_str(),
                        nullptr, MB_OK);
        }
    }
    connection.close();
}
