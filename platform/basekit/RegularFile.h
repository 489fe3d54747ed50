// Files a planner names are read or replaced only when they are regular files: a FIFO would
// block the session until some other process opened its other end, and a folder or a device
// is no file to read or replace. The one check every reader and writer of such a path uses.
#pragma once

#include <string>
#include <string_view>

namespace basekit {

// Reads the whole file at path (Windows or host form; links followed) into bytes. False, with
// bytes empty and the fault in *fault ("cannot open the file", "not a regular file", "cannot
// read the file"), when it is missing, unreadable or anything but a regular file; a FIFO is
// refused without waiting for a writer.
bool readRegularFile(const std::wstring& path, std::string& bytes, std::wstring* fault = nullptr);

// True when nothing stands at path yet or a regular file does: a target that may be written.
bool isRegularFileOrMissing(const std::wstring& path);

// Replaces the file at path (Windows or host form) with bytes, through a temporary beside it
// (see nvkFileWrite::ReplacingFile): a FIFO, folder or device is refused without waiting, and a
// failed write leaves the previous file. False with the reason in *fault.
bool writeRegularFile(const std::wstring& path, std::string_view bytes, std::wstring* fault = nullptr);

}  // namespace basekit
