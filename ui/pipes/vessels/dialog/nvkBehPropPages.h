// The pages of the vessel builder: the vessel pages (main, round, rectangular) and the nozzle
// pages (list, round body, round head, rectangular face). Each page is a child dialog that
// writes every change straight into the dialog's vessel record and asks the dialog to refresh.
//
// Every edit is taken over only when its text differs from what the page showed (tabbing
// through a field keeps an unrounded value), and a value out of range is refused with a message
// while the record keeps its value and the field shows it again.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "CComboBox.h"
#include "CDialogExt.h"
#include "CListCtrl.h"
#include "nvkTubeplanLimits.h"

class CNorvakBehaelter;
class CNorvakBehaelterStutzen;
class nvKBehBauMainDlg;

namespace behpage {

// The number a list entry or pressure text holds (non-numeric characters removed); 0 without one.
double numberOfText(const std::wstring& text);
// Whether the text is a number once its non-numeric characters are removed.
bool holdsNumber(const std::wstring& text);
// The first entry that begins with the prefix; with wholeNumber the prefix must be followed by
// the end of the entry or a character that is no digit ("DN 15" does not select "DN 150").
// -1 when none does, or when the prefix is empty.
int findEntry(const CComboBox& list, const std::wstring& prefix, bool wholeNumber);
void fill(CComboBox& list, const std::vector<std::wstring>& texts);

}  // namespace behpage

// What the seven pages share: the dialog and its record, the key filter, the texts shown and
// the reading of a changed field.
class nvkBehPage : public CDialogExt {
public:
    nvkBehPage(unsigned templateId, nvKBehBauMainDlg* dialog);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* exchange) override;
    BOOL PreTranslateMessage(MSG* message) override;
    // A page is no dialog of its own: Enter and Escape never close it.
    void OnOK() override {}
    void OnCancel() override {}

    // The page's own load: lists refilled, then the values shown.
    void reload();
    // The values shown again without refilling the lists.
    virtual void showValues() = 0;

protected:
    virtual void fillLists() {}
    // The multi-line field where Enter starts a new line (0: none).
    virtual int multiLineField() const { return 0; }

    // Shows the text in a field and remembers it as shown.
    void showText(int id, const std::wstring& text);
    void showLength(int id, double value);
    void showEmpty(int id);
    // The field's text when it differs from the text shown; false when it is unchanged.
    bool changedText(int id, std::wstring& text) const;
    // The value of a changed field, read as a number expression; false when unchanged or refused
    // (a message names the range, the field shows its stored value again).
    bool changedNumber(int id, const nvkNumberRule& range, double& value);
    // The refusal of a value that lies outside what the record can take.
    void refuse(int id, const std::wstring& message);
    // A changed field's value into the record; the preview rebuilt, with showAgain also the values.
    void takeLength(int id, double& field, const nvkNumberRule& range, bool showAgain);
    void selectEntry(CComboBox& list, const std::wstring& prefix, bool wholeNumber);

    nvKBehBauMainDlg* m_dialog;
    CNorvakBehaelter& m_vessel;
    std::map<int, std::wstring> m_shown;
    bool m_filling = false;
};

class nvkBehMainPropDlg : public nvkBehPage {
public:
    explicit nvkBehMainPropDlg(nvKBehBauMainDlg* dialog);
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* exchange) override;
    void showValues() override;

    void onTyp();
    void onAusfuehrung();
    void onDruckChosen();
    void onDruckLeft();
    void onPascalLeft();
    void onBeschreibungLeft();

    CComboBox m_typ;
    CComboBox m_ausfuehrung;
    CComboBox m_druck;

protected:
    void fillLists() override;
    int multiLineField() const override;
    DECLARE_MESSAGE_MAP()

private:
    void takePressure(int id, double factor);
};

class nvkRoundBehPropDlg : public nvkBehPage {
public:
    explicit nvkRoundBehPropDlg(nvKBehBauMainDlg* dialog);
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* exchange) override;
    void showValues() override;

    void onMatKoerper();
    void onMatDeckel();
    void onMatBoden();
    void onNennweite();
    void onHoehe1();
    void onHoehe2();
    void onHoehe3();
    void onFussForm();
    void onFussAnzahl();
    void onAbstandX();
    void onAbstandY();
    void onBreite();
    void onTiefe();

    CComboBox m_matKoerper;
    CComboBox m_matDeckel;
    CComboBox m_matBoden;
    CComboBox m_nennweite;
    CComboBox m_fussForm;

protected:
    void fillLists() override;
    DECLARE_MESSAGE_MAP()
};

class nvkRectBehPropDlg : public nvkBehPage {
public:
    explicit nvkRectBehPropDlg(nvKBehBauMainDlg* dialog);
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* exchange) override;
    void showValues() override;

    void onBreite();
    void onHoehe();
    void onTiefe();
    void onHoeheUeberBoden();
    void onGesamt();
    void onFussForm();
    void onAnzahlX();
    void onAnzahlY();
    void onAbstandX();
    void onAbstandY();
    void onFussBreite();
    void onFussTiefe();

    CComboBox m_fussForm;

protected:
    DECLARE_MESSAGE_MAP()
};

class nvkStMainPropDlg : public nvkBehPage {
public:
    explicit nvkStMainPropDlg(nvKBehBauMainDlg* dialog);
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* exchange) override;
    void showValues() override;

    void onItemChanged(NMHDR* header, LRESULT* result);
    void onBeginLabelEdit(NMHDR* header, LRESULT* result);
    void onEndLabelEdit(NMHDR* header, LRESULT* result);
    void onNeu();
    void onKopieren();
    void onLoeschen();
    void onBeschreibungLeft();

    // The image of each item: 1 for a valid nozzle, 0 for a faulty one.
    const std::vector<int>& images() const { return m_images; }
    // The list's two 16 x 16 state images (0 faulty, 1 valid; magenta is transparent).
    const CImageList& stateImages() const { return m_stateImages; }

    CListCtrl m_list;

protected:
    int multiLineField() const override;
    DECLARE_MESSAGE_MAP()

private:
    std::vector<int> m_images;
    CImageList m_stateImages;
};

// What the three nozzle data pages share: the current nozzle, the material and DN lists.
class nvkStDataPage : public nvkBehPage {
public:
    nvkStDataPage(unsigned templateId, nvKBehBauMainDlg* dialog);
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* exchange) override;

    void onMatRohr();
    void onMatFlansch();
    void onNennweite();

    CNorvakBehaelterStutzen* current() const { return m_stutzen; }

    CComboBox m_matRohr;
    CComboBox m_matFlansch;
    CComboBox m_nennweite;

protected:
    void fillLists() override;
    void selectLists();
    // After a field was taken over: list, preview and the values again.
    void afterField();
    CNorvakBehaelterStutzen* m_stutzen = nullptr;
};

class nvkStRoundBodyPropDlg : public nvkStDataPage {
public:
    explicit nvkStRoundBodyPropDlg(nvKBehBauMainDlg* dialog);
    void showValues() override;

    void onPosition(unsigned id);
    void onAuskragung();
    void onWinkel();
    void onAusrichtung();
    void onAxial();

protected:
    DECLARE_MESSAGE_MAP()
};

class nvkStRoundTopPropDlg : public nvkStDataPage {
public:
    explicit nvkStRoundTopPropDlg(nvKBehBauMainDlg* dialog);
    void showValues() override;

    void onR();
    void onAlpha();
    void onX();
    void onY();
    void onL1();
    void onL2();
    void onRadial();

protected:
    DECLARE_MESSAGE_MAP()

private:
    bool insideHead(int id, double distance);
};

class nvkStRectPropDlg : public nvkStDataPage {
public:
    explicit nvkStRectPropDlg(nvKBehBauMainDlg* dialog);
    void showValues() override;

    void onField(unsigned id);

    // The face's width across (W) and height across (V) on the dialog's current page.
    double faceWidth() const;
    double faceHeight() const;

protected:
    DECLARE_MESSAGE_MAP()
};
