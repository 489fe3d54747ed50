// The address bridge program: started by a caller with "/StartFromApp", it serves the caller's
// requests from the shared block until the quit command or until the caller's window is gone.
//
// Deviations of this build: it is built for the machine's own architecture (not as a 32-bit
// program); the block and events are the caller's user's alone (see WinSync.h), and an object
// that another user owns or others may open ends the program with a message; a wait that fails
// is followed by a pause of one wait time instead of a busy loop. NORVAK_ADRBRIDGE_WAIT_MS sets
// the wait time (3000 ms) for tests. Only one bridge serves at a time (a second start ends with
// a message and exit code 2), and every orderly end (quit, the caller gone, SIGTERM, SIGINT)
// closes the block and the events, so the last process holding them removes their names.
#pragma once

#include "WinTypes.h"

#include <string>
#include <vector>

class CKontakto32App {
public:
    explicit CKontakto32App(std::vector<std::wstring> arguments);

    // All the program's work; the result is the process's exit code.
    int InitInstance();

    const std::wstring& language() const { return m_language; }
    const std::wstring& registryKey() const { return m_registryKey; }

private:
    bool startedFromApp() const;
    void setLanguage();
    int serve(HANDLE waitEvent, HANDLE doneEvent, unsigned char* block);
    void SetRegistryKey(const wchar_t* key) { m_registryKey = key; }

    std::vector<std::wstring> m_arguments;
    std::wstring m_language = L"DE";
    std::wstring m_registryKey;
};
