/*
 * Offers the parts sets that hold flexible pipes, narrowed by maker, and keeps the id of the
 * chosen one. At opening, the descriptions of all makers are walked once and each set's pipe
 * tables are tested; the hits are remembered as positions per maker entry. Both selection handlers
 * later fetch a single maker's descriptions again and use those positions as indices into them. A
 * position is therefore valid only while m_descriptions holds the list of the maker it was counted
 * for.
 */
#include "DlgFlexrohrAuswahl.h"

#include "AcDbObjectPointer.h"
#include "TubeplanDialogSupport.h"
#include "nvkDbRohrDataDict.h"
#include "nvkGewerkeManager.h"
#include "nvkPartsSet.h"
#include "nvkTubeplanModule.h"

namespace {

constexpr int kMakers = 3162;
constexpr int kPartsSets = 3163;
constexpr DWORD_PTR kNoChoice = static_cast<DWORD_PTR>(-1);

// Answers -1 both when nothing is selected and for the first entries, whose kNoChoice narrows to
// -1, so callers need a single test for "no set".
int itemData(const CComboBox& list, int entry)
{
    return entry < 0 ? -1 : static_cast<int>(static_cast<INT_PTR>(list.GetItemData(entry)));
}

// One pipe table marked as a hose system is enough. A set that cannot be opened counts as holding
// none, and a table that cannot be opened is passed over.
bool holdsFlexiblePipes(AcDbObjectId setId)
{
    AcDbObjectIdArray tables;
    {
        // The inner scope closes the set before its tables are opened; just their ids leave it.
        AcDbObjectPointer<nvkPartsSet> set(setId, AcDb::kForRead);
        if (set.openStatus() != Acad::eOk) return false;
        set->getDataDicts(L"Rohre", 0.0, tables);
    }
    for (const AcDbObjectId& id : tables) {
        AcDbObjectPointer<nvkDbRohrDataDict> table(id, AcDb::kForRead);
        if (table.openStatus() == Acad::eOk && table->isSchlauchSystem()) return true;
    }
    return false;
}

}  // namespace

BEGIN_MESSAGE_MAP(DlgFlexrohrAuswahl, CDialogExt)
    ON_CBN_SELCHANGE(kMakers, onMakerChanged)
    ON_CBN_SELCHANGE(kPartsSets, onPartsSetChanged)
END_MESSAGE_MAP()

DlgFlexrohrAuswahl::DlgFlexrohrAuswahl(CWnd* parent) : CDialogExt(kTemplateId, parent) {}

void DlgFlexrohrAuswahl::DoDataExchange(CDataExchange* exchange)
{
    CDialogExt::DoDataExchange(exchange);
    // The lists are attached at the first exchange; later exchanges find the window handle and
    // leave them alone.
    if (!m_makers.GetSafeHwnd()) {
        DDX_Control(exchange, kMakers, m_makers);
        DDX_Control(exchange, kPartsSets, m_partsSets);
    }
}

// Every index into m_descriptions refers to the latest call of this method. The maker argument is
// a pattern, "*" for all, so a maker's name goes through literalPattern first.
void DlgFlexrohrAuswahl::fillDescriptions(const std::wstring& maker)
{
    nvkPartsSetsManager::instance()->getPartsSetsInfo(m_descriptions, L"Piping",
                                                      nvkGewerkeManager::instance()->getActDeActivatedCatalogs(),
                                                      maker.empty() ? L"*" : tubeplanDialogs::literalPattern(maker));
}

// Loads a set from its file the first time it is asked for and keeps the id in the description,
// until the descriptions are fetched again. An index past the end gives a null id.
AcDbObjectId DlgFlexrohrAuswahl::loadedId(std::size_t description)
{
    if (description >= m_descriptions.size()) return AcDbObjectId();
    partsSetInfo& info = m_descriptions[description];
    if (info.id.isNull()) info.id = nvkPartsSetsManager::instance()->loadPartsSetFromFile(info.filePath);
    return info.id;
}

// The entry must be a maker's, from 1 on: entry 0 would give the translated "Alle" as a maker
// name.
std::wstring DlgFlexrohrAuswahl::makerAt(int entry) const
{
    CString name;
    m_makers.GetLBText(entry, name);
    return name.GetString();
}

BOOL DlgFlexrohrAuswahl::OnInitDialog()
{
    CDialogExt::OnInitDialog();
    DialogEx::OnInitDialog(this, kTemplateId, nvkTubeplanTranslation());
    m_makers.ResetContent();
    m_makers.SetItemData(m_makers.AddString(tubeplanDialogs::text(L"Alle").c_str()), kNoChoice);
    m_flexibleOfMaker.clear();
    fillDescriptions(std::wstring());
    // Positions count within each maker's own sets: the maker-change step lists exactly those.
    std::map<std::wstring, int> positionInMaker;
    for (std::size_t i = 0; i < m_descriptions.size(); ++i) {
        const std::wstring maker = m_descriptions[i].hersteller;
        // Counted before any set is skipped: with makers A, B, A the last set has position 1 for
        // A, even if A's first set holds no hoses. Counting hits alone would point at the wrong
        // set in A's own list.
        const int position = positionInMaker[maker]++;
        if (!holdsFlexiblePipes(loadedId(i)) || maker.empty()) continue;
        int entry = m_makers.FindStringExact(0, maker.c_str());
        if (entry == CB_ERR) {
            entry = m_makers.AddString(maker.c_str());
            m_makers.SetItemData(entry, static_cast<DWORD_PTR>(entry));
        }
        // The key is the entry's index in the maker list, so entries must keep their places once
        // added.
        m_flexibleOfMaker[entry].push_back(position);
    }
    // Only "Alle" is there, so no maker has hose sets. Disabling the list also tells
    // onMakerChanged to offer nothing but its placeholder.
    if (m_makers.GetCount() == 1) {
        m_makers.ResetContent();
        m_makers.SetItemData(m_makers.AddString(tubeplanDialogs::text(L"-ungültig-").c_str()), kNoChoice);
        m_makers.EnableWindow(FALSE);
    }
    m_makers.SetCurSel(0);
    onMakerChanged();
    return TRUE;
}

// Rebuilds the set list, whose item data are positions in the maker's own list. For a maker, an
// earlier choice is selected again if it is among the maker's hose sets; otherwise a single set is
// taken at once, and with several the choice is cleared.
void DlgFlexrohrAuswahl::onMakerChanged()
{
    m_partsSets.ResetContent();
    m_makerOfEntry.clear();
    m_partsSets.SetItemData(m_partsSets.AddString(tubeplanDialogs::text(L"- bitte wählen -").c_str()), kNoChoice);
    const int makerEntry = m_makers.GetCurSel();
    if (makerEntry > 0) {
        fillDescriptions(makerAt(makerEntry));
        int chosenEntry = -1;
        for (int position : m_flexibleOfMaker[makerEntry]) {
            // The positions date from the opening of the dialog while the descriptions are fetched
            // anew, so a shorter list must not be indexed past its end.
            if (static_cast<std::size_t>(position) >= m_descriptions.size()) continue;
            const int entry = m_partsSets.AddString(m_descriptions[position].displayName.c_str());
            m_partsSets.SetItemData(entry, static_cast<DWORD_PTR>(position));
            if (!chosenPartsSetId.isNull() && m_descriptions[position].id == chosenPartsSetId) chosenEntry = entry;
        }
        if (chosenEntry >= 0) {
            m_partsSets.SetCurSel(chosenEntry);
        } else if (m_partsSets.GetCount() == 2) {
            // A maker with one hose set: that set is the choice.
            m_partsSets.SetCurSel(1);
            chosenPartsSetId = loadedId(static_cast<std::size_t>(itemData(m_partsSets, 1)));
        } else {
            chosenPartsSetId = AcDbObjectId();
            m_partsSets.SetCurSel(0);
        }
        return;
    }
    if (m_makers.IsWindowEnabled()) {
        // Positions repeat between makers, so m_makerOfEntry records which maker's list each
        // joined entry belongs to.
        for (int maker = 1; maker < m_makers.GetCount(); ++maker) {
            fillDescriptions(makerAt(maker));
            for (int position : m_flexibleOfMaker[maker]) {
                if (static_cast<std::size_t>(position) >= m_descriptions.size()) continue;
                const int entry = m_partsSets.AddString(m_descriptions[position].displayName.c_str());
                m_partsSets.SetItemData(entry, static_cast<DWORD_PTR>(position));
                m_makerOfEntry[entry] = maker;
            }
        }
    }
    m_partsSets.SetCurSel(0);
}

// Clears the choice first, so the placeholder leaves none. The descriptions of the entry's maker
// are then fetched again, because under "Alle" m_descriptions holds the last maker listed and the
// same position would name another set there.
void DlgFlexrohrAuswahl::onPartsSetChanged()
{
    chosenPartsSetId = AcDbObjectId();
    const int entry = m_partsSets.GetCurSel();
    const int description = itemData(m_partsSets, entry);
    if (description < 0) return;
    if (m_makers.GetCurSel() > 0) {
        fillDescriptions(makerAt(m_makers.GetCurSel()));
    } else {
        const auto maker = m_makerOfEntry.find(entry);
        if (maker == m_makerOfEntry.end()) return;
        fillDescriptions(makerAt(maker->second));
    }
    chosenPartsSetId = loadedId(static_cast<std::size_t>(description));
}

void DlgFlexrohrAuswahl::OnCancel()
{
    // Cleared before the dialog closes, since a maker with one set may already have filled it
    // without a click on the set list.
    chosenPartsSetId = AcDbObjectId();
    CDialogExt::OnCancel();
}

DlgTemplate hoseSetDialogTemplate()
{
    using K = DlgItemKind;
    DlgTemplate t;
    t.id = DlgFlexrohrAuswahl::kTemplateId;
    t.caption = L"Flexrohr Auswahl";
    t.cx = 275;
    t.cy = 116;
    t.items = {
        {-1, K::Label, 14, 11, 80, 8, L"Hersteller"},
        {kMakers, K::DropDownList, 14, 27, 248, 30},
        {-1, K::Label, 14, 52, 64, 8, L"Flexrohr"},
        {kPartsSets, K::DropDownList, 14, 68, 248, 30},
        {IDOK, K::DefPushButton, 158, 95, 50, 14, L"OK"},
        {IDCANCEL, K::PushButton, 212, 95, 50, 14, L"Abbrechen"},
    };
    return t;
}
