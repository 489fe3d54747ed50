#include "nvkVerteilerTempCopy.h"

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "CRegUtil.h"
#include "TextCodec.h"

namespace {

bool writeAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

bool readWhole(const std::string& path, std::vector<char>& bytes)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char buffer[65536];
    bool ok = true;
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) ok = false;
        if (got <= 0) break;
        bytes.insert(bytes.end(), buffer, buffer + got);
    }
    ::close(fd);
    return ok;
}

}  // namespace

std::wstring verteilerPrivateTempFolder()
{
    const std::string folder =
        basekit::toUtf8(CRegUtil::getWindowsTempPath()) + "norvak-manifolds-" + std::to_string(::getuid());
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return std::wstring();
    // Whatever stands there must be our own real folder: a link or another user's folder
    // planted at the name is not used.
    struct stat info {};
    if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid())
        return std::wstring();
    if ((info.st_mode & 0777) != 0700 && ::chmod(folder.c_str(), 0700) != 0) return std::wstring();
    return basekit::fromUtf8Lenient(folder + "/");
}

bool copyToPrivateTemp(const std::wstring& source, const std::wstring& name)
{
    const std::wstring folder = verteilerPrivateTempFolder();
    if (folder.empty() || name.empty() || name.find(L'/') != std::wstring::npos) return false;
    std::vector<char> bytes;
    if (!readWhole(basekit::hostPath(source), bytes)) return false;
    const std::string target = basekit::toUtf8(folder + name);
    std::string temporary = target + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) return false;
    const bool written = writeAll(fd, bytes.data(), bytes.size()) && ::fsync(fd) == 0;
    ::close(fd);
    // rename replaces whatever stands at the target, a link included, without following it.
    if (!written || std::rename(temporary.c_str(), target.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}
