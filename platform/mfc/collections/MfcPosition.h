// POSITION, the opaque cursor of the list and map collections, and the exception the
// collections throw for a bad index or cursor.
#pragma once

#include <stdexcept>

struct __POSITION {};
using POSITION = __POSITION*;

// Thrown by every collection when an index is out of range or a POSITION is null.
// Callers that rely on it catch it (or std::exception); it carries the operation's name.
class CInvalidArgException : public std::invalid_argument {
public:
    explicit CInvalidArgException(const char* what) : std::invalid_argument(what) {}
};

namespace mfc_detail {
[[noreturn]] void throwInvalidArg(const char* operation);
}
