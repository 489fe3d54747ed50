// The vessel builder ("Behälterkonfiguration"): one vessel configuration edited on seven pages,
// shown as a dimension sheet or a live 3D preview, saved and loaded as ".beh2", drawn, changed
// in the drawing and taken over from a drawn vessel. The command "startBehaelter" runs it.
#pragma once

#include <memory>

#include "AcDbObjectId.h"
#include "CDesktopButton.h"
#include "CDialogExt.h"
#include "CGsPreviewCtrl.h"
#include "CNorvakBehaelter.h"
#include "CnvkImageWnd.h"
#include "DialogTemplate.h"

class nvkDbNetComponent;
class nvkBehMainPropDlg;
class nvkRoundBehPropDlg;
class nvkRectBehPropDlg;
class nvkStMainPropDlg;
class nvkStRoundBodyPropDlg;
class nvkStRoundTopPropDlg;
class nvkStRectPropDlg;

class nvKBehBauMainDlg : public CDialogExt {
public:
    explicit nvKBehBauMainDlg(CWnd* parent = nullptr);
    ~nvKBehBauMainDlg() override;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* exchange) override;
    BOOL PreTranslateMessage(MSG* message) override;
    void OnCancel() override;

    // Bit 1 rebuilds the preview; bits 2 and 4 go on to showPages.
    void updateView(int flags);
    // Bit 2 reloads the vessel pages or the nozzle list page, bit 4 the nozzle detail page.
    void showPages(int flags);
    void refreshPage();
    // The dialog's load of its controls: "Ändern <" by the link, the preview, then refreshPage.
    void loadControls();

    // The nozzle list of the current page (none on page 0 and on pages a shape lacks).
    CNorvakStutzenListe* getCurrentList();
    int getSelectedIndex() const;
    void setSelectedIndex(int index);
    CNorvakBehaelterStutzen* getCurrentStutzen();

    void onNeu();
    void onLaden();
    void onSpeichern();
    void onZeichnen();
    void onAendern();
    void onHolen();
    void onMassblaetter();
    void onVorschau();
    void onSeite(unsigned id);
    void onAnsicht(unsigned id);

    CNorvakBehaelter aktBehaelter;
    AcDbObjectId gezeichneterBehaelter;
    AcDbObjectId behaelterTeileSatz;
    AcDbObjectId stutzenTeileSatz;
    int seite = 0;
    int ansicht = 0;
    int auswahl[CNorvakBehaelter::kListCount] = {-1, -1, -1, -1, -1, -1, -1};

    // The pages (created with the window).
    std::unique_ptr<nvkBehMainPropDlg> behMain;
    std::unique_ptr<nvkRoundBehPropDlg> behRound;
    std::unique_ptr<nvkRectBehPropDlg> behRect;
    std::unique_ptr<nvkStMainPropDlg> stMain;
    std::unique_ptr<nvkStRoundBodyPropDlg> stBody;
    std::unique_ptr<nvkStRoundTopPropDlg> stTop;
    std::unique_ptr<nvkStRectPropDlg> stRect;

    const CnvkImageWnd& picture() const { return m_picture; }
    const CGsPreviewCtrl& preview() const { return m_preview; }
    nvkDbNetComponent* previewComponent() const { return m_vorschauKomponente.get(); }
    CDesktopButton& pageButton(int page) { return m_pageButtons[page]; }
    CDesktopButton& viewButton(int view) { return m_viewButtons[view]; }

protected:
    DECLARE_MESSAGE_MAP()

private:
    bool findPartsSets();
    void loadPicture();
    void updatePageButtons();
    void showViewMode();
    // The view buttons get the pictures of the data folder.
    void showViewPictures();
    // 0 the dimension sheet, 1 the preview: the switches, the controls and the preview follow.
    void setAnsicht(int mode);
    // Index of the current page's list in the record's list order; -1 without one.
    int currentListIndex() const;

    std::unique_ptr<nvkDbNetComponent> m_vorschauKomponente;
    CnvkImageWnd m_picture;
    CGsPreviewCtrl m_preview;
    CDesktopButton m_massblaetter;
    CDesktopButton m_vorschau;
    CDesktopButton m_pageButtons[7];
    CDesktopButton m_viewButtons[10];
};

// The dialog and page templates, registered under the module.
std::vector<DlgTemplate> vesselDialogTemplates();

// "startBehaelter": the builder run modally with the module's resources current.
void cmdStartBehaelter();
// Registers the builder's templates with the module (load).
void nvkBehaelterAttach(HINSTANCE module);
