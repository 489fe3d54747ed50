/*
 * Drives a bridge process from the caller's side through one shared block and two named events.
 * start launches the program and, depending on the mode, makes the shared objects beforehand,
 * leaves connect to open them, or does neither. After that each request follows one path: the send
 * methods fill the block, signalAndWait wakes the bridge and blocks for its answer, and result and
 * text read what the block then holds. Command and answer share the same bytes, so a request must
 * be finished and read before the next is written.
 */
#include "AdrBridgeClient.h"

#include "AdrBridgeProtocol.h"
#include "WinError.h"
#include "WinSync.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>

extern char** environ;

AdrBridgeClient::~AdrBridgeClient()
{
    // Closing gives back only the shared objects, so a child that still runs is killed and then
    // collected, or it would stay behind as a zombie. Once waitForExit has collected the child,
    // its pid may belong to another process, which is why m_reaped blocks the kill.
    close();
    if (m_pid > 0 && !m_reaped) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
}

// The members are nulled so that a second call, such as the destructor's after an explicit close,
// finds nothing left to release. The process and m_pid are not touched.
void AdrBridgeClient::close()
{
    if (m_block)
        UnmapViewOfFile(m_block);
    for (HANDLE* handle : {&m_mapping, &m_wait, &m_done})
        if (*handle)
            CloseHandle(*handle);
    m_block = nullptr;
    m_mapping = m_wait = m_done = nullptr;
}

bool AdrBridgeClient::start(const std::string& program, const std::vector<std::string>& arguments,
                            const std::vector<std::pair<std::string, std::string>>& environment, std::string& error,
                            StartMode mode)
{
    if (mode == StartMode::createObjectsFirst) {
        m_mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                       static_cast<DWORD>(adrbridge::kBlockSize), adrbridge::kBlockName);
        m_wait = CreateEventW(nullptr, FALSE, FALSE, adrbridge::kWaitEventName);
        m_done = CreateEventW(nullptr, FALSE, FALSE, adrbridge::kDoneEventName);
        if (!m_mapping || !m_wait || !m_done) {
            error = "cannot create the block and events: " + nvkSharedObjects::lastRefusal();
            return false;
        }
        m_block = static_cast<unsigned char*>(MapViewOfFile(m_mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0));
        if (!m_block) {
            error = "cannot map the block";
            return false;
        }
    }
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    // The pointers refer into the strings of argv, so they are gathered only after argv has its
    // final size; growing it later could move the strings.
    std::vector<char*> argPointers;
    for (auto& a : argv)
        argPointers.push_back(a.data());
    argPointers.push_back(nullptr);

    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        bool replaced = false;
        // The name is compared together with its "=", so an override of LANG replaces "LANG=de"
        // but leaves "LANGUAGE=de" alone.
        for (const auto& [name, value] : environment)
            replaced = replaced || entry.rfind(name + "=", 0) == 0;
        if (!replaced)
            env.push_back(entry);
    }
    for (const auto& [name, value] : environment)
        env.push_back(name + "=" + value);
    std::vector<char*> envPointers;
    for (auto& e : env)
        envPointers.push_back(e.data());
    envPointers.push_back(nullptr);

    if (posix_spawn(&m_pid, program.c_str(), nullptr, nullptr, argPointers.data(), envPointers.data()) != 0) {
        error = "cannot start " + program;
        m_pid = 0;
        return false;
    }
    // Only bridgeCreates waits here, for up to 10 seconds. After startOnly no block is mapped, so
    // connect has to succeed before a request is sent.
    return mode != StartMode::bridgeCreates || connect(10000, error);
}

bool AdrBridgeClient::connect(int timeoutMs, std::string& error)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // Handles already open are kept from round to round. The events are tried in the order in
    // which the bridge makes them, done before wait, so opening the wait event completes the set.
    while (!m_mapping || !m_wait || !m_done) {
        if (!m_mapping)
            m_mapping = OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, adrbridge::kBlockName);
        if (m_mapping && !m_done)
            m_done = OpenEventW(EVENT_ALL_ACCESS, FALSE, adrbridge::kDoneEventName);
        if (m_done && !m_wait)
            m_wait = OpenEventW(EVENT_ALL_ACCESS, FALSE, adrbridge::kWaitEventName);
        if (m_mapping && m_wait && m_done)
            break;
        if (std::chrono::steady_clock::now() > deadline) {
            error = "the bridge made no block and events";
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    m_block = static_cast<unsigned char*>(MapViewOfFile(m_mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0));
    if (!m_block)
        error = "cannot map the block";
    return m_block != nullptr;
}

bool AdrBridgeClient::signalAndWait(int timeoutMs)
{
    // The block must be completely written by now, because the bridge may start reading as soon as
    // this event is set.
    SetEvent(m_wait);
    return WaitForSingleObject(m_done, static_cast<DWORD>(timeoutMs)) == WAIT_OBJECT_0;
}

bool AdrBridgeClient::send(std::uint32_t code, int timeoutMs)
{
    // A command that writes no result leaves its code in place: after ADRCMD_CREATE, result()
    // gives 1 because 1 was the command.
    adrbridge::writeResult(m_block, adrbridge::kBlockSize, static_cast<std::int32_t>(code));
    return signalAndWait(timeoutMs);
}

bool AdrBridgeClient::send(std::uint32_t code, const std::wstring& text, int timeoutMs)
{
    adrbridge::writeResult(m_block, adrbridge::kBlockSize, static_cast<std::int32_t>(code));
    adrbridge::writeText(m_block, adrbridge::kBlockSize, text);
    return signalAndWait(timeoutMs);
}

bool AdrBridgeClient::sendWindow(HWND window, int timeoutMs)
{
    adrbridge::writeResult(m_block, adrbridge::kBlockSize, adrbridge::ADRCMD_REGISTER_CLIENT);
    // Only the low 32 bits of the handle travel. They go to bytes 4 to 7, where decodeRequest
    // looks for them; passing a size of 4 limits the write to exactly that field.
    const auto value = static_cast<std::uint32_t>(reinterpret_cast<ULONG_PTR>(window));
    adrbridge::writeResult(m_block + adrbridge::kTextOffset, 4, static_cast<std::int32_t>(value));
    return signalAndWait(timeoutMs);
}

std::int32_t AdrBridgeClient::result() const
{
    return adrbridge::readResult(m_block, adrbridge::kBlockSize);
}

std::wstring AdrBridgeClient::text() const
{
    return adrbridge::readText(m_block, adrbridge::kBlockSize);
}

bool AdrBridgeClient::waitForExit(int timeoutMs, int& exitCode)
{
    if (m_pid <= 0)
        return false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (true) {
        int status = 0;
        // WNOHANG makes waitpid return 0 while the child runs, which keeps the time-out in this
        // loop's hands.
        const pid_t done = waitpid(m_pid, &status, WNOHANG);
        if (done == m_pid) {
            m_reaped = true;
            // An end by signal is reported the way shells do it: SIGKILL, signal 9, gives 137.
            exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            return true;
        }
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}
