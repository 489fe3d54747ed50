#include "AcGeLineSeg3d.h"
