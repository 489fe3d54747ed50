// What the manifold dialog tests share: their templates registered, queued actions, the shown
// text of a control, the message boxes since the start, and pictures in the test output.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "CDialog.h"
#include "DialogAutomation.h"
#include "WinMessageBox.h"
#include "manifold_fixture.h"
#include "nvkVerteilerBalkenlDlg.h"
#include "nvkVerteilerBauteilDlg.h"
#include "nvkVerteilerDialogSupport.h"
#include "nvkVerteilerDlg.h"
#include "nvkVerteilerStutzenDlgs.h"
#include "nvkVerteilerZellenBilder.h"
#include "nvkTubeplanModule.h"

class ManifoldDialogTest : public ManifoldTest {
protected:
    void SetUp() override
    {
        ManifoldTest::SetUp();
        mfcRegisterDialogTemplate(manifoldBeamDialogTemplate(), nullptr);
        mfcRegisterDialogTemplate(manifoldPartDialogTemplate(), nullptr);
        mfcRegisterDialogTemplate(manifoldMainDialogTemplate(), nullptr);
        for (const DlgTemplate& t : manifoldNozzleDialogTemplates()) mfcRegisterDialogTemplate(t, nullptr);
        // The buttons look for their pictures in the module's resources; a test has none of its
        // own, so they stand in the current resource module as well.
        verteilerBilder::registerPictures(nvkTubeplanInstance());
        verteilerBilder::registerPictures(AfxGetResourceHandle());
        nvkDialogs::clearActions();
        nvkMessageBoxes::clearRecords();
    }
    void TearDown() override
    {
        nvkDialogs::clearActions();
        ManifoldTest::TearDown();
    }
    static void queue(const std::vector<std::wstring>& actions)
    {
        for (const std::wstring& action : actions) ASSERT_TRUE(nvkDialogs::queueAction(action)) << action;
    }
    // Runs actions at once on an open dialog ("select 4001 \"Sinus 1\"").
    static void act(CDialog& dialog, const std::wstring& key, const std::vector<std::wstring>& actions)
    {
        for (const std::wstring& action : actions) ASSERT_TRUE(nvkDialogs::queueAction(key + L" " + action)) << action;
        nvkDialogs::runQueuedActions(dialog);
    }
    static std::wstring shown(CWnd& dialog, int id)
    {
        CString text;
        dialog.GetDlgItemText(id, text);
        return text.GetString();
    }
    static std::vector<std::wstring> boxes()
    {
        std::vector<std::wstring> texts;
        for (const auto& record : nvkMessageBoxes::records()) texts.push_back(record.text);
        return texts;
    }
    // The picture goes to the build's test output, where a person can look at it.
    static void picture(CWnd& dialog, const std::string& name)
    {
        const std::filesystem::path folder = std::filesystem::path(NORVAK_BINARY_DIR) / "testhome" / "manifolds";
        std::filesystem::create_directories(folder);
        // The owner-drawn buttons (grid cells, headers) paint themselves as a message loop would.
        dialog.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE | RDW_ALLCHILDREN);
        EXPECT_TRUE(nvkDialogs::writePicture(dialog, (folder / name).wstring())) << name;
    }
};
