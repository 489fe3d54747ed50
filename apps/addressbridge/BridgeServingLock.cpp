/*
 * Lets one process at a time hold the serving role, using flock on a named shared-memory object.
 * acquire opens or creates the object, checks its owner and mode, locks it and then confirms that
 * the name still leads to it; release undoes this in a fixed order.
 */
#include "BridgeServingLock.h"

#include "WinSync.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

BridgeServingLock::~BridgeServingLock() { release(); }

bool BridgeServingLock::acquire(std::string& reason)
{
    release();
    std::string name = nvkSharedObjects::posixName(L"Kontakto32", nvkSharedObjects::Kind::mapping);
    const std::string suffix = ".map";
    if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
        name.resize(name.size() - suffix.size());
    name += ".serving";
    // A holder that gives up removes the name; whoever locked the old object in between sees
    // that its object no longer has the name and tries again on the new one.
    for (int attempt = 0; attempt < 10; ++attempt) {
        const int fd = shm_open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0) {
            reason = "the serving lock " + name + " cannot be made: " + std::strerror(errno);
            return false;
        }
        struct stat own{};
        if (fstat(fd, &own) != 0 || own.st_uid != geteuid() || (own.st_mode & 077) != 0) {
            close(fd);
            reason = "the serving lock " + name + " belongs to another user or is open to others";
            return false;
        }
        // LOCK_NB makes a second bridge fail at once instead of waiting for the first to end.
        if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
            close(fd);
            reason = "another address bridge is serving already";
            return false;
        }
        struct stat named{};
        // Equal inode and device numbers prove that the locked object is still the one others will
        // open by name.
        if (stat(("/dev/shm" + name).c_str(), &named) == 0 && named.st_ino == own.st_ino && named.st_dev == own.st_dev) {
            m_fd = fd;
            m_name = name;
            return true;
        }
        close(fd);
    }
    reason = "the serving lock " + name + " keeps changing";
    return false;
}

void BridgeServingLock::release()
{
    if (m_fd < 0)
        return;
    // The name goes while the lock is still held. Closing first would let another bridge lock this
    // object and then lose its name.
    shm_unlink(m_name.c_str());
    close(m_fd);
    m_fd = -1;
    m_name.clear();
}
