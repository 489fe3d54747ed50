// A host window with the side panel attached, for the window tests.
#pragma once

#include "CDesktopDesign.h"
#include "CDesktopManager.h"
#include "CDesktopManagerImpl.h"
#include "CWnd.h"
#include "WndUtil.h"

#include <gtest/gtest.h>

#include <memory>

class PanelFixture : public ::testing::Test {
protected:
    // The colour scheme is set and the design handed to the manager before Initialize runs, so
    // keep that order. The fixture keeps no pointer to the design and does not delete it.
    void useDesign(bool complex, int scheme = 0)
    {
        CDesktopDesignBase* design = complex ? static_cast<CDesktopDesignBase*>(new CDesktopDesignComplex())
                                             : static_cast<CDesktopDesignBase*>(new CDesktopDesignSimple());
        design->SetPropertyInt(Design::ColorScheme, scheme);
        CDesktopDesignManager::GetInstance()->SetDesign(design);
        design->Initialize();
    }
    void SetUp() override
    {
        WndUtil::SetDPIMult(1.0);
        useDesign(false);
        host = std::make_unique<CWnd>();
        ASSERT_TRUE(host->CreateEx(0, nullptr, L"Host", WS_POPUP | WS_VISIBLE, RECT{0, 0, 240, 480}, nullptr, 0));
        m = CDesktopManager::GetDesktopManager();
    }
    void TearDown() override
    {
        // The panel is attached to host, so it goes first. Draining the queue last keeps messages
        // posted by either teardown from reaching the next test.
        CDesktopManager::Release();
        host.reset();
        mfcProcessPostedMessages();
    }
    void show()
    {
        m->Attach(host.get());
        ASSERT_EQ(m->Show(1), 1);
        m->DoRefresh(L"");
        // Posted messages are run here so that a test can look at the windows straight after
        // show().
        mfcProcessPostedMessages();
    }

    std::unique_ptr<CWnd> host;
    CDesktopManager* m = nullptr;
    _PlacementInfo body;
};
