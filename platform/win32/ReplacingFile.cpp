/*
 * Writes files so that the target name shows either the old content or the complete new one, and
 * opens files for appending or for stdio after checking what they are. ReplacingFile::open makes a
 * temporary file beside the target, write or stream fills it, and commit syncs it and renames it
 * over the target. Until then discard, which fail and the destructor call, removes it.
 * resolveLinks and faultAt settle which file is meant and whether it can be written. The cairo
 * functions send their output through writeToReplacingFile into the same object.
 */
#include "ReplacingFile.h"

#include <atomic>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "WinText.h"

#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>

namespace nvkFileWrite {

namespace {

std::wstring kindOf(mode_t mode)
{
    if (S_ISDIR(mode)) return L"it is a folder, not a regular file";
    if (S_ISFIFO(mode)) return L"it is a FIFO, not a regular file";
    if (S_ISSOCK(mode)) return L"it is a socket, not a regular file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return L"it is a device, not a regular file";
    return L"it is not a regular file";
}

// "/a/b.txt" gives "/a", "/b.txt" gives "/" and "b.txt" gives ".", so the result can always be
// opened as a folder name.
std::string folderOf(const std::string& path)
{
    const std::string::size_type slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::wstring errnoText(int error)
{
    return nvkWinText::fromUtf8(std::strerror(error));
}

// Why what stands at path (already resolved as the caller wants) cannot be replaced.
std::wstring faultAt(const std::string& path, bool followLinks)
{
    if (path.empty()) return L"no file name was given";
    if (path.back() == '/') return L"it names a folder";
    struct stat info {};
    const int rc = followLinks ? ::stat(path.c_str(), &info) : ::lstat(path.c_str(), &info);
    if (rc == 0) {
        // Without following, a link is acceptable itself, since the rename replaces the link and
        // leaves the file it points to alone.
        if (S_ISREG(info.st_mode) || (!followLinks && S_ISLNK(info.st_mode))) return {};
        return kindOf(info.st_mode);
    }
    // A missing file is no fault as long as its folder exists; other errors are reported as they
    // are.
    if (errno != ENOENT) return errnoText(errno);
    struct stat folder {};
    if (::stat(folderOf(path).c_str(), &folder) != 0 || !S_ISDIR(folder.st_mode)) return L"the folder does not exist";
    return {};
}

// Together with the process number this gives each attempt in the process its own temporary name,
// also across threads.
std::atomic<unsigned> g_temporaryCounter{0};

// Cairo calls this with each piece of output. `closure` must be the ReplacingFile, alive for as
// long as the surface can still write. A failure leaves its reason in that object, as cairo gets
// no more than a status.
cairo_status_t writeToReplacingFile(void* closure, const unsigned char* data, unsigned int length)
{
    auto* file = static_cast<ReplacingFile*>(closure);
    return file->write(std::string_view(reinterpret_cast<const char*>(data), length)) ? CAIRO_STATUS_SUCCESS
                                                                                       : CAIRO_STATUS_WRITE_ERROR;
}

}  // namespace

std::string resolveLinks(const std::string& start)
{
    std::string path = start;
    // The bound ends a circle of links. The path returned then is still a link, and faultAt
    // reports the error that stat gives for it.
    for (int depth = 0; depth < 40; ++depth) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
        // Some file systems report size 0 for a link, hence the fallback. readlink adds no
        // terminator, so the string is cut to the count it returns.
        std::string link(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 4096), '\0');
        const ssize_t n = ::readlink(path.c_str(), link.data(), link.size());
        if (n <= 0) return path;
        link.resize(static_cast<std::size_t>(n));
        // A relative link counts from the folder the link is in: "/a/b" pointing to "c/d" becomes
        // "/a/c/d".
        if (link[0] != '/') {
            const std::string::size_type slash = path.rfind('/');
            if (slash != std::string::npos) link = path.substr(0, slash + 1) + link;
        }
        path = link;
    }
    return path;
}

std::wstring targetFault(const std::string& path)
{
    return faultAt(resolveLinks(path), true);
}

std::wstring faultMessage(const std::string& path, const std::wstring& reason)
{
    return L"Cannot write \"" + nvkWinText::fromUtf8(path) + L"\": " + reason + L".";
}

// write may take fewer bytes than offered, so the loop goes on from where it stopped and repeats a
// call broken off by a signal. A count of 0 sets errno to EIO, so that callers have an error to
// report.
bool writeAll(int fd, std::string_view bytes)
{
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, left);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            if (written == 0) errno = EIO;
            return false;
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    return true;
}

ReplacingFile::ReplacingFile(std::string path, Links links, unsigned newFileMode)
    : m_path(std::move(path)), m_links(links), m_newFileMode(newFileMode)
{
}

ReplacingFile::~ReplacingFile()
{
    discard();
}

// The reason outlives the discard, so it can still be asked for after the file is gone. Returning
// false lets callers fail in a single statement.
bool ReplacingFile::fail(const std::wstring& reason)
{
    m_reason = reason;
    m_failed = true;
    discard();
    return false;
}

// Takes the error by value, because closing and unlinking in discard may change errno.
bool ReplacingFile::failErrno(const wchar_t* what, int error)
{
    std::wstring reason = what;
    if (error == ENOSPC) reason += L" (the disk is full)";
    else if (error == EFBIG) reason += L" (the file is too large)";
    else if (error != 0) reason += L" (" + errnoText(error) + L")";
    return fail(reason);
}

bool ReplacingFile::open()
{
    // Drops an earlier unfinished write, so the same object can be opened again.
    discard();
    m_failed = false;
    m_reason.clear();
    const bool follow = m_links == Links::Follow;
    m_target = follow ? resolveLinks(m_path) : m_path;
    if (std::wstring fault = faultAt(m_target, follow); !fault.empty()) return fail(fault);

    struct stat existing {};
    const int found = follow ? ::stat(m_target.c_str(), &existing) : ::lstat(m_target.c_str(), &existing);
    m_replacing = found == 0 && S_ISREG(existing.st_mode);
    m_mode = m_replacing ? static_cast<unsigned>(existing.st_mode & 07777) : 0;
    // A rename needs write permission on the folder, not on the file, so a read-only file would be
    // replaced if this were not asked.
    if (m_replacing && ::access(m_target.c_str(), W_OK) != 0) return fail(L"the file is read-only");

    for (int attempt = 0; attempt < 100; ++attempt) {
        // The temporary file stands in the target's own folder because rename does not work across
        // file systems. A name left over from elsewhere gives EEXIST through O_EXCL, and the next
        // number is tried.
        const std::string candidate = m_target + ".~w" + std::to_string(::getpid()) + "-" +
                                      std::to_string(g_temporaryCounter.fetch_add(1));
        // Permissions of a new file follow the umask, as any other file the user makes.
        const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                              static_cast<mode_t>(m_newFileMode));
        if (fd >= 0) {
            m_fd = fd;
            m_temporary = candidate;
            return true;
        }
        if (errno != EEXIST) return failErrno(L"the folder cannot be written", errno);
    }
    return fail(L"no temporary file could be made beside it");
}

// Once made, the stream owns the descriptor and closes it. Later calls to write go through it too,
// so that buffered bytes keep their order.
std::FILE* ReplacingFile::stream()
{
    if (!m_stream && m_fd >= 0) m_stream = ::fdopen(m_fd, "wb");
    return m_stream;
}

bool ReplacingFile::write(std::string_view bytes)
{
    // After a failure the descriptor is -1, so further writes return false and the first reason
    // stays.
    if (m_fd < 0) return false;
    const bool written = m_stream ? std::fwrite(bytes.data(), 1, bytes.size(), m_stream) == bytes.size()
                                  : writeAll(m_fd, bytes);
    return written || failErrno(L"the file cannot be written", errno);
}

// The order matters: flush the stream, sync the data, set the permissions while the descriptor is
// open, close, then rename. Renaming before the sync could leave the name on incomplete data after
// a crash.
bool ReplacingFile::commit()
{
    if (m_fd < 0) {
        if (!m_failed) m_reason = L"the file was not opened";
        return false;
    }
    if (m_stream) {
        if (std::fflush(m_stream) != 0 || std::ferror(m_stream)) return failErrno(L"the file cannot be written", errno);
    }
    if (::fsync(m_fd) != 0) return failErrno(L"the file cannot be synced to disk", errno);
    // fchmod is not subject to the umask, so the new file gets the old one's permission bits
    // exactly.
    if (m_replacing) ::fchmod(m_fd, static_cast<mode_t>(m_mode));
    const int closed = m_stream ? std::fclose(m_stream) : ::close(m_fd);
    // Cleared before the result is looked at: the descriptor is given up even when closing fails,
    // and discard must not close it again.
    m_stream = nullptr;
    m_fd = -1;
    if (closed != 0) return failErrno(L"the file cannot be written", errno);
    // Another process may have put something else at the target meanwhile: a FIFO or folder
    // is still not replaced.
    if (std::wstring fault = faultAt(m_target, m_links == Links::Follow); !fault.empty()) return fail(fault);
    if (std::rename(m_temporary.c_str(), m_target.c_str()) != 0) return failErrno(L"the file cannot be replaced", errno);
    m_temporary.clear();
    // Syncing the folder puts the rename itself on disk. The new content is in place already, so a
    // failure here does not change the result.
    const int folder = ::open(folderOf(m_target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
}

// Works in any state and can be repeated. fclose also closes the descriptor, so it is one or the
// other. After a commit the temporary name is empty and nothing is unlinked.
void ReplacingFile::discard()
{
    if (m_stream) std::fclose(m_stream);
    else if (m_fd >= 0) ::close(m_fd);
    m_stream = nullptr;
    m_fd = -1;
    if (!m_temporary.empty()) ::unlink(m_temporary.c_str());
    m_temporary.clear();
}

bool writeFileReplacing(const std::string& path, std::string_view bytes, std::wstring* reason)
{
    ReplacingFile file(path);
    const bool ok = file.open() && file.write(bytes) && file.commit();
    if (!ok && reason) *reason = file.reason();
    return ok;
}

int openForAppend(const std::string& path, std::wstring* reason)
{
    const std::string target = resolveLinks(path);
    if (std::wstring fault = faultAt(target, true); !fault.empty()) {
        if (reason) *reason = fault;
        return -1;
    }
    // Without blocking, in case a FIFO took the name since the check: it then answers at once.
    const int fd = ::open(target.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) {
        if (reason) *reason = L"the file cannot be opened (" + errnoText(errno) + L")";
        return -1;
    }
    // Checks the opened descriptor rather than the name, which may have come to mean something
    // else since faultAt looked.
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        if (reason) *reason = kindOf(info.st_mode);
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

// Works on the file itself, without a temporary one, so a write that breaks off leaves partial
// content. The first letter of the mode and a '+' choose the flags: "r+" opens an existing file
// for both directions, "w" creates and empties.
std::FILE* openInPlace(const std::string& path, const char* mode, std::wstring* reason)
{
    const std::string_view m(mode ? mode : "");
    const bool plus = m.find('+') != std::string_view::npos;
    int flags = O_CLOEXEC | O_NONBLOCK;
    bool truncate = false;
    switch (m.empty() ? 'r' : m.front()) {
    // Emptying is put off until fstat has shown a regular file, instead of passing O_TRUNC to
    // open.
    case 'w': flags |= (plus ? O_RDWR : O_WRONLY) | O_CREAT; truncate = true; break;
    case 'a': flags |= (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND; break;
    default: flags |= plus ? O_RDWR : O_RDONLY; break;
    }
    const std::string target = resolveLinks(path);
    // Modes that do not create skip this check; a missing file then shows up as the error from
    // open.
    if ((flags & O_CREAT) != 0) {
        if (std::wstring fault = faultAt(target, true); !fault.empty()) {
            if (reason) *reason = fault;
            errno = EACCES;
            return nullptr;
        }
    }
    const int fd = ::open(target.c_str(), flags, 0666);
    if (fd < 0) {
        if (reason) *reason = L"the file cannot be opened (" + errnoText(errno) + L")";
        return nullptr;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        if (reason) *reason = kindOf(info.st_mode);
        errno = S_ISDIR(info.st_mode) ? EISDIR : EACCES;
        return nullptr;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (truncate && ::ftruncate(fd, 0) != 0) {
        // Saved first, since close may overwrite errno before the message and the caller get it.
        const int error = errno;
        ::close(fd);
        if (reason) *reason = L"the file cannot be written (" + errnoText(error) + L")";
        errno = error;
        return nullptr;
    }
    std::FILE* stream = ::fdopen(fd, mode);
    if (!stream) ::close(fd);
    return stream;
}

bool createFile(const std::string& path, std::string_view bytes, bool* existed, std::wstring* reason)
{
    if (existed) *existed = false;
    struct stat info {};
    // lstat also finds a link whose target is missing, so such a name counts as taken.
    if (::lstat(path.c_str(), &info) == 0) {
        if (existed) *existed = true;
        if (reason) *reason = L"it exists already";
        return false;
    }
    ReplacingFile file(path, ReplacingFile::Links::Replace);
    if (!file.open() || !file.write(bytes)) {
        if (reason) *reason = file.reason();
        return false;
    }
    // Written whole beside it, then linked in: link() never replaces what stands at the name,
    // so a file made meanwhile by someone else stays theirs.
    const std::string temporary = file.temporaryPath();
    // The bytes went straight to the descriptor without a stream, so there is nothing to flush
    // before the sync. EEXIST from link means that the name was taken after the check above.
    if (::fsync(file.fd()) != 0 || ::link(temporary.c_str(), path.c_str()) != 0) {
        const int error = errno;
        if (existed) *existed = error == EEXIST;
        if (reason) *reason = error == EEXIST ? L"it exists already" : L"the file cannot be made (" + errnoText(error) + L")";
        return false;
    }
    return true;  // the temporary name goes with the ReplacingFile
}

bool writePng(cairo_surface_t* surface, const std::string& path, std::wstring* reason)
{
    ReplacingFile file(path);
    bool ok = file.open();
    if (ok && cairo_surface_write_to_png_stream(surface, &writeToReplacingFile, &file) != CAIRO_STATUS_SUCCESS) {
        // With no reason set the fault lies in cairo, not in writing, so the temporary file is
        // dropped here. A failed write has done that already through fail.
        if (file.reason().empty()) file.discard();
        ok = false;
    }
    ok = ok && file.commit();
    if (!ok && reason) *reason = file.reason().empty() ? std::wstring(L"the picture cannot be written") : file.reason();
    return ok;
}

// The caller owns the surface and must finish it before file.commit(), because cairo writes the
// end of the document at that point. Sizes are in points, 72 to the inch: 595 by 842 is about A4.
cairo_surface_t* createPdfSurface(ReplacingFile& file, double widthPoints, double heightPoints)
{
    return cairo_pdf_surface_create_for_stream(&writeToReplacingFile, &file, widthPoints, heightPoints);
}

// The same order applies as for PDF: finish the surface, then commit, with `file` alive
// throughout.
cairo_surface_t* createSvgSurface(ReplacingFile& file, double widthPoints, double heightPoints)
{
    return cairo_svg_surface_create_for_stream(&writeToReplacingFile, &file, widthPoints, heightPoints);
}

}  // namespace nvkFileWrite
