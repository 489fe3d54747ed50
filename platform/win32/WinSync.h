// Named file mappings and events of the Win32 stand-ins, on POSIX shared memory with a
// process-shared robust mutex and condition variable in each object's header.
//
// Names: a Windows object name N becomes the POSIX name "/nvk-<uid>-<prefix>N.map" (mappings) or
// "...N.evt" (events), '/' and '\' in N replaced by '_'. The uid keeps users apart; the prefix is
// the value of NORVAK_IPC_PREFIX (empty when unset), so that tests running side by side never
// meet each other's objects.
//
// Safety: objects are created for the current user only (mode 0600, whatever the umask) and are
// never inherited by started programs. An existing object that belongs to another user, or that
// others may read or write, or that is not one of ours, is refused: the call fails with
// ERROR_ACCESS_DENIED and the reason is written to stderr and kept for lastRefusal().
//
// Lifetime follows Windows: an object lives while some process holds a handle (or a view) of it.
// Each object's header lists the processes that hold it; the last CloseHandle removes the name,
// and an object whose holders have all died is taken as gone and created afresh.
#pragma once

#include "WinTypes.h"

#include <string>
#include <string_view>

#define PAGE_READONLY 0x02u
#define PAGE_READWRITE 0x04u
#define FILE_MAP_WRITE 0x0002u
#define FILE_MAP_READ 0x0004u
#define FILE_MAP_ALL_ACCESS 0x000F001Fu
#define SYNCHRONIZE 0x00100000u
#define EVENT_MODIFY_STATE 0x0002u
#define EVENT_ALL_ACCESS 0x001F0003u

#define WAIT_OBJECT_0 0x00000000u
#define WAIT_ABANDONED 0x00000080u
#define WAIT_FAILED 0xFFFFFFFFu
// WAIT_TIMEOUT (258) is in WinError.h.

// Only mappings backed by the page file (file = INVALID_HANDLE_VALUE) exist here. For an
// existing object the handle is returned with the last error ERROR_ALREADY_EXISTS.
HANDLE CreateFileMappingW(HANDLE file, void* security, DWORD protect, DWORD sizeHigh, DWORD sizeLow, LPCWSTR name);
HANDLE OpenFileMappingW(DWORD access, BOOL inheritHandle, LPCWSTR name);
// The view covers `bytes` from the offset (a multiple of the page size); 0 bytes: to the end.
LPVOID MapViewOfFile(HANDLE mapping, DWORD access, DWORD offsetHigh, DWORD offsetLow, SIZE_T bytes);
BOOL UnmapViewOfFile(LPCVOID address);

HANDLE CreateEventW(void* security, BOOL manualReset, BOOL initialState, LPCWSTR name);
HANDLE OpenEventW(DWORD access, BOOL inheritHandle, LPCWSTR name);
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);
// WAIT_OBJECT_0 when signalled (an auto-reset event is reset by the wait), WAIT_TIMEOUT,
// WAIT_ABANDONED when a process died inside the event's lock, WAIT_FAILED for a bad handle.
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);
BOOL CloseHandle(HANDLE handle);

inline HANDLE CreateFileMapping(HANDLE file, void* security, DWORD protect, DWORD sizeHigh, DWORD sizeLow, LPCWSTR name)
{
    return CreateFileMappingW(file, security, protect, sizeHigh, sizeLow, name);
}
inline HANDLE OpenFileMapping(DWORD access, BOOL inheritHandle, LPCWSTR name)
{
    return OpenFileMappingW(access, inheritHandle, name);
}
inline HANDLE CreateEvent(void* security, BOOL manualReset, BOOL initialState, LPCWSTR name)
{
    return CreateEventW(security, manualReset, initialState, name);
}
inline HANDLE OpenEvent(DWORD access, BOOL inheritHandle, LPCWSTR name) { return OpenEventW(access, inheritHandle, name); }

namespace nvkSharedObjects {

enum class Kind { mapping, event };

// The POSIX name an object of this Windows name gets ("" for a name that cannot be one).
std::string posixName(std::wstring_view name, Kind kind);

// Why the last refused open was refused ("" when none was).
std::string lastRefusal();

// Size of the header in front of a mapping's data inside the POSIX object.
constexpr std::size_t kHeaderSize = 4096;

}  // namespace nvkSharedObjects
