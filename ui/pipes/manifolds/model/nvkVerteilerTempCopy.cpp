#include "nvkVerteilerTempCopy.h"

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "CRegUtil.h"
#include "ReplacingFile.h"
#include "TextCodec.h"

namespace {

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
    // Whatever link stands at the target is replaced, never followed: the folder is private,
    // but the copy must not write through a link into a file elsewhere. The copy is private too.
    nvkFileWrite::ReplacingFile copy(basekit::toUtf8(folder + name), nvkFileWrite::ReplacingFile::Links::Replace, 0600);
    return copy.open() && copy.write(std::string_view(bytes.data(), bytes.size())) && copy.commit();
}
