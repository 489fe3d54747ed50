// The pre-wall dialog's preset lists, remembered texts and the check of the corner-unit
// dimensions.
#include "CVorwandDlg.h"
#include "CInstwand.h"

#include <cmath>
#include <string>
#include <vector>

#include "CVorwandPages.h"
#include "DimensionWords.h"
#include "NORVAKVARS.h"
#include "WashplanModule.h"
#include "WashplanSettings.h"
#include "sformat.h"

namespace {

// Dividing a thickness by this gives its length along a 45 degree cut: 25 becomes about 35.4.
const double kCos45 = std::cos(3.14159265358979323846 / 4.0);

std::wstring number(double value)
{
    return basekit::formatNumber(L"%.0f", value);
}

// Corner sides are offered in steps of 5: with c at 25, c / kCos45 + 570 is about 605.4 and
// becomes 610.
double step(double value)
{
    return roundUpToStep(value, 5.0);
}

// The Select values pick a list entry by position, while Text writes defaultText, wherever that
// stands in the list.
enum class Default { SelectFirst, SelectThird, SelectFourth, Text };

struct Preset {
    int control;
    std::wstring key;
    std::vector<std::wstring> items;
    Default byDefault;
    std::wstring defaultText;
};

// Answers 0 for null or for a window that is no CVorwandPage, which matches none of the template
// numbers tested below.
UINT pageTemplate(CWnd* page)
{
    auto* p = dynamic_cast<CVorwandPage*>(page);
    return p ? p->templateId() : 0;
}

// An empty answer means that nothing is remembered, and fillPresets then uses the default.
std::wstring rememberedText(const std::wstring& key)
{
    return GetNorvakVarsPtr()->getString(key, L"", 3);
}

// A word that came back from a wall used to be shown, and so remembered, as the number it
// travels as ("-3" for "min"); typed as a number it is refused now. A remembered text of that
// kind is shown as the word it stood for.
std::wstring wordOfRememberedNumber(const std::wstring& remembered)
{
    // Blanks around the text are dropped for the comparison only: " -3 " becomes the word for min,
    // while a text that matches no code, such as " 1200", comes back unchanged.
    const auto first = remembered.find_first_not_of(L" \t");
    if (first == std::wstring::npos) return remembered;
    const std::wstring text = remembered.substr(first, remembered.find_last_not_of(L" \t") - first + 1);
    for (double code : {DimensionWord::kShow, DimensionWord::kToNextWall, DimensionWord::kMin, DimensionWord::kAuto}) {
        if (text != basekit::formatNumber(L"%.0f", code)) continue;
        CVwNumString word;
        word.setValue(code);
        return word.GetText();
    }
    return remembered;
}

}  // namespace

// Rebuilds the lists of a page for the current height reference and partition switch, then shows
// the remembered text or the default. It replaces what the controls hold, so entries worth keeping
// must go through saveLastValues first.
void CVorwandDlg::fillPresets(CWnd* pageWindow)
{
    if (!pageWindow || !pageWindow->GetSafeHwnd()) return;
    const UINT kind = pageTemplate(pageWindow);
    const double c = getIwVerkleidungsdicke();
    // The preset heights are counted from the finished floor, so the offset is added only for the
    // raw floor. With c at 25 and an offset of 100, the first height is 865 or 965.
    const double r = m_heightReference == 0 ? m_floorOffset : 0.0;
    const std::wstring show = vwShowWord().empty() ? washplanText(L"zeigen") : vwShowWord();
    const std::wstring roomHeight = vwRoomHeightWord().empty() ? washplanText(L"@Raumhöhe@RH") : vwRoomHeightWord();
    const std::wstring maxWord = washplanText(L"max");
    const std::wstring autoWord = washplanText(L"auto");
    const std::vector<std::wstring> heights = {number(r + 840 + c), number(r + 980 + c), number(r + 1130 + c), roomHeight,
                                               show};
    const std::wstring length1 = kind == 2014 ? L"2000" : kind == 2015 ? L"3500" : L"1000";
    std::vector<std::wstring> depths;
    // A partition counts c twice, a plain wall once: with c at 25, 80 gives 130 or 105.
    if (m_partition) {
        for (double d : {80.0, 125.0, 145.0, 165.0, 170.0, 210.0, 240.0}) depths.push_back(number(2 * c + d));
    } else {
        if (isHmVersion5Cached())
            for (double d : {80.0, 115.0}) depths.push_back(number(c + d));
        for (double d : {145.0, 165.0, 170.0, 210.0, 240.0}) depths.push_back(number(c + d));
    }
    const std::vector<std::wstring> ecke1Sides = {number(step(c / kCos45 + 570)), number(step(c / kCos45 + 690)), autoWord,
                                                  show};
    const std::vector<std::wstring> ecke2Sides = {number(step(2 * c + 780)), L"1000", autoWord, show};

    // Controls and keys must agree with those in saveLastValues, or a text is stored and never
    // found again. The depth has one key for partitions and one for other walls, so each keeps its
    // own last value. SelectFourth picks 165 plus c when the list starts with 80 and 115, and 210
    // plus c when it starts with 145.
    const std::vector<Preset> presets = {
        {1157, L"lastHOEHE1", heights, Default::SelectThird, L""},
        {1158, L"lastHOEHE2", heights, Default::SelectThird, L""},
        {1159, L"lastHOEHE3", {roomHeight, show}, Default::SelectFirst, L""},
        {1160, L"lastHOEHE4", {roomHeight, show}, Default::SelectFirst, L""},
        {1167, L"lastLAENGE12", {show, length1, maxWord}, Default::Text, show},
        {1168, L"lastLAENGE13", {kind == 2015 ? L"1500" : L"1000", show}, Default::Text, show},
        {1169, L"lastLAENGE14", {L"2000", show}, Default::Text, show},
        {1132, L"lastECKLAENGEa", ecke1Sides, Default::Text, autoWord},
        {1133, L"lastECKLAENGEa2", ecke2Sides, Default::SelectFirst, L""},
        {1134, L"lastECKLAENGEb", ecke1Sides, Default::Text, autoWord},
        {1135, L"lastECKLAENGEb2", ecke2Sides, Default::SelectFirst, L""},
        {1136, L"lastECKLAENGEc", {number(step(2 * c + 805)), L"1000", autoWord, show}, Default::SelectFirst, L""},
        {1137, L"lastECKLAENGEc2", {number(step(2 * c * kCos45 + 1103)), show, autoWord}, Default::Text, autoWord},
        {1147, L"lastGammaE2", {L"60", L"90", autoWord}, Default::Text, L"90"},
        {1235, m_partition ? L"lastTIEFETrennwand" : L"lastTIEFEVorwand", depths, Default::SelectFourth, L""},
    };
    for (const Preset& preset : presets) {
        auto* combo = static_cast<CComboBox*>(pageWindow->GetDlgItem(preset.control));
        // One table serves all the pages; a row whose control is not on this page is skipped.
        if (!combo) continue;
        const std::wstring remembered = wordOfRememberedNumber(rememberedText(preset.key));
        combo->ResetContent();
        for (const std::wstring& item : preset.items) combo->AddString(item.c_str());
        // The remembered text wins even when it is no longer among the items. This continue goes
        // on to the next preset.
        if (!remembered.empty()) {
            combo->SetWindowText(remembered.c_str());
            continue;
        }
        // Positions count from 0 in the order the items were added, so they fit only a combo box
        // that does not sort its list.
        switch (preset.byDefault) {
        case Default::SelectFirst: combo->SetCurSel(0); break;
        case Default::SelectThird: combo->SetCurSel(2); break;
        case Default::SelectFourth: combo->SetCurSel(3); break;
        case Default::Text: combo->SetWindowText(preset.defaultText.c_str()); break;
        }
    }
    if (CWnd* inclination = pageWindow->GetDlgItem(1203)) inclination->SetWindowText(rememberedText(L"lastNEIGUNG").c_str());
    // Brings the page's variables in line with the texts just set. A caller that wants other field
    // values has to write them after this call.
    pageWindow->UpdateData(TRUE);
}

void CVorwandDlg::saveLastValues(CWnd* pageWindow)
{
    NORVAKVARS* vars = GetNorvakVarsPtr();
    // The tab is remembered even without a page window. During a tab change currentTab() already
    // names the new tab, although the page passed in is the old one.
    vars->set(L"lastFormTab", currentTab(), 3);
    if (!pageWindow || !pageWindow->GetSafeHwnd()) return;
    const struct {
        int control;
        const wchar_t* key;
    } texts[] = {{1157, L"lastHOEHE1"},     {1158, L"lastHOEHE2"},     {1159, L"lastHOEHE3"},   {1160, L"lastHOEHE4"},
                 {1167, L"lastLAENGE12"},   {1168, L"lastLAENGE13"},   {1169, L"lastLAENGE14"}, {1132, L"lastECKLAENGEa"},
                 {1133, L"lastECKLAENGEa2"}, {1134, L"lastECKLAENGEb"}, {1135, L"lastECKLAENGEb2"},
                 {1136, L"lastECKLAENGEc"}, {1137, L"lastECKLAENGEc2"}, {1203, L"lastNEIGUNG"}};
    auto store = [&](int control, const wchar_t* key) {
        CWnd* window = pageWindow->GetDlgItem(control);
        // A control missing on this page leaves its earlier remembered text alone. An emptied
        // control does store an empty text, so the default returns next time. Longer texts are cut
        // at 256 characters.
        if (!window) return;
        CString text;
        window->GetWindowText(text);
        vars->set(key, text.str().substr(0, 256), 3);
    };
    for (const auto& t : texts) store(t.control, t.key);
    if (pageTemplate(pageWindow) == 2011) store(1147, L"lastGammaE2");
    store(1235, m_partition ? L"lastTIEFETrennwand" : L"lastTIEFEVorwand");
    if (auto* box = static_cast<CButton*>(pageWindow->GetDlgItem(1145)))
        vars->set(L"lastFrei", box->GetCheck() == BST_CHECKED ? 1 : 0, 3);
}

// Works on the fields, so updateAllData(1) must come first. Tabs other than the two corner forms
// pass unchecked.
int CVorwandDlg::checkDimensionCount()
{
    const int tab = currentTab();
    if (tab != kTabEcke1 && tab != kTabEcke2) return 1;
    // Everything except "auto" counts as given, including the other words.
    auto given = [this](int f) { return m_fields[f].value() != DimensionWord::kAuto; };
    int count = given(kSideA) + given(kSideB) + given(kSideC);
    bool usable = false;
    bool tooMany = false;
    if (tab == kTabEcke1) {
        // Of the three sides at least one must be given and at least one left on "auto".
        usable = count == 1 || count == 2;
        tooMany = count == 3;
    } else {
        count += given(kGamma);
        // Three of the four values are enough, whichever they are. Two are enough only as side c
        // with gamma: sides a and b alone also count 2 but bring up the message about too few
        // dimensions. Four leave nothing to work out and are too many.
        usable = count == 3 || (count == 2 && given(kSideC) && given(kGamma));
        tooMany = count == 4;
    }
    if (usable) return 1;
    AfxMessageBox(washplanText(tooMany ? L"Es sind zu viele Maße vorhanden!" : L"Es sind zu wenige Maße vorhanden!").c_str(),
                  MB_ICONWARNING);
    return 0;
}
