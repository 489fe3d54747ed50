// The one way the system opens a file for writing: drawings, lists and exports, PCF files,
// set-up files, pictures, labels and settings all go through here.
//
// A target is written only when it is a regular file or nothing stands there yet. A FIFO, a
// folder, a device or a socket is refused at once, naming the path: opening a FIFO for writing
// would block the session until some other process read it, and a device or folder is no
// file a planner meant to replace. The check never opens the target itself.
//
// A file is replaced by writing a temporary beside it (same folder, so the rename cannot cross
// file systems) and renaming that over the target once every byte is written and synced. A
// failed or abandoned write removes the temporary and leaves the previous file as it was. The
// replacement keeps the permission bits of the file it replaces.
//
// Paths are in host form (UTF-8, '/' separators); callers convert Windows-form paths first.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

typedef struct _cairo_surface cairo_surface_t;

namespace nvkFileWrite {

// Why path cannot be written: empty when a regular file or nothing stands there and its folder
// exists; otherwise a short reason ("it is a folder", "it is a FIFO", "the folder does not
// exist", ...). Symbolic links are followed to what they name.
std::wstring targetFault(const std::string& path);

// "Cannot write \"<path>\": <reason>." for error lines and message boxes.
std::wstring faultMessage(const std::string& path, const std::wstring& reason);

// The file a write through path replaces: symbolic links followed, so a link keeps pointing
// at the new content. A dangling link names the file to create.
std::string resolveLinks(const std::string& path);

class ReplacingFile {
public:
    // Follow: a link at path keeps standing and the file it names is replaced (drawings,
    // lists). Replace: whatever link stands at path is itself replaced, never followed (private
    // copies whose names another user could plant a link at).
    enum class Links { Follow, Replace };

    // newFileMode: the permissions a file made anew is given (less the umask); a replaced file
    // keeps its own.
    explicit ReplacingFile(std::string path, Links links = Links::Follow, unsigned newFileMode = 0666);
    ~ReplacingFile();  // an uncommitted temporary is removed
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    // Checks the target and creates the temporary. False with reason() set when the target is
    // refused or the folder cannot be written.
    [[nodiscard]] bool open();

    // The temporary, for writers that want a descriptor, a stream or a path to hand to a
    // library (cairo, SQLite). The stream is made on first use and closed by commit.
    int fd() const { return m_fd; }
    std::FILE* stream();
    const std::string& temporaryPath() const { return m_temporary; }
    const std::string& target() const { return m_target; }
    const std::string& path() const { return m_path; }

    [[nodiscard]] bool write(std::string_view bytes);

    // Flushes and syncs the temporary and renames it over the target. False with reason()
    // set (disk full, file too large, folder not writable); the previous file stays then.
    [[nodiscard]] bool commit();
    void discard();

    const std::wstring& reason() const { return m_reason; }
    std::wstring message() const { return faultMessage(m_path, m_reason); }

private:
    bool fail(const std::wstring& reason);
    bool failErrno(const wchar_t* what, int error);

    std::string m_path;
    std::string m_target;
    std::string m_temporary;
    Links m_links;
    int m_fd = -1;
    std::FILE* m_stream = nullptr;
    bool m_replacing = false;
    unsigned m_mode = 0;
    unsigned m_newFileMode = 0666;
    bool m_failed = false;
    std::wstring m_reason;
};

// Replaces path with bytes through a ReplacingFile. False with *reason set on failure.
[[nodiscard]] bool writeFileReplacing(const std::string& path, std::string_view bytes, std::wstring* reason = nullptr);

// For writers that add to the end of a file (logs, follow-up sections of an export): opens
// path for appending, creating it, only when it is a regular file or missing; never waits on a
// FIFO. A descriptor in blocking mode, or -1 with *reason set.
[[nodiscard]] int openForAppend(const std::string& path, std::wstring* reason = nullptr);

// For files worked on in place (random access through a stream): opens path with an fopen
// mode ("r+b", "wb", "w+b", "ab", ...) only when it is a regular file or, for a creating mode,
// missing. A FIFO is never waited on, and a file is cut short only once it is known to be a
// regular file. nullptr with *reason set, or errno kept for the caller's own codes.
std::FILE* openInPlace(const std::string& path, const char* mode, std::wstring* reason = nullptr);

// Writes all of bytes to fd, going on after interrupted calls. False with errno set.
[[nodiscard]] bool writeAll(int fd, std::string_view bytes);

// Makes a file that must not exist yet, with bytes, all or nothing. False with *existed set
// when something already stands at path (never touched), or with *reason set.
[[nodiscard]] bool createFile(const std::string& path, std::string_view bytes, bool* existed = nullptr,
                              std::wstring* reason = nullptr);

// Pictures and pages drawn by cairo go through the same door: the surface writes into the
// file's temporary; the caller commits once the surface is finished without error.
[[nodiscard]] bool writePng(cairo_surface_t* surface, const std::string& path, std::wstring* reason = nullptr);
cairo_surface_t* createPdfSurface(ReplacingFile& file, double widthPoints, double heightPoints);
cairo_surface_t* createSvgSurface(ReplacingFile& file, double widthPoints, double heightPoints);

}  // namespace nvkFileWrite
