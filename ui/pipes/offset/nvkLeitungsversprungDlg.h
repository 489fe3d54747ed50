// The pipe-offset panel in the side panel's entry "pipingVersprung": the minimum horizontal
// and vertical distances, the bend angle and whether existing fittings are used, with a
// picture explaining the distances. Its values go to the drawing's settings and to the
// module-wide current values the offset command takes (nvkVersprungValues.h).
//
// Choices:
// - The stored angle is read before anything is stored: writing 45 first, as a fixed start
//   selection would, makes every stored angle read back as 45, so a stored 60 selects "60".
// - The picture is loaded by each panel, for the colour scheme in use when the panel opens;
//   one image kept for the process would show the first scheme's picture after a change.
#pragma once

#include "CComboBox.h"
#include "CModelessDialog.h"
#include "CnvkImageWnd.h"

class CWnd;

constexpr UINT kVersprungDlgTemplate = 30051;

class nvkLeitungsversprungDlg : public CModelessDialog {
public:
    explicit nvkLeitungsversprungDlg(CWnd* parent);
    BOOL OnInitDialog() override;

    // The panel's window factory (the side panel's creator callback); registers the template
    // under the module when it is not there.
    static int createWnd(CWnd*& window, CWnd* parent);

protected:
    void DoDataExchange(CDataExchange* exchange) override;
    void OnWinkelSelChange();
    void OnKillFocusHorAbstand();
    void OnKillFocusVerAbstand();
    void OnFittingsClicked();
    DECLARE_MESSAGE_MAP()

private:
    CString m_horizontal;
    CString m_vertical;
    CComboBox m_angles;
    int m_useFittings = 0;
    CnvkImageWnd m_picture;
};
