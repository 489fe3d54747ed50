/*
 * Leads the user from maker to parts set, pressure, pipe and bend class and finally DN, where each
 * list is filled from the choices before it. The fill functions therefore run in that fixed order,
 * and a change handler refills the lists that come after its own. Item data links a list entry to
 * partsSetInfos, to the class ids or to pipeDns, with special values for placeholders. The chosen
 * DN lives in the owning dialog, where the insulation pane reads it too. storeSettings writes the
 * choices only when isValid accepts them as a whole.
 */
#include "CKlassenRollDlg.h"

#include "nvkTubeplanLimits.h"

#include <algorithm>
#include <cfloat>
#include <cwchar>
#include <filesystem>

#include "AcDbObjectPointer.h"
#include "CLocalizer.h"
#include "CToolTipCtrl.h"
#include "CStartDataExpDlg.h"
#include "NORVAKVARS.h"
#include "NvkAppDbx.h"
#include "TubeplanDialogSupport.h"
#include "nvkDialogPipeServices.h"
#include "nvkGewerkeManager.h"
#include "nvkPartsDataDict.h"
#include "nvkPartsSet.h"
#include "sformat.h"

using tubeplanDialogs::text;

namespace {

// The system pressure of the settings; one no planner could have typed (a damaged drawing)
// counts as none chosen, so the field asks for one instead of showing what OK would refuse.
double storedPressure()
{
    NORVAKVARS* v = tubeplanDialogs::vars();
    const double stored = v ? v->getDouble(L"3DT_CURRENT_SYS_PN", DBL_MAX, 2) : DBL_MAX;
    return nvkWithinLimit(nvkLimit::kPressure, stored) ? stored : DBL_MAX;
}
constexpr wchar_t kPipes[] = L"Rohre";
constexpr wchar_t kBends[] = L"Boegen";
constexpr wchar_t kTees[] = L"TStuecke";
// Both markers lie at the top end of DWORD_PTR, so they fail the range checks on an index. Cast to
// INT_PTR they are -1 and -2, which is why the handlers test for data >= 0.
constexpr DWORD_PTR kPleaseChoose = static_cast<DWORD_PTR>(-1);
constexpr DWORD_PTR kInvalid = static_cast<DWORD_PTR>(-2);

std::vector<std::wstring> activatedCatalogues()
{
    return nvkGewerkeManager::instance()->getActDeActivatedCatalogs();
}

std::wstring folderOf(const std::wstring& path)
{
    // The separator is kept, so "sets/steel/a.txt" gives "sets/steel/" and showPicture can append
    // a file name directly. A path without a separator gives an empty folder.
    const auto slash = path.find_last_of(L"\\/");
    if (slash == std::wstring::npos) return std::wstring();
    return path.substr(0, slash) + path[slash];
}

// The maker's name as a pattern that matches just that name: wildcard characters in a name
// ("Rohr & Co., Nord") are taken literally.
std::wstring literalPattern(const std::wstring& name)
{
    std::wstring out;
    for (wchar_t c : name) {
        // A backquote goes in front of each special character, including the backquote itself:
        // "Rohr & Co., Nord" becomes "Rohr & Co`.`, Nord".
        if (std::wstring(L"*?#@.[]~,`-").find(c) != std::wstring::npos) out.push_back(L'`');
        out.push_back(c);
    }
    return out;
}

bool contains(const std::vector<double>& values, double value)
{
    // Compares exactly, without a tolerance: a DN counts as offered only if the table holds the
    // very same number.
    return std::find(values.begin(), values.end(), value) != values.end();
}

CString dnText(double dn)
{
    // The format drops needless decimals, so 50 becomes "DN 50". fillDns uses the same function
    // for the entries and for the text it searches, and both must stay alike.
    std::wstring buffer = sformat(L"DN %.20g", dn);
    return CString(buffer);
}

// Leaves the list disabled with the invalid entry selected. The fill functions therefore enable
// and empty their list first, or it would stay locked after a valid choice.
void putInvalid(CComboBox& list, DWORD_PTR data)
{
    const int at = list.AddString(text(L"- ungültig -").c_str());
    list.SetItemData(at, data);
    list.SetCurSel(at);
    list.EnableWindow(FALSE);
}

int insertPleaseChoose(CComboBox& list)
{
    // Inserting at the top moves the other entries down by one. Their item data moves with them,
    // so the handlers go by the data and not by the position.
    list.InsertString(0, text(L"- bitte wählen -").c_str());
    list.SetItemData(0, kPleaseChoose);
    list.SetCurSel(0);
    return 0;
}
}  // namespace

BEGIN_MESSAGE_MAP(CKlassenRollDlg, CRollDlg)
    ON_CBN_SELCHANGE(3002, onMakerChanged)
    ON_CBN_SELCHANGE(3000, onPartsSetChanged)
    ON_CBN_SELCHANGE(3001, onPressureChanged)
    ON_CBN_KILLFOCUS(3001, onPressureKillFocus)
    ON_CBN_SELCHANGE(3020, onPipeClassChanged)
    ON_CBN_SELCHANGE(3004, onBendClassChanged)
    ON_CBN_SELCHANGE(3021, onDnChanged)
    ON_BN_CLICKED(3138, onReversedClicked)
END_MESSAGE_MAP()

CKlassenRollDlg::CKlassenRollDlg(CStartDataExpDlg* owner)
    : CRollDlg(static_cast<UINT>(27257), owner, nullptr), pressure(DBL_MAX), m_host(owner)
{
    // The owner's DN starts as none chosen; OnInitDialog later loads the stored one.
    if (m_host) m_host->currentDn = DBL_MAX;
}

double& CKlassenRollDlg::currentDn() const
{
    // Stands in when there is no owner, so callers can read and assign through the reference
    // without a check of their own. Being static, it is shared by the panes that have no owner.
    static double none = DBL_MAX;
    return m_host ? m_host->currentDn : none;
}

void CKlassenRollDlg::DoDataExchange(CDataExchange* exchange)
{
    DDX_Control(exchange, 3002, m_makers);
    DDX_Control(exchange, 3000, m_partsSets);
    DDX_Control(exchange, 3001, m_pressures);
    DDX_Control(exchange, 3020, m_pipeClasses);
    DDX_Control(exchange, 3004, m_bendClasses);
    DDX_Control(exchange, 3021, m_dns);
    DDX_Control(exchange, 3047, m_pipePicture);
    DDX_Control(exchange, 3048, m_bendPicture);
    DDX_Control(exchange, 3138, m_reversed);
}

BOOL CKlassenRollDlg::OnInitDialog()
{
    CRollDlg::OnInitDialog();
    initPaneDialog(0x07D30000);
    const int twoLines = m_partsSets.measureItemHeight(L"erste Zeile\nzweite Zeile");
    const int threeLines = m_partsSets.measureItemHeight(L"erste Zeile\nzweite Zeile\ndritte Zeile");
    for (CDblComboBox* list : {&m_partsSets, &m_pipeClasses, &m_bendClasses}) list->setLineCount(2);
    m_partsSets.setSelectionFieldHeight(twoLines);
    m_pipeClasses.setSelectionFieldHeight(threeLines);
    m_bendClasses.setSelectionFieldHeight(threeLines);
    int mode = 2;
    for (CnvkImageWnd* picture : {&m_pipePicture, &m_bendPicture}) {
        picture->setFrame(false);
        picture->setAlignment(8);
        picture->setStretch(false);
        // White in the pictures is mapped to the colour of the dialog face, so their background
        // blends into the pane.
        picture->setColorMap(0x00FFFFFF, ::GetSysColor(COLOR_BTNFACE));
        // The pipe picture gets erase mode 2 and the bend picture mode 3.
        picture->setEraseMode(mode++);
    }

    flexible = false;
    NORVAKVARS* v = tubeplanDialogs::vars();
    const std::wstring setName = v ? v->getString(L"3DT_CURRENT_PARTS_SET", L"", 2) : std::wstring();
    partsSet = setName.empty() ? AcDbObjectId() : nvkPartsSetsManager::instance()->findPartsSet(setName);
    pressure = storedPressure();
    {
        // The braces close the set before the fill functions below open it again. The classes last
        // used with this set become the first choice; fillClasses drops them if they do not suit
        // the pressure.
        AcDbObjectPointer<nvkPartsSet> set(partsSet, AcDb::kForRead);
        if (set.openStatus() == Acad::eOk) {
            pipeClass = set->getLruDictFor(kPipes);
            bendClass = set->getLruDictFor(kBends);
        }
    }
    currentDn() = v ? v->getDouble(L"3DT_CURRENT_L1_DATA", DBL_MAX, 2) : DBL_MAX;
    startWithReversedPipe = v ? v->getInt(L"3DT_START_WITH_REVERSED_PIPE", 0, 2) : 0;
    // The marker for an unset integer is not zero and would otherwise count as a ticked box.
    if (startWithReversedPipe == kVarUnsetInt) startWithReversedPipe = 0;

    // The order matters: the maker limits the sets, the set gives the pressures, the pressure
    // decides the classes, and the classes give the common DNs. The header comes last because it
    // sums up the result.
    fillMakers();
    fillPartsSets();
    fillPressures();
    fillPipeClasses();
    fillBendClasses();
    fillDns();
    updateHeader();
    return FALSE;
}

void CKlassenRollDlg::fillMakers()
{
    m_makers.ResetContent();
    // The entry for all makers has to be the first: fillPartsSets filters by maker only for
    // positions above 0.
    m_makers.SetItemData(m_makers.AddString(text(L"Alle").c_str()), kPleaseChoose);
    partsSetInfos.clear();
    nvkPartsSetsManager* manager = nvkPartsSetsManager::instance();
    manager->getPartsSetsInfo(partsSetInfos, L"Piping", activatedCatalogues(), L"*");
    NORVAKVARS* v = tubeplanDialogs::vars();
    const int routeGeneration = v ? v->getInt(L"TRASSE_GEN", 0, 2) : 0;
    const bool generatingRoute = routeGeneration != 0 && routeGeneration != kVarUnsetInt;
    int added = 0;
    for (partsSetInfo& info : partsSetInfos) {
        if (generatingRoute) {
            // The category can only be read from a loaded set, so while a route is being generated
            // a set that has no id yet is loaded here.
            if (info.id.isNull()) info.id = manager->loadPartsSetFromFile(info.filePath);
            bool skip = false;
            AcDbObjectPointer<nvkPartsSet> set(info.id, AcDb::kForRead);
            if (set.openStatus() == Acad::eOk) {
                AcDbObjectIdArray ids;
                // A pressure of 0 asks for the pipe classes without a limit, since only the
                // category matters here and not what the class can bear.
                set->getDataDicts(kPipes, 0.0, ids);
                if (ids.length() > 0) {
                    AcDbObjectPointer<nvkPartsDataDict> first(ids[0], AcDb::kForRead);
                    const std::wstring category = first.openStatus() == Acad::eOk ? first->getDataCategory() : L"";
                    // Only the first pipe class is looked at: a category that is neither empty nor
                    // "0" takes the set out of the list of makers.
                    skip = !category.empty() && category != L"0";
                }
            }
            if (skip) continue;
        }
        // Several sets may share a maker, who is listed once; sets that name no maker are still
        // found under the entry for all.
        if (info.hersteller.empty() || m_makers.FindStringExact(-1, info.hersteller.c_str()) != CB_ERR) continue;
        m_makers.SetItemData(m_makers.AddString(info.hersteller.c_str()), static_cast<DWORD_PTR>(added++));
    }
    // Preselects the maker of the current set, or all makers if the set cannot be opened or its
    // maker is not listed.
    int selection = 0;
    AcDbObjectPointer<nvkPartsSet> set(partsSet, AcDb::kForRead);
    if (set.openStatus() == Acad::eOk) {
        const int found = m_makers.FindStringExact(-1, set->getHersteller().c_str());
        if (found != CB_ERR) selection = found;
    }
    m_makers.SetCurSel(selection);
}

void CKlassenRollDlg::fillPartsSets()
{
    std::wstring pattern = L"*";
    const int maker = m_makers.GetCurSel();
    if (maker > 0) {
        CString name;
        m_makers.GetLBText(maker, name);
        // The name is escaped because the manager takes a pattern here, and a maker's name may
        // contain wildcard characters.
        pattern = literalPattern(name.GetString());
    }
    partsSetInfos.clear();
    nvkPartsSetsManager* manager = nvkPartsSetsManager::instance();
    manager->getPartsSetsInfo(partsSetInfos, L"Piping", activatedCatalogues(), pattern);
    m_partsSets.ResetContent();
    // The item data is the index into partsSetInfos, which onPartsSetChanged uses. The selection
    // below passes the same index as a list position, so the list must keep its entries in the
    // order they were added.
    for (std::size_t i = 0; i < partsSetInfos.size(); ++i)
        m_partsSets.SetItemData(m_partsSets.AddString(partsSetInfos[i].displayName.c_str()), i);
    for (std::size_t i = 0; i < partsSetInfos.size(); ++i)
        if (!partsSet.isNull() && partsSetInfos[i].id == partsSet) {
            m_partsSets.SetCurSel(static_cast<int>(i));
            partsSetFolder = folderOf(partsSetInfos[i].filePath);
            return;
        }
    // A single set on offer is chosen without asking and is loaded if it has no id yet, so that
    // the lists after it can be filled at once.
    if (partsSetInfos.size() == 1) {
        partsSetInfo& only = partsSetInfos.front();
        m_partsSets.SetCurSel(0);
        partsSetFolder = folderOf(only.filePath);
        if (only.id.isNull()) only.id = manager->loadPartsSetFromFile(only.filePath);
        partsSet = only.id;
        return;
    }
    // The former set is not among those offered, for instance after a change of maker, so it is
    // dropped and the later lists turn invalid until a new one is chosen.
    partsSet = AcDbObjectId();
    insertPleaseChoose(m_partsSets);
}

void CKlassenRollDlg::fillPressures()
{
    m_pressures.ResetContent();
    m_pressures.EnableWindow(TRUE);
    AcDbObjectPointer<nvkPartsSet> set(partsSet, AcDb::kForRead);
    if (set.openStatus() != Acad::eOk) {
        putInvalid(m_pressures, kInvalid);
        m_pressures.SetWindowText(text(L"- ungültig -").c_str());
        return;
    }
    double minR = 0, maxR = 0, minB = 0, maxB = 0;
    set->getMinMaxPn(kPipes, minR, maxR);
    double maxT = set->getMaxPn(kTees);
    // A set that reports 0 for its tees puts no limit on the question for bends; 630 is used in
    // its place, because a pressure of 0 would ask for every class.
    if (maxT == 0) maxT = 630;
    AcDbObjectIdArray bends;
    set->getDataDicts(kBends, maxT, bends);
    if (bends.length() > 0) {
        set->getMinMaxPn(kBends, minB, maxB);
    } else {
        // Without bends the range of the pipes alone decides.
        minB = minR;
        maxB = maxR;
    }
    // The range is the overlap of pipes and bends: pipes from 6 to 40 and bends from 10 to 25
    // leave 10 to 25.
    const double lower = std::max(minR, minB);
    const double upper = std::min(maxR, maxB);
    std::vector<double> suggestions;
    set->getPnSuggestionArray(suggestions);
    // Only suggestions strictly inside the range are taken, as its two ends are added separately
    // below. With a range of 10 to 25 a suggested 16 is listed, while a suggested 25 comes in as
    // the upper end.
    for (double g : suggestions)
        if (lower < g && g < upper) m_pressures.AddString(tubeplanDialogs::pressureText(g));
    if (lower > 0 && lower < DBL_MAX) {
        const CString t = tubeplanDialogs::pressureText(lower);
        if (m_pressures.FindString(-1, t) == CB_ERR) m_pressures.InsertString(0, t);
    }
    if (upper > 0 && upper < DBL_MAX) {
        const CString t = tubeplanDialogs::pressureText(upper);
        if (m_pressures.FindString(-1, t) == CB_ERR) m_pressures.AddString(t);
    }
    if (pressure == DBL_MAX || pressure == 0) pressure = storedPressure();
    // A pressure above what the set can bear is dropped, not lowered: 40 in a range up to 25
    // leaves the field asking for a choice. An unset pressure, being DBL_MAX, takes the same path
    // whenever the upper limit is a real number.
    if (pressure > upper) {
        pressure = DBL_MAX;
        m_pressures.SetWindowText(text(L"- bitte wählen -").c_str());
    } else {
        m_pressures.SetWindowText(tubeplanDialogs::pressureText(pressure));
    }
}

// Fills one class list for the current set and pressure, for pipes and bends alike. On return ids
// holds the classes on offer, and chosen is one of them or null, except when nothing fits: then
// ids is empty and chosen keeps its value, so the class can come back once the pressure suits it
// again.
void CKlassenRollDlg::fillClasses(CDblComboBox& list, const std::wstring& group, std::vector<AcDbObjectId>& ids,
                                  AcDbObjectId& chosen)
{
    list.EnableWindow(TRUE);
    list.ResetContent();
    AcDbObjectIdArray valid;
    AcDbObjectPointer<nvkPartsSet> set(partsSet, AcDb::kForRead);
    // Only the classes made for the pressure are offered; with no pressure chosen yet that is
    // none but a table without a limit (a 0 would ask the set for every class).
    if (set.openStatus() == Acad::eOk) set->getDataDicts(group, pressure > 0 ? pressure : DBL_MAX, valid);
    if (set.openStatus() != Acad::eOk || valid.length() == 0) {
        ids.clear();
        putInvalid(list, kInvalid);
        return;
    }
    ids.assign(valid.begin(), valid.end());
    // With a flexible pipe a bend class is optional, so the entry for none stays in the list even
    // after a class has been chosen.
    if (flexible) list.SetItemData(list.AddString(text(L"- bitte wählen -").c_str()), kPleaseChoose);
    for (std::size_t i = 0; i < ids.size(); ++i) {
        AcDbObjectPointer<nvkPartsDataDict> table(ids[i], AcDb::kForRead);
        // A table that cannot be opened is left out of the list but keeps its place in ids, so the
        // indexes in the item data remain right.
        if (table.openStatus() != Acad::eOk) continue;
        std::wstring shown = table->getComboSelText();
        if (shown.empty()) shown = table->getDescr();
        list.SetItemData(list.AddString(shown.c_str()), i);
    }
    if (!chosen.isNull() && std::find(ids.begin(), ids.end(), chosen) == ids.end()) chosen = AcDbObjectId();
    if (!chosen.isNull()) {
        // The entry is searched by its item data because a placeholder at the top or a skipped
        // table shifts the positions.
        const auto at = static_cast<DWORD_PTR>(std::find(ids.begin(), ids.end(), chosen) - ids.begin());
        for (int i = 0; i < list.GetCount(); ++i)
            if (list.GetItemData(i) == at) list.SetCurSel(i);
        return;
    }
    // A single class is chosen at once. Its index is 0, so the entry to select is the one whose
    // item data is 0.
    if (ids.size() == 1) {
        chosen = ids.front();
        for (int i = 0; i < list.GetCount(); ++i)
            if (list.GetItemData(i) == 0) list.SetCurSel(i);
        return;
    }
    // The entry may already be there from the flexible case above and must not be added twice.
    if (list.GetCount() > 0 && list.GetItemData(0) == kPleaseChoose)
        list.SetCurSel(0);
    else
        insertPleaseChoose(list);
}

// A table that yields no end types gives false, so the box for the reversed start stays usable in
// doubt.
bool CKlassenRollDlg::pipeEndsAlike(AcDbObjectId table)
{
    std::wstring start, end;
    return nvkPipeTableEndTypes(table, start, end) && start == end;
}

bool CKlassenRollDlg::isFlexibleTable(AcDbObjectId id)
{
    AcDbObjectPointer<nvkPartsDataDict> table(id, AcDb::kForRead);
    if (table.openStatus() != Acad::eOk) return false;
    // The type text may be found in either of two properties, and a match in one of them is
    // enough.
    return table->subTypeString() == L"Flexrohre rawData V1" || table->getKindName() == L"Flexrohre rawData V1";
}

void CKlassenRollDlg::showPicture(CnvkImageWnd& picture, AcDbObjectId id)
{
    std::wstring name;
    {
        // The table is closed before the picture is loaded; a table that cannot be opened leaves
        // the name empty and leads to the general picture below.
        AcDbObjectPointer<nvkPartsDataDict> table(id, AcDb::kForRead);
        if (table.openStatus() == Acad::eOk) name = table->getSelectionBmpName();
    }
    if (!name.empty() && picture.loadImage(partsSetFolder + name)) return;
    NvkAppDbx* app = NvkAppDbx::findApp(L"Tubeplan18");
    std::wstring pictures = app ? app->Get(6) : std::wstring();
    if (!pictures.empty() && pictures.back() != L'/' && pictures.back() != L'\\') pictures += L'/';
    picture.loadImage(CLocalizer::GetLocalizedFile(pictures + L"pleaseSelect.bmp", 1));
}

void CKlassenRollDlg::fillPipeClasses()
{
    fillClasses(m_pipeClasses, kPipes, pipeClassIds, pipeClass);
    showPicture(m_pipePicture, pipeClass);
    AcDbObjectPointer<nvkPartsDataDict> table(pipeClass, AcDb::kForRead);
    // Without a pipe class the ends are unknown, and the box for the reversed start is left as it
    // is.
    if (table.openStatus() != Acad::eOk) return;
    // With both ends of the table alike, starting with the pipe end changes nothing: the box is
    // cleared and disabled then. The ends' connection types belong to the pipe tables of the
    // pipe object module; without it the ends count as different.
    if (pipeEndsAlike(pipeClass)) {
        // Clears only the display: SetCheck sends no click message, so startWithReversedPipe keeps
        // its value and the tick returns with the next class whose ends differ.
        m_reversed.SetCheck(BST_UNCHECKED);
        m_reversed.EnableWindow(FALSE);
    } else {
        m_reversed.SetCheck(startWithReversedPipe ? BST_CHECKED : BST_UNCHECKED);
        m_reversed.EnableWindow(TRUE);
    }
}

void CKlassenRollDlg::fillBendClasses()
{
    flexible = false;
    // Has to be settled before fillClasses runs, which reads flexible to decide whether the list
    // offers the entry for no bend.
    if (isFlexibleTable(pipeClass)) {
        flexible = true;
        // Kept as it stands: the stored pressure becomes 10 bar, the field is not rewritten.
        pressure = 10.0;
    }
    fillClasses(m_bendClasses, kBends, bendClassIds, bendClass);
    showPicture(m_bendPicture, bendClass);
}

void CKlassenRollDlg::fillDns()
{
    m_dns.EnableWindow(TRUE);
    m_dns.ResetContent();
    flexible = isFlexibleTable(pipeClass);
    pipeDns.clear();
    bendDns.clear();
    AcDbObjectPointer<nvkPartsDataDict> pipes(pipeClass, AcDb::kForRead);
    AcDbObjectPointer<nvkPartsDataDict> bends(bendClass, AcDb::kForRead);
    const bool pipesOpen = pipes.openStatus() == Acad::eOk;
    const bool bendsOpen = bends.openStatus() == Acad::eOk;
    // A flexible pipe needs no bend class, so there only the pipe table must open; otherwise both
    // are needed.
    if (!pipesOpen || (!flexible && !bendsOpen)) {
        putInvalid(m_dns, kPleaseChoose);
        return;
    }
    pipes->getDataArray(1, pipeDns);
    if (bendsOpen) bends->getDataArray(1, bendDns);
    // Offers the DNs that both tables hold: pipes with 50, 80, 100 and bends with 50, 100 give two
    // entries with the item data 0 and 2. The data points into pipeDns, so gaps do no harm. A
    // flexible pipe offers its DNs without this filter.
    for (std::size_t i = 0; i < pipeDns.size(); ++i)
        if (flexible || contains(bendDns, pipeDns[i])) m_dns.SetItemData(m_dns.AddString(dnText(pipeDns[i])), i);
    const double dn = currentDn();
    // The owner's DN is left as it is even when it is not on offer. The list then asks for a
    // choice, and isValid refuses the old DN because it looks it up in the same arrays.
    if (!contains(pipeDns, dn) || (!flexible && !contains(bendDns, dn))) {
        insertPleaseChoose(m_dns);
        return;
    }
    // SelectString accepts an entry that merely begins with the text, so "DN 10" could hit "DN
    // 100"; the loop then selects by the exact number.
    m_dns.SelectString(-1, dnText(dn));
    for (int i = 0; i < m_dns.GetCount(); ++i)
        if (pipeDns[m_dns.GetItemData(i)] == dn) m_dns.SetCurSel(i);
}

// Compares with the ids of the last fill. fillClasses empties them when no class suits the
// pressure, so a class that was kept meanwhile counts as not offered.
bool CKlassenRollDlg::pipeClassOffered() const
{
    return !pipeClass.isNull() && std::find(pipeClassIds.begin(), pipeClassIds.end(), pipeClass) != pipeClassIds.end();
}

bool CKlassenRollDlg::bendClassOffered() const
{
    return !bendClass.isNull() && std::find(bendClassIds.begin(), bendClassIds.end(), bendClass) != bendClassIds.end();
}

CString CKlassenRollDlg::headerText() const
{
    // The checks follow the order of the lists, so the header names the first choice that is
    // lacking, which is the one the user has to settle before the later ones.
    std::wstring summary = text(L"Bauteildimension: ");
    const double dn = m_host ? m_host->currentDn : DBL_MAX;
    // A class kept while its list shows "- ungültig -" (no class serves the pressure) counts as none.
    if (partsSet.isNull())
        summary += text(L"ungültiges Bauteilset!");
    else if (!pipeClassOffered())
        summary += text(L"ungültige Rohrklasse!");
    else if (!bendClassOffered())
        summary += text(L"ungültige Bogenklasse!");
    else if (!contains(pipeDns, dn) || !contains(bendDns, dn))
        summary += text(L"ungültige Nennweite!");
    else if (!(pressure > 0 && pressure < DBL_MAX))
        summary += dnText(dn).GetString();  // no pressure chosen yet: nothing to show for it
    else {
        std::wstring buffer;
        const std::wstring label = text(L"Betriebsdruck");
        const std::wstring unit = text(L"@Einheit für Druck@bar");
        // Pressures below 1 get two decimals so that they are not blurred by rounding: 0.25 stays
        // 0.25, while 16 shows as 16.0.
        buffer = sformat(pressure < 1 ? L"DN %.20g, %ls: %.2f %ls" : L"DN %.20g, %ls: %.1f %ls", dn,
                      label.c_str(), pressure, unit.c_str());
        summary += buffer;
    }
    return CString(summary.c_str());
}

void CKlassenRollDlg::updateHeader()
{
    // The header has its own window, which may not exist yet when a handler or a fill asks for an
    // update.
    if (m_header && m_header->m_hWnd) {
        m_header->SetWindowText(headerText());
        m_header->Invalidate();
    }
}

void CKlassenRollDlg::onMakerChanged()
{
    // A new maker can change the set, and with it everything that follows, so the whole chain
    // runs. The list of makers itself is left alone, as filling it again would reset the choice
    // just made.
    fillPartsSets();
    fillPressures();
    fillPipeClasses();
    fillBendClasses();
    fillDns();
    updateHeader();
}

void CKlassenRollDlg::onPartsSetChanged()
{
    CWaitCursor wait;
    const int selection = m_partsSets.GetCurSel();
    const DWORD_PTR data = selection >= 0 ? m_partsSets.GetItemData(selection) : kPleaseChoose;
    // Cleared first, so choosing the placeholder leaves no set and the lists below turn invalid
    // instead of showing the former set's content.
    partsSet = AcDbObjectId();
    if (data != kPleaseChoose && data < partsSetInfos.size()) {
        partsSetInfo& info = partsSetInfos[data];
        // The id is stored in the list entry as well, so choosing the same set again does not load
        // it a second time.
        if (info.id.isNull()) info.id = nvkPartsSetsManager::instance()->loadPartsSetFromFile(info.filePath);
        partsSet = info.id;
        partsSetFolder = folderOf(info.filePath);
    }
    fillPressures();
    fillPipeClasses();
    fillBendClasses();
    fillDns();
    updateHeader();
}

void CKlassenRollDlg::pressureFromText(const CString& value)
{
    // A pressure out of range or no number is refused with a message; the field shows the
    // pressure kept.
    std::wstring message;
    // A placeholder is no input error: merely leaving the field without a choice must not bring up
    // a message.
    if (tubeplanDialogs::isPlaceholder(value)) return;
    if (!nvkParseWithinLimit(nvkLimit::kPressure, value.str(), pressure, &message)) {
        AfxMessageBox(message.c_str(), MB_OK | MB_ICONEXCLAMATION);
        m_pressures.SetWindowText(tubeplanDialogs::pressureText(pressure));
        return;
    }
    m_pressures.SetWindowText(tubeplanDialogs::pressureText(pressure));
    // The classes on offer depend on the pressure and the DNs on the classes, so these lists are
    // refilled. The list of pressures stays, since its range comes from the set.
    fillPipeClasses();
    fillBendClasses();
    fillDns();
    updateHeader();
}

void CKlassenRollDlg::onPressureChanged()
{
    // A change reported while the pane is hidden is not a choice by the user and must not bring up
    // a message.
    if (!IsWindowVisible()) return;
    const int selection = m_pressures.GetCurSel();
    if (selection < 0) return;
    CString value;
    // The text is taken from the list entry because the edit field still holds the old text while
    // this notification is handled.
    m_pressures.GetLBText(selection, value);
    pressureFromText(value);
}

void CKlassenRollDlg::onPressureKillFocus()
{
    CString value;
    m_pressures.GetWindowText(value);
    pressureFromText(value);
}

void CKlassenRollDlg::onPipeClassChanged()
{
    flexible = false;
    m_bendClasses.EnableWindow(TRUE);
    const int selection = m_pipeClasses.GetCurSel();
    // A placeholder or no selection turns into a negative number here and leads to a null class
    // below.
    const auto data = static_cast<INT_PTR>(selection >= 0 ? m_pipeClasses.GetItemData(selection) : kPleaseChoose);
    pipeClass = data >= 0 && static_cast<std::size_t>(data) < pipeClassIds.size() ? pipeClassIds[data] : AcDbObjectId();
    flexible = isFlexibleTable(pipeClass);
    showPicture(m_pipePicture, pipeClass);
    // The list of bend classes is kept, as it depends on set and pressure; only the common DNs
    // have to be worked out again.
    fillDns();
    updateHeader();
}

void CKlassenRollDlg::onBendClassChanged()
{
    const int selection = m_bendClasses.GetCurSel();
    const auto data = static_cast<INT_PTR>(selection >= 0 ? m_bendClasses.GetItemData(selection) : kPleaseChoose);
    // The placeholder gives a null bend class, which isValid accepts only with a flexible pipe.
    bendClass = data >= 0 && static_cast<std::size_t>(data) < bendClassIds.size() ? bendClassIds[data] : AcDbObjectId();
    showPicture(m_bendPicture, bendClass);
    fillDns();
    updateHeader();
}

void CKlassenRollDlg::onDnChanged()
{
    const int selection = m_dns.GetCurSel();
    const auto data = static_cast<INT_PTR>(selection >= 0 ? m_dns.GetItemData(selection) : kPleaseChoose);
    // Writes through the reference into the owner, so the insulation pane computes its thickness
    // for this DN. The placeholder sets it back to none chosen.
    currentDn() = data >= 0 && static_cast<std::size_t>(data) < pipeDns.size() ? pipeDns[data] : DBL_MAX;
    updateHeader();
}

void CKlassenRollDlg::onReversedClicked()
{
    startWithReversedPipe = m_reversed.GetCheck() == BST_CHECKED ? 1 : 0;
}

int CKlassenRollDlg::isValid()
{
    const double dn = currentDn();
    // DBL_MAX means that no pressure has been chosen. With a flexible pipe the test below asks for
    // neither a bend class nor a DN shared with the bends.
    const bool pressureOk = pressure > 0 && pressure < DBL_MAX;
    // A class list showing "- ungültig -" keeps its class but makes the pane invalid: no class of
    // the set serves the pressure, and OK would store parts made for less.
    if (flexible) return !partsSet.isNull() && pipeClassOffered() && pressureOk && contains(pipeDns, dn) ? 1 : 0;
    return !partsSet.isNull() && pipeClassOffered() && bendClassOffered() && pressureOk && contains(pipeDns, dn) &&
                   contains(bendDns, dn)
               ? 1
               : 0;
}

CString CKlassenRollDlg::getErrorText()
{
    return CString(text(L"Sie haben noch keine gültigen Bauteildimensionen angegeben.").c_str());
}

void CKlassenRollDlg::storeSettings()
{
    // Nothing is written unless the choices fit together, so the settings do not end up as a
    // mixture of old and new.
    if (!isValid()) return;
    NORVAKVARS* v = tubeplanDialogs::vars();
    if (!v) return;
    v->set(L"3DT_CURRENT_PARTS_SET", nvkPartsSetsManager::instance()->partsSetName(partsSet), 5);
    v->set(L"3DT_CURRENT_SYS_PN", pressure, 2);
    {
        // The set itself remembers the classes last used, so it is opened for writing;
        // OnInitDialog reads them back. The braces close it before the remaining settings are
        // written.
        AcDbObjectPointer<nvkPartsSet> set(partsSet, AcDb::kForWrite);
        if (set.openStatus() == Acad::eOk) {
            if (!pipeClass.isNull()) set->setLruDictFor(kPipes, pipeClass);
            // With a flexible pipe a null bend class is written too, so that having chosen none is
            // remembered and an earlier bend does not return.
            if (!bendClass.isNull() || flexible) set->setLruDictFor(kBends, bendClass);
        }
    }
    v->set(L"3DT_CURRENT_L1_DATA", currentDn(), 2);
    v->set(L"3DT_START_WITH_REVERSED_PIPE", startWithReversedPipe, 2);
}
