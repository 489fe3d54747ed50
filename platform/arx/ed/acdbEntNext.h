// Walking the working drawing's entities in drawing order (model space, then each paper space
// in table order), as the host hands them out by entity name.
//
// acdbEntLast gives the last live entity of that order; acdbEntNext with a null (zero) name
// gives the first, else the live entity after the named one. Both answer RTNORM, or RTERROR
// when there is none (empty drawing, the end reached, a name that is no entity of the
// working drawing, no working drawing).
#pragma once

#include "resbuf.h"

int acdbEntLast(ads_name result);
int acdbEntNext(const ads_name entity, ads_name result);
