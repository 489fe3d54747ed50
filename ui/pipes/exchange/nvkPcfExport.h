// The command PCFExport: the export dialog (mode and attributes to export), the attribute
// dialog (attributes grouped by trade on tabs, kept in the drawing variable "PCFEXPORT"), the
// start part, the isometric name and the file, then the writer.
#pragma once

#include <string>
#include <vector>

#include "CComboBox.h"
#include "CDialogExt.h"
#include "CListCtrl.h"
#include "DialogTemplate.h"

// The attribute lists of the two dialogs, one per group, in this order.
enum PcfAttributeGroup {
    kPcfBuilding, kPcfHeating, kPcfCooling, kPcfPotable, kPcfWaste, kPcfGas, kPcfVentilation, kPcfCommon,
    kPcf3dGeometry, kPcfExtended, kPcfGroupCount
};

struct PcfAttributeLists {
    std::vector<std::wstring> groupNames;  // tab names, in the order first met
    std::vector<std::wstring> lists[kPcfGroupCount];
};

class CDlgPCFExport : public CDialogExt {
public:
    static constexpr UINT kTemplateId = 30060;
    explicit CDlgPCFExport(CWnd* parent = nullptr);
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* exchange) override;
    void OnOK() override;
    void onChooseAttributes();

    int mode = 0;
    PcfAttributeLists lists;
    std::vector<std::wstring> chosen;

protected:
    DECLARE_MESSAGE_MAP()

private:
    CListBox m_chosenList;
};

class CDlgPCFExportMetaData : public CDialogExt {
public:
    static constexpr UINT kTemplateId = 30061;
    CDlgPCFExportMetaData(const PcfAttributeLists& lists, CWnd* parent = nullptr);
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* exchange) override;
    void onTabChanged(NMHDR* header, LRESULT* result);
    void onCheckChanged();

    // The working copy of "PCFEXPORT": every chosen name between colons.
    std::wstring working;

protected:
    DECLARE_MESSAGE_MAP()

private:
    void fillList(int tab);
    PcfAttributeLists m_lists;
    std::vector<std::wstring> m_shown;
    CTabCtrl m_tabs;
    CCheckListBox m_list;
};

// The pre-pass sorting of one attribute of the drawing into the dialog's lists.
void pcfSortAttributeIntoGroup(const std::wstring& name, const std::wstring& unit, std::wstring& text,
                               PcfAttributeLists& lists);
void pcfAddExtendedAttribute(const std::wstring& name, const std::wstring& unit, std::wstring& text,
                             PcfAttributeLists& lists);
// The names a "PCFEXPORT" text holds, in order.
std::vector<std::wstring> pcfNamesOf(const std::wstring& stored);
// A "PCFEXPORT" text with the name checked or unchecked; other names stay as they are.
std::wstring pcfWithName(const std::wstring& stored, const std::wstring& name, bool checked);

DlgTemplate pcfExportDialogTemplate();
DlgTemplate pcfExportMetaDataDialogTemplate();

// Writes the file of the writer's text as UTF-8; false (with the message naming the file
// printed as an error) when it cannot be written.
bool pcfWriteFile(const std::wstring& path);

void cmdPCFExport();
void nvkPcfExportAttach(HINSTANCE module);
