/*
 * Wraps a stdio stream in file classes that report failure through CFileException. Both Open
 * methods pass through openAs, which picks the stdio mode, records the path for later messages and
 * sets the text flag; they differ only in which type flag decides that flag. Streams are opened in
 * binary mode, and line ends are translated only by CStdioFile's string methods, while Read and
 * Write move bytes unchanged. Open returns FALSE on a failed open, whereas the constructors and
 * most operations throw.
 */
#include "CFile.h"

#include "ReplacingFile.h"

#include <cerrno>
#include <cstring>
#include <cwchar>
#include <string>
#include <unistd.h>

namespace {

// A null path becomes an empty string, which openAs reports as not found.
std::string narrow(LPCTSTR path)
{
    return CString(path ? path : L"").toUtf8();
}

// Texts with %1 take the file name at that spot; those without it, apart from the one for none,
// are sentence endings that GetErrorMessage puts after the name. A new text must fit one of the
// two forms.
const wchar_t* causeText(int cause)
{
    switch (cause) {
    case CFileException::none: return L"No error occurred.";
    case CFileException::fileNotFound: return L"was not found.";
    case CFileException::badPath: return L"contains an invalid path.";
    case CFileException::tooManyOpenFiles: return L"could not be opened because there are too many open files.";
    case CFileException::accessDenied: return L"Access to %1 was denied.";
    case CFileException::invalidFile: return L"An invalid file handle was associated with %1.";
    case CFileException::directoryFull: return L"could not be created because the directory is full.";
    case CFileException::badSeek: return L"Seek failed on %1";
    case CFileException::hardIO: return L"A hardware I/O error was reported while accessing %1.";
    case CFileException::sharingViolation: return L"A sharing violation occurred while accessing %1.";
    case CFileException::lockViolation: return L"A locking violation occurred while accessing %1.";
    case CFileException::diskFull: return L"Disk full while accessing %1.";
    case CFileException::endOfFile: return L"An attempt was made to access %1 past its end.";
    default: return L"An unexpected error occurred while accessing %1.";
    }
}

}  // namespace

CFileException::CFileException(int cause, LONG osError, LPCTSTR fileName)
    : m_cause(cause), m_lOsError(osError), m_strFileName(fileName ? fileName : L"")
{
}

BOOL CFileException::GetErrorMessage(LPTSTR text, UINT maxChars, UINT* helpContext) const
{
    if (helpContext)
        *helpContext = 0;
    if (!text || maxChars == 0)
        return FALSE;
    std::wstring message = causeText(m_cause);
    const std::wstring name = m_strFileName.IsEmpty() ? L"an unnamed file" : m_strFileName.str();
    const std::size_t at = message.find(L"%1");
    // For a.txt, accessDenied gives "Access to a.txt was denied." and fileNotFound gives "a.txt
    // was not found."
    if (at != std::wstring::npos)
        message.replace(at, 2, name);
    else if (m_cause != none)
        message = name + L" " + message;
    std::wcsncpy(text, message.c_str(), maxChars - 1);
    // wcsncpy writes no terminator when it cuts the text, so it is set by hand; maxChars = 5
    // leaves four characters.
    text[maxChars - 1] = 0;
    return TRUE;
}

int CFileException::OsErrorToException(LONG osError)
{
    switch (osError) {
    case 0: return none;
    case ENOENT: return fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case EINVAL: return badPath;
    case EMFILE:
    case ENFILE: return tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS: return accessDenied;
    case EBADF: return invalidFile;
    case ENOSPC: return diskFull;
    case ESPIPE: return badSeek;
    case EIO: return hardIO;
    case EBUSY: return sharingViolation;
    default: return genericException;
    }
}

// The exception is thrown as a pointer from new, so handlers must catch CFileException* and take
// over its release.
void AfxThrowFileException(int cause, LONG osError, LPCTSTR fileName)
{
    throw new CFileException(cause, osError, fileName);
}

CFile::CFile(LPCTSTR path, UINT flags)
{
    CFileException error;
    if (!Open(path, flags, &error))
        AfxThrowFileException(error.m_cause, error.m_lOsError, error.m_strFileName);
}

// Ignores a failed final flush, as a destructor must not throw; call Close first when that failure
// matters.
CFile::~CFile()
{
    if (m_file)
        std::fclose(m_file);
}

BOOL CFile::Open(LPCTSTR path, UINT flags, CFileException* error)
{
    return openAs(path, flags, (flags & typeText) != 0, error);
}

BOOL CFile::openAs(LPCTSTR path, UINT flags, bool text, CFileException* error)
{
    // Closing may throw for the old file, so it comes before m_path changes and the exception
    // names the right one.
    if (m_file)
        Close();
    m_path = path ? path : L"";
    m_text = text;
    const std::string name = narrow(path);
    const UINT access = flags & 3;
    // The "b" modes keep line ends untouched. modeCreate with modeWrite gives "wb", which empties
    // the file; adding modeNoTruncate gives "r+b" if the file exists. Writing without modeCreate
    // also uses "r+b", since "wb" would wipe the contents.
    const char* mode = "rb";
    if (flags & modeCreate) {
        // Create (truncating unless modeNoTruncate); an existing file opened for update.
        if ((flags & modeNoTruncate) && ::access(name.c_str(), F_OK) == 0)
            mode = "r+b";
        else
            mode = access == modeRead ? "w+b" : (access == modeWrite ? "wb" : "w+b");
    } else if (access == modeWrite || access == modeReadWrite) {
        mode = "r+b";
    }
    // Keeps an error left by an earlier call from being reported as the cause of this one.
    errno = 0;
    m_file = name.empty() ? nullptr : nvkFileWrite::openInPlace(name, mode);
    if (!m_file) {
        const LONG os = name.empty() ? ENOENT : errno;
        if (error) {
            error->m_cause = CFileException::OsErrorToException(os);
            error->m_lOsError = os;
            error->m_strFileName = m_path;
        }
        return FALSE;
    }
    return TRUE;
}

// A result below count means the end of the file, not an error. On a stream opened for both
// directions, stdio needs a Flush or Seek between a Write and the next Read.
UINT CFile::Read(void* buffer, UINT count)
{
    if (!m_file)
        AfxThrowFileException(CFileException::invalidFile, -1, m_path);
    if (count == 0)
        return 0;
    const std::size_t n = std::fread(buffer, 1, count, m_file);
    if (n < count && std::ferror(m_file))
        AfxThrowFileException(CFileException::hardIO, errno, m_path);
    return static_cast<UINT>(n);
}

void CFile::Write(const void* buffer, UINT count)
{
    if (!m_file)
        AfxThrowFileException(CFileException::invalidFile, -1, m_path);
    if (count == 0)
        return;
    if (std::fwrite(buffer, 1, count, m_file) != count)
        AfxThrowFileException(errno == ENOSPC ? CFileException::diskFull : CFileException::hardIO, errno, m_path);
}

ULONGLONG CFile::Seek(LONGLONG offset, UINT from)
{
    if (!m_file)
        AfxThrowFileException(CFileException::invalidFile, -1, m_path);
    // Any value other than end or current counts from the start. With end, offset -10 in a
    // 100-byte file lands at 90.
    const int whence = from == end ? SEEK_END : from == current ? SEEK_CUR : SEEK_SET;
    if (std::fseek(m_file, static_cast<long>(offset), whence) != 0)
        AfxThrowFileException(CFileException::badSeek, errno, m_path);
    return static_cast<ULONGLONG>(std::ftell(m_file));
}

ULONGLONG CFile::GetLength() const
{
    if (!m_file)
        return 0;
    // Length is measured by moving to the end, so the position is saved and put back for the
    // caller's next read or write.
    const long at = std::ftell(m_file);
    std::fseek(m_file, 0, SEEK_END);
    const long length = std::ftell(m_file);
    std::fseek(m_file, at, SEEK_SET);
    return length < 0 ? 0 : static_cast<ULONGLONG>(length);
}

ULONGLONG CFile::GetPosition() const
{
    return m_file ? static_cast<ULONGLONG>(std::ftell(m_file)) : 0;
}

void CFile::SetLength(ULONGLONG length)
{
    if (!m_file)
        AfxThrowFileException(CFileException::invalidFile, -1, m_path);
    // ftruncate works on the descriptor below the stream; bytes still buffered would otherwise be
    // written after the cut and could lengthen the file again. The stream position does not move.
    std::fflush(m_file);
    if (::ftruncate(fileno(m_file), static_cast<off_t>(length)) != 0)
        AfxThrowFileException(CFileException::OsErrorToException(errno), errno, m_path);
}

void CFile::Flush()
{
    if (m_file)
        std::fflush(m_file);
}

void CFile::Close()
{
    if (!m_file)
        return;
    const bool failed = std::fclose(m_file) != 0;
    // fclose ends the stream even when it fails, so the pointer is cleared before throwing;
    // otherwise the destructor would close it twice. Buffered writes may reach the disk only here,
    // hence diskFull.
    m_file = nullptr;
    if (failed)
        AfxThrowFileException(CFileException::diskFull, errno, m_path);
}

// Closes without throwing, which suits clean-up after another error.
void CFile::Abort()
{
    if (m_file)
        std::fclose(m_file);
    m_file = nullptr;
}

CString CFile::GetFileName() const
{
    const std::wstring& p = m_path.str();
    const std::size_t slash = p.find_last_of(L"/\\");
    return CString(slash == std::wstring::npos ? p : p.substr(slash + 1));
}

CString CFile::GetFileTitle() const
{
    const std::wstring name = GetFileName().str();
    const std::size_t dot = name.rfind(L'.');
    // Only the last extension goes: "a.tar.gz" gives "a.tar", while ".profile" stays whole because
    // its dot comes first.
    return CString(dot == std::wstring::npos || dot == 0 ? name : name.substr(0, dot));
}

void CFile::Remove(LPCTSTR path)
{
    if (std::remove(narrow(path).c_str()) != 0)
        AfxThrowFileException(CFileException::OsErrorToException(errno), errno, path);
}

// The exception names the source path, even when the target caused the failure.
void CFile::Rename(LPCTSTR from, LPCTSTR to)
{
    if (std::rename(narrow(from).c_str(), narrow(to).c_str()) != 0)
        AfxThrowFileException(CFileException::OsErrorToException(errno), errno, from);
}

// Calls Open itself because a virtual call made inside CFile's constructor would run CFile::Open,
// where text mode needs typeText.
CStdioFile::CStdioFile(LPCTSTR path, UINT flags)
{
    CFileException error;
    if (!Open(path, flags, &error))
        AfxThrowFileException(error.m_cause, error.m_lOsError, error.m_strFileName);
}

BOOL CStdioFile::Open(LPCTSTR path, UINT flags, CFileException* error)
{
    return openAs(path, flags, (flags & typeBinary) == 0, error);
}

BOOL CStdioFile::ReadString(CString& line)
{
    line.Empty();
    if (!m_file)
        AfxThrowFileException(CFileException::invalidFile, -1, m_path);
    std::string bytes;
    int c = 0;
    // Tells an empty line from the end of the file: "a\n\nb" yields "a", "" and "b", each with
    // TRUE, then FALSE.
    bool any = false;
    while ((c = std::fgetc(m_file)) != EOF) {
        any = true;
        if (c == '\n')
            break;
        bytes += static_cast<char>(c);
    }
    if (!any)
        return FALSE;
    // Only text mode drops the '\r' of a CRLF pair; binary mode keeps it, though '\n' is removed
    // in both.
    if (m_text && !bytes.empty() && bytes.back() == '\r')
        bytes.pop_back();
    line = CString(bytes.c_str());
    return TRUE;
}

// Adds no line end of its own. In text mode each '\n' becomes "\r\n", so callers pass a bare '\n';
// "\r\n" would come out as "\r\r\n". Scanning bytes is sound because UTF-8 never uses the '\n'
// byte inside a longer character.
void CStdioFile::WriteString(LPCTSTR text)
{
    std::string bytes = CString(text ? text : L"").toUtf8();
    if (m_text) {
        std::string crlf;
        crlf.reserve(bytes.size());
        for (char c : bytes) {
            if (c == '\n')
                crlf += '\r';
            crlf += c;
        }
        bytes.swap(crlf);
    }
    Write(bytes.data(), static_cast<UINT>(bytes.size()));
}
