// A host window and a current design, for the tests of single panel windows.
#pragma once

#include "CDesktopDesign.h"
#include "CWnd.h"
#include "WndUtil.h"

#include <gtest/gtest.h>

#include <memory>

// Runs each test with a simple design current and a visible 240 by 480 popup as host, then takes
// both down again.
class WindowsFixture : public ::testing::Test {
protected:
    void useDesign(bool complex, int scheme = 0)
    {
        // The casts give both branches one type, as the two derived pointers don't convert to each
        // other.
        CDesktopDesignBase* design = complex ? static_cast<CDesktopDesignBase*>(new CDesktopDesignComplex())
                                             : static_cast<CDesktopDesignBase*>(new CDesktopDesignSimple());
        // Initialize() runs last, with the scheme set and the design already current.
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
    }
    void TearDown() override
    {
        // The host goes while the design still exists.
        host.reset();
        CDesktopDesignManager::Release();
        mfcProcessPostedMessages();
    }

    std::unique_ptr<CWnd> host;
};
