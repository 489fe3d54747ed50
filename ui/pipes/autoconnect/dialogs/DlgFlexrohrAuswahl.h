// The hose-set choice of the connection commands ("Flexrohr Auswahl"): the makers whose parts
// sets hold flexible pipes, and those sets. OK hands the chosen set over; Cancel chooses none.
#pragma once

#include <map>
#include <vector>

#include "AcDbObjectId.h"
#include "CDblComboBox.h"
#include "CDialogExt.h"
#include "DialogTemplate.h"
#include "nvkPartsSetsManager.h"

class DlgFlexrohrAuswahl : public CDialogExt {
public:
    static constexpr UINT kTemplateId = 30049;
    explicit DlgFlexrohrAuswahl(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* exchange) override;
    void OnCancel() override;

    void onMakerChanged();
    void onPartsSetChanged();

    // The parts set chosen (null: none); read by the generator after OK.
    AcDbObjectId chosenPartsSetId;

protected:
    DECLARE_MESSAGE_MAP()

private:
    void fillDescriptions(const std::wstring& maker);
    AcDbObjectId loadedId(std::size_t description);
    std::wstring makerAt(int entry) const;

    std::vector<partsSetInfo> m_descriptions;
    // Maker entry -> positions, within that maker's parts sets, of the sets with flexible pipes.
    std::map<int, std::vector<int>> m_flexibleOfMaker;
    // Parts-set entry -> maker entry, while "Alle" is chosen.
    std::map<int, int> m_makerOfEntry;
    CDblComboBox m_makers;
    CDblComboBox m_partsSets;
};

DlgTemplate hoseSetDialogTemplate();
