// The lock a serving address bridge holds for as long as it serves: a second bridge started
// meanwhile finds it taken and refuses to start. The block's existence is no such sign (a
// caller may create the block before it starts the bridge). The lock is an advisory lock on a
// per-user shared-memory object ("/nvk-<uid>-<prefix>Kontakto32.serving"); the kernel drops it
// when the holder ends in any way, so a killed bridge never blocks the next one.
#pragma once

#include <string>

class BridgeServingLock {
public:
    BridgeServingLock() = default;
    ~BridgeServingLock();
    BridgeServingLock(const BridgeServingLock&) = delete;
    BridgeServingLock& operator=(const BridgeServingLock&) = delete;

    // Takes the lock; false with the reason when another bridge holds it or it cannot be made.
    bool acquire(std::string& reason);
    // Gives it up and removes its name.
    void release();

private:
    int m_fd = -1;
    std::string m_name;
};
