#include "WinWindows.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace {

TEST(WindowHandles, LifeInOneProcess)
{
    int model = 0;
    HWND window = nvkWindows::registerWindow(&model);
    ASSERT_NE(window, nullptr);
    EXPECT_LE(reinterpret_cast<ULONG_PTR>(window), 0xFFFFFFFFu);
    EXPECT_TRUE(nvkWindows::isWindow(window));
    EXPECT_EQ(nvkWindows::modelOf(window), &model);
    EXPECT_EQ(nvkWindows::processOf(window), static_cast<DWORD>(getpid()));

    HWND other = nvkWindows::registerWindow();
    EXPECT_NE(other, window);
    EXPECT_TRUE(nvkWindows::unregisterWindow(window));
    EXPECT_FALSE(nvkWindows::isWindow(window));
    EXPECT_FALSE(nvkWindows::unregisterWindow(window));
    EXPECT_EQ(nvkWindows::modelOf(window), nullptr);
    EXPECT_TRUE(nvkWindows::isWindow(other));
    nvkWindows::unregisterWindow(other);

    EXPECT_FALSE(nvkWindows::isWindow(nullptr));
    EXPECT_FALSE(nvkWindows::isWindow(reinterpret_cast<HWND>(static_cast<ULONG_PTR>(1))));
    EXPECT_FALSE(nvkWindows::isWindow(reinterpret_cast<HWND>(~static_cast<ULONG_PTR>(0))));
}

TEST(WindowHandles, SeenFromAnotherProcessUntilDestroyedOrDead)
{
    int toChild[2], fromChild[2];
    ASSERT_EQ(pipe(toChild), 0);
    ASSERT_EQ(pipe(fromChild), 0);
    const pid_t child = fork();
    if (child == 0) {
        HWND handles[2] = {nvkWindows::registerWindow(), nvkWindows::registerWindow()};
        if (write(fromChild[1], handles, sizeof handles) != sizeof handles)
            _exit(1);
        char go = 0;
        if (read(toChild[0], &go, 1) != 1)
            _exit(1);
        nvkWindows::unregisterWindow(handles[0]);
        if (write(fromChild[1], &go, 1) != 1 || read(toChild[0], &go, 1) != 1)
            _exit(1);
        _exit(0);  // the second window goes with the process
    }
    HWND handles[2] = {};
    ASSERT_EQ(read(fromChild[0], handles, sizeof handles), static_cast<ssize_t>(sizeof handles));
    EXPECT_TRUE(nvkWindows::isWindow(handles[0]));
    EXPECT_TRUE(nvkWindows::isWindow(handles[1]));
    EXPECT_EQ(nvkWindows::processOf(handles[1]), static_cast<DWORD>(child));

    char go = 1;
    ASSERT_EQ(write(toChild[1], &go, 1), 1);
    ASSERT_EQ(read(fromChild[0], &go, 1), 1);
    EXPECT_FALSE(nvkWindows::isWindow(handles[0]));
    EXPECT_TRUE(nvkWindows::isWindow(handles[1]));

    ASSERT_EQ(write(toChild[1], &go, 1), 1);
    siginfo_t info{};
    // Ended but not yet reaped: already no window.
    waitid(P_PID, child, &info, WEXITED | WNOWAIT);
    EXPECT_FALSE(nvkWindows::isWindow(handles[1]));
    waitpid(child, nullptr, 0);
    EXPECT_FALSE(nvkWindows::isWindow(handles[1]));
    shm_unlink(("/nvk-" + std::to_string(geteuid()) + "-wnd-" + std::to_string(child)).c_str());
}

TEST(WindowHandles, CommonControlsAreRecorded)
{
    INITCOMMONCONTROLSEX controls;
    controls.dwSize = sizeof controls;
    controls.dwICC = 0xFF;
    EXPECT_TRUE(InitCommonControlsEx(&controls));
    EXPECT_EQ(nvkWindows::initialisedControlClasses() & 0xFF, 0xFFu);
    EXPECT_FALSE(InitCommonControlsEx(nullptr));
}

}  // namespace
