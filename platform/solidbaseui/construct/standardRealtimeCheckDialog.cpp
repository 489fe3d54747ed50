/*
 * Shows the two realtime-check settings in a modal dialog and stores them when it is closed with
 * OK. The entry function finds the settings store, makes sure the template exists, fills the
 * dialog's members and reads them back after the dialog has ended. The data exchange carries the
 * values between members and controls in both directions.
 */
#include "standardRealtimeCheckDialog.h"

#include "CDialog.h"
#include "DialogTemplate.h"
#include "NORVAKVARS.h"

namespace {

const wchar_t* const kTemplateName = L"nvkRealtimeCheck";

// Registered with the process, and again whenever it is missing: a template registered under
// the module whose resources happen to be current would leave with that module.
void registerTemplate()
{
    if (mfcFindDialogTemplate(kTemplateName)) return;
    DlgTemplate t;
    t.name = kTemplateName;
    t.caption = L"Echtzeit-Prüfung";
    t.cx = 180;
    t.cy = 64;
    using K = DlgItemKind;
    t.items = {
        {kRealtimeCheckIdActive, K::CheckBox, 7, 7, 166, 10, L"Echtzeit-Prüfung aktiv"},
        {-1, K::Label, 7, 24, 90, 8, L"Prüfabstand (mm):"},
        {kRealtimeCheckIdDistance, K::Edit, 100, 22, 73, 12},
        {IDOK, K::DefPushButton, 62, 43, 50, 14, L"OK"},
        {IDCANCEL, K::PushButton, 123, 43, 50, 14, L"Abbrechen"},
    };
    mfcRegisterDialogTemplate(t, AfxGetInstanceHandle());
}

class CRealtimeCheckDlg : public CDialog {
public:
    CRealtimeCheckDlg() : CDialog(kTemplateName) {}
    int m_active = 0;
    double m_distance = kRealtimeCheckDefaultDistance;

protected:
    void DoDataExchange(CDataExchange* exchange) override
    {
        // The same calls fill the controls on opening and read them on OK. The range check must
        // directly follow the exchange of its field, because a failed check returns the focus to
        // the control exchanged last. Its lower bound of 1e-6 is what refuses 0.
        DDX_Check(exchange, kRealtimeCheckIdActive, m_active);
        DDX_Text(exchange, kRealtimeCheckIdDistance, m_distance);
        DDV_MinMaxDouble(exchange, m_distance, 1e-6, 1e9);
    }
};

}  // namespace

int standardRealtimeCheckDialog(NORVAKVARS* vars)
{
    if (!vars) vars = GetNorvakVarsPtr();
    if (!vars) return 0;
    // Has to come before DoModal, which builds the window from the named template.
    registerTemplate();
    CRealtimeCheckDlg dialog;
    // Any stored value other than 0 becomes 1, since a check box takes 2 as its undetermined
    // state.
    dialog.m_active = vars->getInt(L"USE_REALTIME_CHECK", 0, VST_DECLARED) != 0 ? 1 : 0;
    const double stored = vars->getDouble(L"LASTUSED_DIST_CHECK", kRealtimeCheckDefaultDistance, VST_DECLARED);
    // A stored value of 0 or less would fail the dialog's own range check, so the default is
    // offered.
    dialog.m_distance = stored > 0.0 ? stored : kRealtimeCheckDefaultDistance;
    if (dialog.DoModal() != IDOK) return 0;
    // Keys the module has not declared are kept with the configuration.
    if (vars->exists(L"USE_REALTIME_CHECK")) vars->set(L"USE_REALTIME_CHECK", dialog.m_active);
    else vars->make_set(L"USE_REALTIME_CHECK", dialog.m_active, VST_CONFIG);
    if (vars->exists(L"LASTUSED_DIST_CHECK")) vars->set(L"LASTUSED_DIST_CHECK", dialog.m_distance);
    else vars->make_set(L"LASTUSED_DIST_CHECK", dialog.m_distance, VST_CONFIG);
    return 1;
}
