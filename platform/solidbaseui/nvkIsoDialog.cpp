// The insulation-material dialog of the UI base library ("Dämmstoffe", template 29150): the
// drawing's insulation materials in a list; a typed name adds a material (its long
// description is the name until the material editor fills it), the selected one can be
// deleted. Changes go into the drawing at once; "Schließen" ends the dialog.
#include <memory>
#include <vector>

#include "AcDbDictionary.h"
#include "AcDbObjectPointer.h"
#include "CComboBox.h"
#include "CDialog.h"
#include "DialogTemplate.h"
#include "WinMessageBox.h"
#include "nvkApplicationManager.h"
#include "nvkIsoDictRec.h"
#include "nvkIsoManager.h"

namespace {
constexpr UINT kTemplate = 29150;
constexpr int kList = 1001;
constexpr int kName = 1002;
constexpr int kAdd = 1003;
constexpr int kDelete = 1004;

// Each row carries its position in m_ids as item data, and refill rebuilds both together after a
// change. The handlers therefore get from the selected row to a record id without relying on the
// row order.
class nvkIsoDialog : public CDialog {
public:
    nvkIsoDialog() : CDialog(kTemplate, nullptr) {}

    BOOL OnInitDialog() override
    {
        // The base call runs DoDataExchange, which binds m_list to its window; refill needs that
        // binding.
        CDialog::OnInitDialog();
        refill();
        return TRUE;
    }
    void DoDataExchange(CDataExchange* exchange) override { DDX_Control(exchange, kList, m_list); }

    void refill()
    {
        m_list.ResetContent();
        m_ids.clear();
        AcDbDictionary* records = nvkIsoManager::getDict(AcDb::kForRead);
        if (!records) return;
        // The caller owns a dictionary iterator, so the unique_ptr deletes it; the loop condition
        // covers a null one.
        std::unique_ptr<AcDbDictionaryIterator> it(records->newIterator());
        for (; it && !it->done(); it->next()) {
            AcDbObjectPointer<nvkIsoDictRec> record(it->objectId(), AcDb::kForRead);
            // A record that cannot be opened gets neither a row nor an id, which keeps the stored
            // positions right.
            if (record.openStatus() != Acad::eOk) continue;
            const std::wstring shown = record->langBezeichnung().empty() ? record->name() : record->langBezeichnung();
            // The size before the push_back is the position the id is about to take: the third
            // record shown stores 2 and lands in m_ids[2].
            m_list.SetItemData(m_list.AddString(shown.c_str()), m_ids.size());
            m_ids.push_back(it->objectId());
        }
        records->close();
    }

    void onAdd()
    {
        CString typed;
        GetDlgItemText(kName, typed);
        typed.Trim();
        if (typed.IsEmpty()) {
            AfxMessageBox(L"Bitte geben Sie einen Namen für den Dämmstoff ein.", MB_OK | MB_ICONWARNING);
            return;
        }
        const std::wstring name = typed.GetString();
        // Looked up by record name, not by the text in the list, which may be a differing long
        // description.
        if (!nvkIsoManager::findIsoDictRec(name).isNull()) {
            AfxMessageBox(L"Ein Dämmstoff mit diesem Namen ist bereits vorhanden.", MB_OK | MB_ICONWARNING);
            return;
        }
        const AcDbObjectId id = nvkIsoManager::createNewIsoDictRec(name);
        AcDbObjectPointer<nvkIsoDictRec> record(id, AcDb::kForWrite);
        if (record.openStatus() == Acad::eOk && record->langBezeichnung().empty()) record->setLangBezeichnung(name);
        // Closed before refill, which opens the records for reading; one still open for writing
        // would fail to open there and be left out of the list.
        record.close();
        SetDlgItemText(kName, L"");
        refill();
    }

    void onDelete()
    {
        const int selection = m_list.GetCurSel();
        // GetCurSel answers -1 when no row is selected.
        if (selection < 0) return;
        const DWORD_PTR at = m_list.GetItemData(selection);
        // Also catches an error value from GetItemData, since -1 turns into the largest DWORD_PTR.
        if (at >= m_ids.size()) return;
        AcDbObjectPointer<nvkIsoDictRec> record(m_ids[at], AcDb::kForWrite);
        if (record.openStatus() == Acad::eOk) record->erase();
        // The erased record is released before refill walks the dictionary again.
        record.close();
        refill();
    }

    CListBox m_list;
    std::vector<AcDbObjectId> m_ids;

protected:
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(nvkIsoDialog, CDialog)
    ON_BN_CLICKED(kAdd, onAdd)
    ON_BN_CLICKED(kDelete, onDelete)
END_MESSAGE_MAP()

void registerTemplate()
{
    if (mfcFindDialogTemplate(kTemplate)) return;
    using K = DlgItemKind;
    DlgTemplate t;
    t.id = kTemplate;
    t.caption = L"Dämmstoffe";
    t.cx = 220;
    t.cy = 150;
    t.items = {
        {-1, K::Label, 7, 7, 150, 8, L"Dämmstoffe der Zeichnung"},
        {kList, K::ListBox, 7, 18, 150, 90, L"", WS_VSCROLL},
        {kDelete, K::PushButton, 163, 18, 50, 14, L"Löschen"},
        {-1, K::Label, 7, 112, 150, 8, L"Neuer Dämmstoff"},
        {kName, K::Edit, 7, 122, 150, 12, L"", ES_AUTOHSCROLL},
        {kAdd, K::PushButton, 163, 121, 50, 14, L"Hinzufügen"},
        {IDOK, K::DefPushButton, 163, 18 + 80, 50, 14, L"Schließen"},
    };
    mfcRegisterDialogTemplate(t, AfxGetInstanceHandle());
}
}  // namespace

// Answers 1 when the dialog ends with IDOK and 0 otherwise. A 0 does not mean the materials are
// unchanged, because additions and deletions are not undone on leaving.
int nvkApplicationManager::isoDialog()
{
    AcDbDictionary* records = nvkIsoManager::getDict(AcDb::kForWrite);
    if (!records) return 0;  // no working drawing
    // Closed again before the dialog runs, since refill opens the dictionary itself.
    records->close();
    registerTemplate();
    nvkIsoDialog dialog;
    return dialog.DoModal() == IDOK ? 1 : 0;
}
