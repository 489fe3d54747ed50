// SetDCS: makes the current view's display coordinate system the current UCS (XY plane in the
// screen plane, Z towards the viewer), so that what is built in UCS coordinates faces the
// viewer. Answers whether the host took the UCS.
#pragma once

bool SetDCS();
