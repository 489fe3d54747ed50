// The caller's side of the address bridge, for the tests and the example: starts the program,
// holds the block and the events, sends requests and reads answers.
#pragma once

#include "WinTypes.h"

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class AdrBridgeClient {
public:
    AdrBridgeClient() = default;
    ~AdrBridgeClient();
    AdrBridgeClient(const AdrBridgeClient&) = delete;
    AdrBridgeClient& operator=(const AdrBridgeClient&) = delete;

    enum class StartMode {
        createObjectsFirst,  // the caller makes the block and events before it starts the bridge
        bridgeCreates,       // the bridge makes them; the caller opens them once they exist
        startOnly,           // start the program and nothing else
    };

    // Starts the program with the given arguments and extra environment, with the block and
    // events as the mode says; false with a message on failure.
    bool start(const std::string& program, const std::vector<std::string>& arguments,
               const std::vector<std::pair<std::string, std::string>>& environment, std::string& error,
               StartMode mode = StartMode::createObjectsFirst);
    // Opens the block and events of a bridge that is already running (waits up to the time-out).
    bool connect(int timeoutMs, std::string& error);

    // Writes the command (and a text at offset 4), signals the bridge and waits for its answer.
    // False when no answer came within the time-out.
    bool send(std::uint32_t code, int timeoutMs = 10000);
    bool send(std::uint32_t code, const std::wstring& text, int timeoutMs = 10000);
    bool sendWindow(HWND window, int timeoutMs = 10000);

    std::int32_t result() const;
    std::wstring text() const;
    unsigned char* block() const { return m_block; }

    // Waits for the program to end; false when it still runs after the time-out.
    bool waitForExit(int timeoutMs, int& exitCode);
    pid_t pid() const { return m_pid; }
    void close();

private:
    bool signalAndWait(int timeoutMs);

    pid_t m_pid = 0;
    bool m_reaped = false;
    HANDLE m_mapping = nullptr;
    HANDLE m_wait = nullptr;
    HANDLE m_done = nullptr;
    unsigned char* m_block = nullptr;
};
