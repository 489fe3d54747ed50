/*
 * Loads whole files into memory and hands replacements to writeFileReplacing, with every path
 * passing through hostPath first. The reader checks the type on the descriptor it has already
 * opened, so the file checked is the file read. The test for a writable target opens nothing and
 * looks at the path alone.
 */
#include "RegularFile.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "ReplacingFile.h"
#include "TextCodec.h"

namespace basekit {

bool readRegularFile(const std::wstring& path, std::string& bytes, std::wstring* fault)
{
    bytes.clear();
    const auto refuse = [&](const wchar_t* text) {
        bytes.clear();
        if (fault) *fault = text;
        return false;
    };
    // Opened without blocking, so that a FIFO answers at once and is refused below.
    const int fd = ::open(hostPath(path).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return refuse(L"cannot open the file");
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return refuse(L"not a regular file");
    }
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        // A signal that interrupts read before any data arrives is no failure, so the same read is
        // simply tried again.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            ::close(fd);
            return refuse(L"cannot read the file");
        }
        if (got == 0) break;
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return true;
}

bool isRegularFileOrMissing(const std::wstring& path)
{
    struct stat info {};
    // Only ENOENT counts as missing; any other stat failure, such as a folder that may not be
    // searched, gives false.
    if (::stat(hostPath(path).c_str(), &info) != 0) return errno == ENOENT;
    return S_ISREG(info.st_mode);
}

bool writeRegularFile(const std::wstring& path, std::string_view bytes, std::wstring* fault)
{
    return nvkFileWrite::writeFileReplacing(hostPath(path), bytes, fault);
}

}  // namespace basekit
