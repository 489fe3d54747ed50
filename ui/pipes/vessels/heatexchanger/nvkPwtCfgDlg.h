// The plate heat exchanger dialog ("Plattenwärmetauscher"): the record edited in its fields,
// watched in a 3D preview, saved and loaded as ".pwt", drawn, changed in the drawing and taken
// over from a drawn exchanger. The command "startPwtGenerator" runs it.
#pragma once

#include <memory>
#include <vector>

#include "CDesktopButton.h"
#include "CDialogExt.h"
#include "CGsPreviewCtrl.h"
#include "DialogTemplate.h"
#include "nvkPwtConfig.h"

class nvkDbNetComponent;

namespace pwtIds {
constexpr unsigned kDialog = 31410;
constexpr int kBreite = 3301;
constexpr int kHoehe = 3302;
constexpr int kTiefe = 3303;
constexpr int kPn = 3304;
constexpr int kText = 3305;
constexpr int kPresent0 = 3310;  // + connection
constexpr int kDn0 = 3320;
constexpr int kLength0 = 3330;
constexpr int kFlanged0 = 3340;
constexpr int kX0 = 3350;
constexpr int kY0 = 3360;
constexpr int kNeu = 3371;
constexpr int kLaden = 3372;
constexpr int kSpeichern = 3373;
constexpr int kZeichnen = 3374;
constexpr int kAendern = 3375;
constexpr int kHolen = 3376;
constexpr int kPreview = 3380;
constexpr int kViewButton0 = 3381;  // ten view buttons
}  // namespace pwtIds

class CPwtCfgDlg : public CDialogExt {
public:
    explicit CPwtCfgDlg(CWnd* parent = nullptr);
    ~CPwtCfgDlg() override;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* exchange) override;
    BOOL PreTranslateMessage(MSG* message) override;

    // Rebuilds the preview from the live record (nothing while a size is missing).
    void updatePreview();
    // The PN list and the eight DN lists from the heat exchanger's parts set; a value matching
    // no entry becomes the first entry's.
    void fillPnList();
    void fillDnLists();
    // Reads every field into the record; a typed value that is no whole number in its range is
    // refused with a message, and the record keeps its value. False when one was refused.
    bool takeValues();
    // Shows the record in the fields.
    void showValues();
    // Gives the ten view buttons their pictures.
    void showViewPictures();

    void onNeu();
    void onLaden();
    void onSpeichern();
    void onZeichnen();
    void onAendern();
    void onHolen();
    void onSize(unsigned id);
    void onConnectionField(unsigned id);
    void onDnChosen(unsigned id);
    void onPnChosen();
    void onView(unsigned id);

    tPwtConfig config;
    nvkDbNetComponent* previewComponent() const { return m_component.get(); }
    const CGsPreviewCtrl& preview() const { return m_preview; }

protected:
    DECLARE_MESSAGE_MAP()

private:
    // Copies the field of connection 0 or 4 to the other three of its face.
    void copyToFace(int connection, int field);

    std::unique_ptr<nvkDbNetComponent> m_component;
    CGsPreviewCtrl m_preview;
    CDesktopButton m_viewButtons[10];
    bool m_firstZoom = true;
};

// The dialog's template, registered under the module.
DlgTemplate pwtDialogTemplate();

// "startPwtGenerator": the dialog run modally with the module's resources current.
void cmdStartPwtGenerator();
// Registers the dialog's template with the module (load).
void nvkPwtAttach(HINSTANCE module);
