// A shared library whose loadable segments reach past the end of its file (a copy cut short, a
// download broken off) is mapped by the dynamic linker all the same, and the first touch of a
// missing page ends the process with SIGBUS. The header is checked before any dlopen, so such
// a file is refused with a reason instead.
#include "WinModules.h"

#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

class ReadOnlyFile {
public:
    explicit ReadOnlyFile(const std::string& path) : m_fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)) {}
    ~ReadOnlyFile()
    {
        if (m_fd >= 0) ::close(m_fd);
    }
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

    bool isOpen() const { return m_fd >= 0; }
    int fd() const { return m_fd; }

    // True when all `size` bytes at `offset` were read.
    bool readAt(void* buffer, size_t size, uint64_t offset) const
    {
        auto* out = static_cast<char*>(buffer);
        while (size > 0) {
            const ssize_t got = ::pread(m_fd, out, size, static_cast<off_t>(offset));
            if (got <= 0) return false;
            out += got;
            offset += static_cast<uint64_t>(got);
            size -= static_cast<size_t>(got);
        }
        return true;
    }

private:
    int m_fd;
};

// offset + length lies inside a file of `fileSize` bytes (no wrap-around).
bool inside(uint64_t offset, uint64_t length, uint64_t fileSize)
{
    return offset <= fileSize && length <= fileSize - offset;
}

std::string truncatedReason(const std::string& path, uint64_t fileSize, uint64_t needed)
{
    return path + " is damaged or cut short: it holds " + std::to_string(fileSize) +
           " bytes, its contents need " + std::to_string(needed);
}

struct Header {
    Elf64_Ehdr file{};
    std::vector<Elf64_Phdr> segments;
};

// Reads and checks the file header and the segment table; "" when sound.
std::string readHeader(const ReadOnlyFile& file, const std::string& path, uint64_t fileSize, Header& header)
{
    if (fileSize < sizeof(Elf64_Ehdr) || !file.readAt(&header.file, sizeof(Elf64_Ehdr), 0))
        return truncatedReason(path, fileSize, sizeof(Elf64_Ehdr));
    const Elf64_Ehdr& h = header.file;
    // Anything else is left to the dynamic linker, which refuses it with its own reason.
    if (std::string(reinterpret_cast<const char*>(h.e_ident), SELFMAG) != ELFMAG || h.e_ident[EI_CLASS] != ELFCLASS64)
        return "";
    if (h.e_phentsize != sizeof(Elf64_Phdr) || h.e_phnum == 0 || h.e_phnum >= PN_XNUM)
        return path + " is damaged: its segment table is not readable";
    const uint64_t tableSize = uint64_t(h.e_phnum) * sizeof(Elf64_Phdr);
    if (!inside(h.e_phoff, tableSize, fileSize)) return truncatedReason(path, fileSize, h.e_phoff + tableSize);
    header.segments.resize(h.e_phnum);
    if (!file.readAt(header.segments.data(), tableSize, h.e_phoff))
        return truncatedReason(path, fileSize, h.e_phoff + tableSize);
    for (const Elf64_Phdr& segment : header.segments) {
        if ((segment.p_type == PT_LOAD || segment.p_type == PT_DYNAMIC) &&
            !inside(segment.p_offset, segment.p_filesz, fileSize))
            return truncatedReason(path, fileSize, segment.p_offset + segment.p_filesz);
    }
    return "";
}

// File offset of a loaded address, or false when no segment maps it from the file.
bool fileOffsetOf(const Header& header, uint64_t address, uint64_t& offset)
{
    for (const Elf64_Phdr& segment : header.segments) {
        if (segment.p_type == PT_LOAD && address >= segment.p_vaddr && address - segment.p_vaddr < segment.p_filesz) {
            offset = segment.p_offset + (address - segment.p_vaddr);
            return true;
        }
    }
    return false;
}

// What the file was linked against: its DT_NEEDED names and the folders its DT_RUNPATH (or
// DT_RPATH) names, with $ORIGIN put in.
struct Needs {
    std::vector<std::string> names;
    std::vector<std::string> folders;
};

std::string stringAt(const ReadOnlyFile& file, uint64_t at, uint64_t fileSize)
{
    if (at >= fileSize) return "";
    char text[4096] = {};
    const uint64_t length = std::min<uint64_t>(sizeof(text) - 1, fileSize - at);
    return file.readAt(text, length, at) ? std::string(text) : std::string();
}

std::vector<std::string> searchFolders(const std::string& list, const std::string& origin)
{
    std::vector<std::string> folders;
    std::size_t begin = 0;
    while (begin <= list.size()) {
        std::size_t end = list.find(':', begin);
        if (end == std::string::npos) end = list.size();
        std::string folder = list.substr(begin, end - begin);
        for (const char* mark : {"$ORIGIN", "${ORIGIN}"}) {
            for (std::size_t at = folder.find(mark); at != std::string::npos; at = folder.find(mark))
                folder.replace(at, std::string(mark).size(), origin);
        }
        if (!folder.empty()) folders.push_back(folder);
        begin = end + 1;
    }
    return folders;
}

Needs neededBy(const ReadOnlyFile& file, const Header& header, uint64_t fileSize, const std::string& origin)
{
    Needs needs;
    for (const Elf64_Phdr& segment : header.segments) {
        if (segment.p_type != PT_DYNAMIC) continue;
        std::vector<Elf64_Dyn> entries(segment.p_filesz / sizeof(Elf64_Dyn));
        if (entries.empty() || !file.readAt(entries.data(), entries.size() * sizeof(Elf64_Dyn), segment.p_offset))
            return needs;
        uint64_t strings = 0;
        bool haveStrings = false;
        for (const Elf64_Dyn& entry : entries) {
            if (entry.d_tag == DT_NULL) break;
            if (entry.d_tag == DT_STRTAB) haveStrings = fileOffsetOf(header, entry.d_un.d_ptr, strings);
        }
        if (!haveStrings) return needs;
        std::string runPath;
        std::string oldRunPath;
        for (const Elf64_Dyn& entry : entries) {
            if (entry.d_tag == DT_NULL) break;
            if (entry.d_tag == DT_NEEDED) {
                std::string name = stringAt(file, strings + entry.d_un.d_val, fileSize);
                if (!name.empty()) needs.names.push_back(name);
            } else if (entry.d_tag == DT_RUNPATH) {
                runPath = stringAt(file, strings + entry.d_un.d_val, fileSize);
            } else if (entry.d_tag == DT_RPATH) {
                oldRunPath = stringAt(file, strings + entry.d_un.d_val, fileSize);
            }
        }
        needs.folders = searchFolders(runPath.empty() ? oldRunPath : runPath, origin);
    }
    return needs;
}

// A library the process already holds is not mapped again.
bool alreadyLoaded(const std::string& name)
{
    void* handle = ::dlopen(name.c_str(), RTLD_LAZY | RTLD_NOLOAD);
    if (!handle) return false;
    ::dlclose(handle);
    return true;
}

bool isRegularFile(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string checkFile(const std::string& path, std::set<std::string>& seen)
{
    if (!seen.insert(path).second) return "";
    struct stat info {};
    // A missing file, a folder or a FIFO is left to the dynamic linker's own refusal.
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return "";
    ReadOnlyFile file(path);
    if (!file.isOpen()) return "";
    const auto fileSize = static_cast<uint64_t>(info.st_size);
    Header header;
    if (std::string reason = readHeader(file, path, fileSize, header); !reason.empty()) return reason;
    if (header.segments.empty()) return "";
    // The libraries it needs from its own search folders (a module built on another module)
    // are mapped by the same dlopen, so they are checked too; system libraries found by the
    // linker's default search are not.
    const auto slash = path.rfind('/');
    const std::string origin = slash == std::string::npos ? std::string(".") : path.substr(0, slash);
    const Needs needs = neededBy(file, header, fileSize, origin);
    for (const std::string& name : needs.names) {
        if (name.find('/') != std::string::npos || alreadyLoaded(name)) continue;
        for (const std::string& folder : needs.folders) {
            const std::string candidate = folder + "/" + name;
            if (!isRegularFile(candidate)) continue;
            if (std::string reason = checkFile(candidate, seen); !reason.empty()) return reason;
            break;
        }
    }
    return "";
}

}  // namespace

namespace nvkWinModules {

std::string damagedLibraryReason(const std::string& path)
{
    std::set<std::string> seen;
    return checkFile(path, seen);
}

}  // namespace nvkWinModules
