/*
 * Raises CInvalidArgException with the failed operation's name as its message.
 */
#include "MfcPosition.h"

namespace mfc_detail {
void throwInvalidArg(const char* operation)
{
    throw CInvalidArgException(operation);
}
}
