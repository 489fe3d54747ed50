/*
 * Keeps a process-wide table of held keys behind a mutex, and builds critical sections on
 * recursive mutexes. Key state changes only through nvkKeyboard, and both query functions read
 * that same table. A section must be initialized before use and deleted once no thread holds it;
 * on a null or uninitialized section, entering and leaving do nothing.
 */
#include "WinInput.h"

#include <bitset>
#include <mutex>

namespace {

struct Keyboard {
    std::mutex mutex;
    std::bitset<256> down;
};

Keyboard& keyboard()
{
    static Keyboard k;
    return k;
}

std::recursive_mutex* lockOf(LPCRITICAL_SECTION section)
{
    return section ? static_cast<std::recursive_mutex*>(section->lock) : nullptr;
}

}  // namespace

namespace nvkKeyboard {

void setKeyDown(int virtualKey, bool down)
{
    if (virtualKey < 0 || virtualKey > 255)
        return;
    std::lock_guard lock(keyboard().mutex);
    keyboard().down.set(static_cast<std::size_t>(virtualKey), down);
}

void releaseAll()
{
    std::lock_guard lock(keyboard().mutex);
    keyboard().down.reset();
}

}  // namespace nvkKeyboard

SHORT GetKeyState(int virtualKey)
{
    if (virtualKey < 0 || virtualKey > 255)
        return 0;
    std::lock_guard lock(keyboard().mutex);
    // -32768 is the 16-bit value with only the high bit set, so callers may test for a negative
    // result or for 0x8000.
    return keyboard().down.test(static_cast<std::size_t>(virtualKey)) ? static_cast<SHORT>(-32768) : 0;
}

SHORT GetAsyncKeyState(int virtualKey)
{
    return GetKeyState(virtualKey);
}

void InitializeCriticalSection(LPCRITICAL_SECTION section)
{
    // The mutex is owned by the section and freed by DeleteCriticalSection.
    if (section)
        section->lock = new std::recursive_mutex;
}

void DeleteCriticalSection(LPCRITICAL_SECTION section)
{
    delete lockOf(section);
    // Cleared so that a second delete is harmless.
    if (section)
        section->lock = nullptr;
}

void EnterCriticalSection(LPCRITICAL_SECTION section)
{
    if (auto* lock = lockOf(section))
        lock->lock();
}

BOOL TryEnterCriticalSection(LPCRITICAL_SECTION section)
{
    auto* lock = lockOf(section);
    // Succeeds again for a thread that already holds the lock; each success needs its own
    // LeaveCriticalSection.
    return lock && lock->try_lock() ? TRUE : FALSE;
}

void LeaveCriticalSection(LPCRITICAL_SECTION section)
{
    if (auto* lock = lockOf(section))
        lock->unlock();
}
