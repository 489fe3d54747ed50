// Serves one request of the address bridge on its address object: decodes the block, carries
// the command out and writes the answer into the block. The process around it (events, waits,
// the caller's window) is CKontakto32App's.
#pragma once

#include "AdrBridgeProtocol.h"
#include "WinTypes.h"

#include <functional>
#include <memory>
#include <string>

class CNvkAdress;

class AdrBridgeServer {
public:
    struct Outcome {
        bool acknowledge = false;  // signal "nvkAdrDone"
        bool quit = false;         // end the program now, without an answer
    };

    explicit AdrBridgeServer(std::function<void(const std::string&)> log);
    ~AdrBridgeServer();

    Outcome handle(unsigned char* block, std::size_t size);

    // The caller's window from command 0; null until then.
    HWND callerWindow() const { return m_callerWindow; }
    bool hasAddressObject() const { return m_address != nullptr; }

private:
    std::function<void(const std::string&)> m_log;
    std::unique_ptr<CNvkAdress> m_address;
    HWND m_callerWindow = nullptr;
};
