/*
 * Defines the one shared tolerance object, built by its default constructor.
 */
#include "AcGeContext.h"

AcGeTol AcGeContext::gTol;
