/*
 * Checks what becomes of a control's window when the control is destroyed: with its module loaded
 * the window goes too, with its module unloaded the window is detached from its parent and left
 * alive.
 */
#include "CDesktopControl.h"

#include "CWnd.h"

#include <gtest/gtest.h>

#include <memory>

TEST(DesktopControl, WindowOfAnUnloadedModuleIsLeftBehind)
{
    struct Case {
        const char* title;
        bool moduleGone;
        bool windowSurvives;
    };
    const Case cases[] = {{"module still loaded", false, false}, {"module unloaded", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        CWnd parent;
        ASSERT_TRUE(parent.CreateEx(0, nullptr, L"Part", WS_POPUP, RECT{0, 0, 100, 100}, nullptr, 0));
        auto* window = new CWnd();
        ASSERT_TRUE(window->CreateEx(0, nullptr, L"Static", WS_CHILD, RECT{0, 0, 10, 10}, &parent, 5));
        auto control = std::make_unique<CDesktopControl>();
        control->m_name = L"panel";
        control->m_kind = CDesktopControl::kStatic;
        // A handle that names no loaded module stands for one that was unloaded; the null
        // handle (the program) is always loaded.
        control->m_module = c.moduleGone ? reinterpret_cast<HINSTANCE>(0x7777) : nullptr;
        control->SetWnd(window, 1);
        // Read before the reset, since the window object may be deleted by the time the handle is
        // looked up.
        const HWND handle = window->m_hWnd;
        control.reset();
        // Runs what the destruction posted, so that the lookup sees the final state.
        mfcProcessPostedMessages();
        EXPECT_EQ(CWnd::FromHandle(handle) != nullptr, c.windowSurvives);
        if (c.windowSurvives) {
            EXPECT_EQ(window->GetParent(), nullptr);
            delete window;
        }
    }
}
