// Files and folders of the Win32 stand-ins, over POSIX. Backslashes in paths are taken as '/'.
// Names found by FindFirstFileW match their pattern's '*' and '?' without regard to ASCII case,
// as on Windows; "." and ".." are not reported, and names come in byte order of their UTF-8 form.
#pragma once

#include "WinTypes.h"

#include <string>
#include <vector>

#define FILE_ATTRIBUTE_READONLY 0x00000001u
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010u
#define FILE_ATTRIBUTE_NORMAL 0x00000080u
#define INVALID_FILE_ATTRIBUTES 0xFFFFFFFFu

struct FILETIME {
    DWORD dwLowDateTime = 0;
    DWORD dwHighDateTime = 0;
};

struct WIN32_FIND_DATAW {
    DWORD dwFileAttributes = 0;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;  // 100-ns steps since 1601-01-01 UTC
    DWORD nFileSizeHigh = 0;
    DWORD nFileSizeLow = 0;
    wchar_t cFileName[MAX_PATH] = {};
    wchar_t cAlternateFileName[14] = {};
};

// INVALID_HANDLE_VALUE (ERROR_FILE_NOT_FOUND) when nothing matches.
HANDLE FindFirstFileW(LPCWSTR pattern, WIN32_FIND_DATAW* found);
BOOL FindNextFileW(HANDLE search, WIN32_FIND_DATAW* found);  // FALSE with ERROR_NO_MORE_FILES at the end
BOOL FindClose(HANDLE search);

// Fails with ERROR_FILE_EXISTS when asked not to overwrite an existing file.
BOOL CopyFileW(LPCWSTR from, LPCWSTR to, BOOL failIfExists);
BOOL DeleteFileW(LPCWSTR path);
BOOL CreateDirectoryW(LPCWSTR path, void* security);
DWORD GetFileAttributesW(LPCWSTR path);
// The folder for temporary files ($TMPDIR, else /tmp) with a trailing '/'.
DWORD GetTempPathW(DWORD bufferChars, LPWSTR buffer);
// Both give the canonical path of an existing file (there are no short names here).
DWORD GetShortPathNameW(LPCWSTR path, LPWSTR buffer, DWORD bufferChars);
DWORD GetLongPathNameW(LPCWSTR path, LPWSTR buffer, DWORD bufferChars);
// "%NAME%" becomes the environment variable's value; unknown names stay as they are. The
// result counts the characters needed with the terminator.
DWORD ExpandEnvironmentStringsW(LPCWSTR source, LPWSTR buffer, DWORD bufferChars);
// Kept for the tests and written to stderr when NORVAK_DEBUG_OUTPUT is set.
void OutputDebugStringW(LPCWSTR text);

#define ERROR_NO_MORE_FILES 18L
#define ERROR_FILE_EXISTS 80L

namespace nvkDebugOutput {
std::vector<std::wstring> lines();
void clear();
}  // namespace nvkDebugOutput
