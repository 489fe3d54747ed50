/*
 * Supplies the run-time class members that AcGiDrawable declares, with AcRxObject as parent.
 */
#include "AcGiDrawable.h"

#include "AcRxMembers.h"

ACRX_NO_CONS_DEFINE_MEMBERS(AcGiDrawable, AcRxObject)
