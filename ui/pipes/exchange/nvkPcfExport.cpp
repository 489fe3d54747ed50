// The command stack's names come before the window headers' macros.
#include "AcEdCommandStack.h"
#include "nvkPcfExport.h"

#include <cwchar>
#include <fstream>
#include <memory>

#include "AcDbEntity.h"
#include "AcDbObjectPointer.h"
#include "AcEdInput.h"
#include "AcEdSelectionSet.h"
#include "CFileDialog.h"
#include "CLeaf.h"
#include "CModuleResourceSwitch.h"
#include "CNode.h"
#include "RegularFile.h"
#include "CDialogExt.h"
#include "FMAttributeDataInterface.h"
#include "HostLog.h"
#include "NORVAKVARS.h"
#include "TextCodec.h"
#include "nvkDbConnectedObject.h"
#include "nvkPcfWriter.h"
#include "nvkTubeplanModule.h"

namespace {

// The three mode buttons need consecutive ids in this order, because CheckRadioButton clears
// everything from the first to the last before it sets one.
constexpr int kModeSingle = 3001;
constexpr int kModeAll = 3002;
constexpr int kModeManual = 3003;
constexpr int kChosenList = 3004;
constexpr int kChooseAttributes = 3005;
constexpr int kTabs = 3010;
constexpr int kCheckList = 3011;
constexpr wchar_t kVariable[] = L"PCFEXPORT";
constexpr wchar_t kExtendedGroup[] = L"Erweiterte Daten";

bool contains(const std::vector<std::wstring>& list, const std::wstring& text)
{
    for (const std::wstring& entry : list)
        if (entry == text) return true;
    return false;
}

void addOnce(std::vector<std::wstring>& list, const std::wstring& text)
{
    if (!contains(list, text)) list.push_back(text);
}

// The stored text of "PCFEXPORT"; created empty when the drawing has none.
std::wstring readStored()
{
    NORVAKVARS* vars = nvkTubeplanVars();
    std::wstring text;
    if (!vars) return text;
    // A missing variable is made with an empty value, so the caller gets an empty text and a later
    // writeStored finds something to set.
    if (!vars->get(kVariable, text, VST_DECLARED)) {
        vars->make(kVariable, std::wstring(), VST_DRAWING);
        text.clear();
    }
    return text;
}

void writeStored(const std::wstring& text)
{
    NORVAKVARS* vars = nvkTubeplanVars();
    // Tries to set the declared variable first and makes it in the drawing only when that is
    // refused.
    if (vars && vars->set(kVariable, text, VST_DECLARED) != kVarOk) vars->make_set(kVariable, text, VST_DRAWING);
}

// An entry's name: its text without the unit suffix " [unit]".
std::wstring nameOfEntry(const std::wstring& text)
{
    // "Flow [m3/h]" becomes "Flow", and a text without a unit comes back whole. The stored list
    // holds names without units, so entries have to pass through here before they are looked up in
    // it.
    const std::size_t bracket = text.find(L" [");
    return bracket == std::wstring::npos ? text : text.substr(0, bracket);
}

// Entries whose name or id cannot be had are left out, so the result may be shorter than the set.
// The set stays the caller's to free.
std::vector<AcDbObjectId> idsOf(ads_name set)
{
    std::vector<AcDbObjectId> ids;
    // Starting at 0 keeps the loop from running if the length cannot be read.
    Adesk::Int32 length = 0;
    acedSSLength(set, &length);
    for (Adesk::Int32 i = 0; i < length; ++i) {
        ads_name entity;
        AcDbObjectId id;
        if (acedSSName(set, i, entity) == RTNORM && acdbGetObjectId(id, entity) == Acad::eOk) ids.push_back(id);
    }
    return ids;
}

// The attribute lists of the dialogs from the attribute data of the drawing's entities.
void fillLists(const std::vector<AcDbObjectId>& ids, PcfAttributeLists& lists)
{
    for (const AcDbObjectId& id : ids) {
        // Owns the attribute tree of one entity. It is filled in the inner scope, so the entity is
        // closed again before the tree is walked.
        std::unique_ptr<CNode> tree;
        {
            AcDbObjectPointer<AcDbEntity> entity(id, AcDb::kForRead);
            if (entity.openStatus() != Acad::eOk) continue;
            // The host's light layer holds no parts; the name comes as a copy we own.
            wchar_t* layerName = entity->layer();
            const bool lights = layerName && std::wcscmp(layerName, L"*ADSK_SYSTEM_LIGHTS") == 0;
            delete[] layerName;
            if (lights) continue;
            tree.reset(FMAttributeDataInterface::GetData(entity.object()));
        }
        // Entities without attribute data give no tree and add nothing to the lists.
        if (!tree) continue;
        for (int g = 0; g < tree->NrOfChildren(); ++g) {
            CNode* group = tree->GetChildAt(g);
            for (int a = 0; a < group->NrOfChildren(); ++a) {
                CNode* attribute = group->GetChildAt(a);
                const std::wstring& name = attribute->GetName();
                // Attributes with "_IN_" in their name are never offered for export, whichever
                // group they belong to.
                if (name.find(L"_IN_") != std::wstring::npos) continue;
                std::wstring unit;
                if (CLeaf* leaf = attribute->FindLeaf(L"unitLabel")) leaf->GetFirstValue(unit, L':');
                std::wstring text;
                if (group->GetName() == kExtendedGroup) pcfAddExtendedAttribute(name, unit, text, lists);
                else pcfSortAttributeIntoGroup(name, unit, text, lists);
            }
        }
    }
}

}  // namespace

// ---- sorting and the stored text ----

void pcfSortAttributeIntoGroup(const std::wstring& name, const std::wstring& unit, std::wstring& text,
                               PcfAttributeLists& lists)
{
    // Works on two strings: the markers are looked for in the full name, while text is cut down to
    // what the dialog shows. "NVK_HT_Power" with unit "W" becomes "HT_Power", then "Power", and is
    // listed as "Power [W]" under Norvak Heating.
    text = name;
    if (name.find(L"NVK_") != std::wstring::npos) text = text.substr(4);
    struct Row {
        const wchar_t* marker;
        const wchar_t* group;
        PcfAttributeGroup list;
    };
    static const Row rows[] = {
        {L"BA_", L"Norvak Building", kPcfBuilding}, {L"HT_", L"Norvak Heating", kPcfHeating},
        {L"CO_", L"Norvak Cooling", kPcfCooling},   {L"PW_", L"Norvak Potable", kPcfPotable},
        {L"WW_", L"Norvak Waste", kPcfWaste},       {L"GS_", L"Norvak Gas", kPcfGas},
        {L"VE_", L"Norvak Ventilation", kPcfVentilation},
    };
    const Row* chosen = nullptr;
    // The first marker found wins, so the order of the table decides for a name that contains more
    // than one.
    for (const Row& row : rows)
        if (name.find(row.marker) != std::wstring::npos) {
            chosen = &row;
            break;
        }
    std::wstring group;
    PcfAttributeGroup list;
    if (chosen) {
        group = chosen->group;
        list = chosen->list;
        // The length check keeps substr from throwing on a text shorter than the prefix to be
        // removed.
        text = text.size() > 3 ? text.substr(3) : std::wstring();
    } else if (name.find(L"3D_") == std::wstring::npos) {
        group = L"Norvak Common";
        list = kPcfCommon;
    } else {
        group = L"Norvak 3D Geometry";
        list = kPcf3dGeometry;
    }
    if (!unit.empty()) text += L" [" + unit + L"]";
    // The group names become the tabs of the attribute dialog in the order in which they first
    // turn up, so a group without attributes gets no tab.
    addOnce(lists.groupNames, group);
    if (list == kPcfCommon) {
        // A common attribute is also left out when the extended list already has the same text.
        // This looks only at what has been added so far, so the order of the entities plays a
        // part.
        if (!contains(lists.lists[kPcfCommon], text) && !contains(lists.lists[kPcfExtended], text))
            lists.lists[kPcfCommon].push_back(text);
    } else {
        addOnce(lists.lists[list], text);
    }
}

void pcfAddExtendedAttribute(const std::wstring& name, const std::wstring& /*unit*/, std::wstring& text,
                             PcfAttributeLists& lists)
{
    text = name;
    addOnce(lists.lists[kPcfExtended], name);
    // The group name is stored translated, and the attribute dialog translates the same key to
    // find this tab again. Both have to use the same text.
    addOnce(lists.groupNames, nvkTubeplanText(kExtendedGroup));
}

std::vector<std::wstring> pcfNamesOf(const std::wstring& stored)
{
    // The stored form is ":A:B:", with one colon between neighbours. Each step cuts up to the next
    // colon and reads the name behind it, giving A, then B, then an empty piece after the last
    // colon, which is dropped. An empty text or a lone ":" gives no names.
    std::vector<std::wstring> names;
    std::wstring rest = stored;
    for (std::size_t colon = rest.find(L':'); colon != std::wstring::npos; colon = rest.find(L':')) {
        rest = rest.substr(colon + 1);
        const std::wstring name = rest.substr(0, rest.find(L':'));
        if (!name.empty()) names.push_back(name);
    }
    return names;
}

std::wstring pcfWithName(const std::wstring& stored, const std::wstring& name, bool checked)
{
    // Searching with both colons finds whole names only: ":DN:" does not match inside ":DN2:".
    const std::wstring marked = L":" + name + L":";
    const std::size_t at = stored.find(marked);
    if (checked) {
        if (at != std::wstring::npos) return stored;
        // An empty text starts as ":A:"; after that only the name and its closing colon are added,
        // so ":A:" and B give ":A:B:".
        return stored.empty() ? marked : stored + name + L":";
    }
    if (at == std::wstring::npos) return stored;
    // The name and one of its colons go; the names beside it keep theirs.
    return stored.substr(0, at + 1) + stored.substr(at + marked.size());
}

// ---- export dialog ----

BEGIN_MESSAGE_MAP(CDlgPCFExport, CDialogExt)
    ON_BN_CLICKED(kChooseAttributes, onChooseAttributes)
END_MESSAGE_MAP()

CDlgPCFExport::CDlgPCFExport(CWnd* parent) : CDialogExt(kTemplateId, parent) {}

void CDlgPCFExport::DoDataExchange(CDataExchange* exchange)
{
    CDialogExt::DoDataExchange(exchange);
    // UpdateData runs this exchange again later, so the list is attached only while it has no
    // window yet.
    if (!m_chosenList.GetSafeHwnd()) DDX_Control(exchange, kChosenList, m_chosenList);
}

BOOL CDlgPCFExport::OnInitDialog()
{
    CDialogExt::OnInitDialog();
    DialogEx::OnInitDialog(this, kTemplateId, nvkTubeplanTranslation());
    CheckRadioButton(kModeSingle, kModeManual, kModeSingle);
    // The list starts empty even if the drawing has stored names; they come in when the attribute
    // dialog has been opened and closed.
    chosen.clear();
    m_chosenList.ResetContent();
    return TRUE;
}

void CDlgPCFExport::onChooseAttributes()
{
    m_chosenList.ResetContent();
    chosen.clear();
    {
        // The result of DoModal is not needed, because the attribute dialog stores every change at
        // once. The names are read back from the drawing's variable below, whichever button closed
        // it.
        CDlgPCFExportMetaData attributes(lists, this);
        attributes.DoModal();
    }
    for (const std::wstring& name : pcfNamesOf(readStored())) {
        chosen.push_back(name);
        m_chosenList.AddString(name.c_str());
    }
    UpdateData(FALSE);
}

void CDlgPCFExport::OnOK()
{
    // Turns the buttons into the mode the command works with: 0 for a single run, 1 for the whole
    // drawing, 2 for a manual selection. It is kept in a member because the command reads it after
    // the window is gone.
    mode = IsDlgButtonChecked(kModeAll) ? 1 : IsDlgButtonChecked(kModeManual) ? 2 : 0;
    CDialogExt::OnOK();
}

// ---- attribute dialog ----

BEGIN_MESSAGE_MAP(CDlgPCFExportMetaData, CDialogExt)
    ON_NOTIFY(TCN_SELCHANGE, kTabs, onTabChanged)
    ON_LBN_SELCHANGE(kCheckList, onCheckChanged)
END_MESSAGE_MAP()

CDlgPCFExportMetaData::CDlgPCFExportMetaData(const PcfAttributeLists& lists, CWnd* parent)
    : CDialogExt(kTemplateId, parent), m_lists(lists)
{
}

void CDlgPCFExportMetaData::DoDataExchange(CDataExchange* exchange)
{
    CDialogExt::DoDataExchange(exchange);
    if (!m_tabs.GetSafeHwnd()) {
        DDX_Control(exchange, kTabs, m_tabs);
        DDX_Control(exchange, kCheckList, m_list);
    }
}

BOOL CDlgPCFExportMetaData::OnInitDialog()
{
    CDialogExt::OnInitDialog();
    DialogEx::OnInitDialog(this, kTemplateId, nvkTubeplanTranslation());
    // Must be loaded before the first fillList, which sets the check marks from it.
    working = readStored();
    const std::wstring extended = nvkTubeplanText(kExtendedGroup);
    int selected = 0;
    for (std::size_t i = 0; i < m_lists.groupNames.size(); ++i) {
        // Tabs are inserted at the index of their group name, so a tab's number can be used
        // directly as an index into groupNames.
        m_tabs.InsertItem(static_cast<int>(i), m_lists.groupNames[i].c_str());
        if (m_lists.groupNames[i] == extended) selected = static_cast<int>(i);
    }
    if (!m_lists.groupNames.empty()) {
        m_tabs.SetCurSel(selected);
        // Setting the tab from code sends no TCN_SELCHANGE, so the list has to be filled here by
        // hand.
        fillList(selected);
    }
    return TRUE;
}

void CDlgPCFExportMetaData::fillList(int tab)
{
    m_list.ResetContent();
    m_shown.clear();
    // Without a selected tab the index is -1; the list then stays empty.
    if (tab < 0 || static_cast<std::size_t>(tab) >= m_lists.groupNames.size()) return;
    const std::wstring& group = m_lists.groupNames[tab];
    static const std::pair<const wchar_t*, PcfAttributeGroup> groups[] = {
        {L"Norvak Building", kPcfBuilding},   {L"Norvak Heating", kPcfHeating},
        {L"Norvak Cooling", kPcfCooling},     {L"Norvak Potable", kPcfPotable},
        {L"Norvak Waste", kPcfWaste},         {L"Norvak Gas", kPcfGas},
        {L"Norvak Ventilation", kPcfVentilation}, {L"Norvak Common", kPcfCommon},
        {L"Norvak 3D Geometry", kPcf3dGeometry},
    };
    // Any group name not in the table counts as the extended group, which is how its translated
    // name is covered.
    PcfAttributeGroup list = kPcfExtended;
    for (const auto& [name, which] : groups)
        if (group == name) list = which;
    // m_shown runs parallel to the list box: entry i of one is entry i of the other.
    // onCheckChanged relies on this, so the box must not sort its entries.
    m_shown = m_lists.lists[list];
    for (std::size_t i = 0; i < m_shown.size(); ++i) {
        const int entry = m_list.AddString(m_shown[i].c_str());
        const bool checked = working.find(L":" + nameOfEntry(m_shown[i]) + L":") != std::wstring::npos;
        m_list.SetCheck(entry, checked ? 1 : 0);
    }
}

void CDlgPCFExportMetaData::onTabChanged(NMHDR* /*header*/, LRESULT* result)
{
    fillList(m_tabs.GetCurSel());
    if (result) *result = 0;
}

void CDlgPCFExportMetaData::onCheckChanged()
{
    // Goes through all entries shown, not just the one clicked. This does no harm to the others,
    // since pcfWithName returns the text unchanged when a name already has the wanted state. Names
    // of other tabs are not touched.
    for (int i = 0; i < m_list.GetCount() && static_cast<std::size_t>(i) < m_shown.size(); ++i)
        working = pcfWithName(working, nameOfEntry(m_shown[i]), m_list.GetCheck(i) != 0);
    // Stored on each change rather than on OK, so closing the dialog with Cancel does not take the
    // changes back.
    writeStored(working);
}

// ---- templates ----

DlgTemplate pcfExportDialogTemplate()
{
    using K = DlgItemKind;
    DlgTemplate t;
    t.id = CDlgPCFExport::kTemplateId;
    t.caption = L"PCF Export";
    t.cx = 175;
    t.cy = 184;
    // WS_GROUP on the first button alone joins the three modes into one group, of which one can be
    // chosen.
    t.items = {
        {kModeSingle, K::RadioButton, 10, 10, 155, 10, L"Einzel-Strang exportieren", WS_GROUP},
        {kModeAll, K::RadioButton, 10, 24, 155, 10, L"Alles exportieren"},
        {kModeManual, K::RadioButton, 10, 38, 155, 10, L"Bauteile manuell selektieren"},
        {-1, K::Label, 10, 56, 155, 8, L"Zu exportierende Attribute:"},
        {kChosenList, K::ListBox, 10, 67, 155, 72},
        {kChooseAttributes, K::PushButton, 10, 143, 155, 14, L"Attribute wählen ..."},
        {IDOK, K::DefPushButton, 60, 164, 50, 14, L"OK"},
        {IDCANCEL, K::PushButton, 115, 164, 50, 14, L"Abbrechen"},
    };
    return t;
}

DlgTemplate pcfExportMetaDataDialogTemplate()
{
    using K = DlgItemKind;
    DlgTemplate t;
    t.id = CDlgPCFExportMetaData::kTemplateId;
    t.caption = L"Bauteil Attribute Exportieren";
    t.cx = 315;
    t.cy = 292;
    // LBS_NOTIFY is needed for the check list to send LBN_SELCHANGE; without it onCheckChanged
    // would never run. There is no sort style, which keeps the entries in the order of m_shown.
    t.items = {
        {kTabs, K::TabControl, 7, 7, 301, 16},
        {kCheckList, K::CheckListBox, 7, 25, 301, 240, CString(), LBS_NOTIFY},
        {IDOK, K::DefPushButton, 203, 271, 50, 14, L"OK"},
        {IDCANCEL, K::PushButton, 258, 271, 50, 14, L"Cancel"},
    };
    return t;
}

// ---- command ----

bool pcfWriteFile(const std::wstring& path)
{
    // Takes the writer's text as it stands, so header, pipeline and materials have to be written
    // before this call.
    const std::string bytes = basekit::toUtf8(pcfWriterState().text);
    std::wstring fault;
    if (!basekit::writeRegularFile(path, bytes, &fault)) {
        // Named, so the planner knows the file was not written (not silently skipped).
        acutPrintError(L"\n%ls \"%ls\" (%ls)\n",
                       nvkTubeplanText(L"PCF-Datei konnte nicht geschrieben werden:").c_str(), path.c_str(),
                       fault.c_str());
        return false;
    }
    return true;
}

void cmdPCFExport()
{
    ads_name all;
    // An empty drawing gives no selection set, and the command ends without showing a dialog.
    if (acedSSGet(L"_X", nullptr, nullptr, nullptr, all) != RTNORM) return;
    std::vector<AcDbObjectId> selection = idsOf(all);
    acedSSFree(all);

    CModuleResourceSwitch resources;
    CDlgPCFExport dialog;
    fillLists(selection, dialog.lists);
    if (dialog.DoModal() != IDOK) return;
    // Passes mode and chosen names on to the writer before any text is produced. Every prompt that
    // follows may still end the command; no file has been touched until the last step.
    pcfWriterState().reset(dialog.mode, dialog.chosen);

    AcDbObjectId start;
    if (dialog.mode == 2) {
        ads_name manual;
        if (acedSSGet(nullptr, nullptr, nullptr, nullptr, manual) != RTNORM) return;
        // The manual selection replaces that of the whole drawing. In the other two modes the
        // writer is given all entities.
        selection = idsOf(manual);
        acedSSFree(manual);
    }
    if (dialog.mode == 0 || dialog.mode == 2) {
        ads_name picked;
        ads_point point;
        const std::wstring prompt = L"\n" + nvkTubeplanText(L"Startbauteil wählen") + L": ";
        if (acedEntSel(prompt.c_str(), picked, point) != RTNORM) return;
        if (acdbGetObjectId(start, picked) != Acad::eOk || start.isNull()) return;
        // A start that is no pipe part (a line) has no run: the file would hold its header and
        // an empty pipeline, and look like an export.
        AcDbObjectPointer<nvkDbConnectedObject> part(start, AcDb::kForRead);
        // The pointer opens only objects of its own class, so the open status tells whether the
        // pick is a pipe part. It is closed at the end of this block, before the writer starts.
        if (part.openStatus() != Acad::eOk) {
            acutPrintError(L"\n%ls\n",
                           nvkTubeplanText(L"Das Startbauteil ist kein Rohrleitungsbauteil; es wird keine PCF-Datei "
                                           L"geschrieben.")
                               .c_str());
            return;
        }
    }
    PcfSelection remaining(selection);
    if (dialog.mode == 1) {
        // Nobody picks a start when everything is exported, so one is looked for among the
        // entities; null means that there is none.
        start = pcfFindStartComponent(remaining);
        if (start.isNull()) {
            acutPrintError(L"\n%ls\n", nvkTubeplanText(L"Die Zeichnung enthält kein Rohrleitungsbauteil; es wird "
                                                         L"keine PCF-Datei geschrieben.")
                                             .c_str());
            return;
        }
    }

    wchar_t name[512] = {0};
    if (acedGetString(0, nvkTubeplanText(L"\nName der Isometrie: ").c_str(), name, 512) != RTNORM) return;

    CFileDialog files(TRUE, L"pcf", nullptr, OFN_HIDEREADONLY, L"PCF-Datei (*.pcf)|*.pcf|");
    const std::wstring title = nvkTubeplanText(L"Isogen-PCF Ausgabe");
    // The dialog keeps only the pointer, so the title string must live until DoModal has returned.
    files.m_ofn.lpstrTitle = title.c_str();
    if (files.DoModal() != IDOK) return;
    const std::wstring path = files.GetPathName().GetString();

    pcfWriteHeader();
    std::wstring block = name;
    pcfWritePipeline(remaining, start, block);
    pcfWriteMaterials();
    pcfWriteFile(path);
}

void nvkPcfExportAttach(HINSTANCE module)
{
    // The command's dialogs are created by template id, so both templates must be registered
    // before cmdPCFExport runs.
    mfcRegisterDialogTemplate(pcfExportDialogTemplate(), module);
    mfcRegisterDialogTemplate(pcfExportMetaDataDialogTemplate(), module);
}

