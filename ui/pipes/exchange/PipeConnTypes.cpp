/*
 * Matches two pipe-system codes; equality also covers two zero codes, which share no bit.
 */
#include "PipeConnTypes.h"

namespace PipeConnTypes {

int isTypeMatching(Adesk::Int32 wanted, Adesk::Int32 type, int allowGeneric)
{
    if (wanted == type) return 1;
    if ((wanted & type) != 0) return 1;
    if (allowGeneric != 0 && (wanted & kGeneric) != 0) return 1;
    return 0;
}

}  // namespace PipeConnTypes
