// The nozzle dialogs of the manifold editor: the nozzle data dialog "Stutzen - Daten" (one
// nozzle and its lower nozzle, with a design aid for flow rate and pipe size) and the list
// dialogs that delete, insert, copy and move nozzles (single or in front/rear pairs).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "CComboBox.h"
#include "CDblComboBox.h"
#include "CDialogExt.h"
#include "CListCtrl.h"
#include "DialogTemplate.h"

class nvkVerteilerAufbau;
class nvkVerteilerBalken;
class nvkVerteilerStutzen;

class nvkVerteilerStutzenlDlg : public CDialogExt {
public:
    // index: the nozzle's place in the set-up (0 for head nozzles and inserted ones).
    nvkVerteilerStutzenlDlg(CWnd* parent, nvkVerteilerStutzen* nozzle, nvkVerteilerAufbau* setUp, int index);
    ~nvkVerteilerStutzenlDlg() override;

    // A head nozzle has no lower nozzle (no second tab).
    void setKopfStutzen(bool head) { m_head = head; }
    // The DN and spread confirmed last in any nozzle data dialog; they live with the module.
    static double& lastDn();
    static double& lastSpread();

    const nvkVerteilerStutzen& working() const { return *m_working; }
    const nvkVerteilerStutzen& current() const { return *m_current; }

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* exchange) override;
    void OnOK() override;
    BOOL PreTranslateMessage(MSG* message) override;

    void onTabChanged(NMHDR* header, LRESULT* result);
    void onActive();
    void onNameKillFocus();
    void onFlow();
    void onReturn();
    void onMedium();
    void onDn();
    void onKind();
    void onPn();
    void onMinHeightKillFocus();
    void onSpreadKillFocus();
    void onPowerKillFocus();
    void onFlowPerHourKillFocus();
    void onFlowPerSecondKillFocus();
    void onVelocityKillFocus();
    void onOwnMaterial();
    void onMaker();
    void onMaterial();

protected:
    DECLARE_MESSAGE_MAP()

private:
    void showCurrent();
    void applyDirectionRule();
    void showDirection();
    void selectDn();
    void showMedium();
    void fillPns();
    void fillMaterials(int mode);
    void applyActive();
    void showDesignAid();
    void setDirection(int returnFlag);
    // Flow typed in m3/h (factor 1) or l/s (factor 3.6).
    void takeFlow(int editId, double factor);
    // Whether the design-aid edit still shows what showDesignAid wrote: leaving it then
    // changes nothing (the rounded text would replace the spread, power or flow kept).
    bool designShownStill(int editId) const;

    nvkVerteilerStutzen* m_edited;
    nvkVerteilerAufbau* m_setUp;
    nvkVerteilerBalken* m_beam;
    int m_index;
    bool m_head = false;
    std::unique_ptr<nvkVerteilerStutzen> m_working;
    nvkVerteilerStutzen* m_current;
    std::vector<std::wstring> m_mediumValues;
    std::vector<std::wstring> m_materialValues;
    std::map<int, std::wstring> m_designShown;

    CTabCtrl m_tabs;
    CComboBox m_media;
    CComboBox m_dns;
    CComboBox m_kinds;
    CComboBox m_pns;
    CComboBox m_makers;
    CDblComboBox m_materials;
};

// The labels of the nozzle lists: per pair ("1-VL/2-RL") for two-chamber beams with pairs, else
// per nozzle ("1-VL" for two-chamber beams, "Stutzen 1" for the others).
std::vector<std::wstring> verteilerStutzenLabels(nvkVerteilerAufbau& setUp, bool pairs);

// The delete, insert, copy and move dialogs: one class, the template tells them apart.
class nvkVerteilerStutzenListDlg : public CDialogExt {
public:
    enum Mode { kDelete, kInsert, kCopy, kMove };
    nvkVerteilerStutzenListDlg(CWnd* parent, Mode mode, nvkVerteilerAufbau* setUp);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void onPairs();

    // After an insert: where the first new nozzle stands and whether a second one follows it.
    int insertedAt() const { return m_insertedAt; }
    bool insertedPair() const { return m_insertedPair; }

protected:
    DECLARE_MESSAGE_MAP()

private:
    bool pairs() const;
    void fill();

    Mode m_mode;
    nvkVerteilerAufbau* m_setUp;
    int m_insertedAt = -1;
    bool m_insertedPair = false;
};

// The templates of the nozzle data dialog and the four list dialogs.
std::vector<DlgTemplate> manifoldNozzleDialogTemplates();
