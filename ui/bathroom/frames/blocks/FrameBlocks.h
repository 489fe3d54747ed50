// The frame parts put into the drawing as references of the element drawings and the module's
// block files, on the construction layer, each carrying its wall's link; FrameBlockInserter is
// the receiver that does so for a whole construction.
#pragma once

#include <string>

#include "AcDbObjectId.h"
#include "AcGeScale3d.h"
#include "FramePartReceiver.h"

class CIwKonsGeo;
class CIwKonsKlammer;

// A reference of the drawing file (or the block of that name) in the part's plane with the
// scale, on the layer, carrying the extended data; mirrored along Z when the part went through
// a mirror. Null when it could not be made.
AcDbObjectId insertPartBlock(const CIwKonsGeo& part, const std::wstring& blockSource, const std::wstring& layer,
                             const AcGeScale3d& scale, const RESBUFCLASS& xdata);

// A rail as blocks of at most 5 m each, then its connectors; nothing for an inactive rail, and
// nothing (an error logged) for one longer than any frame holds.
void insertProfile(const CIwKonsProfil& profile, const RESBUFCLASS& xdata);
// The right-angle, the rigid 45-degree or the hinged connector's block; null when inactive.
AcDbObjectId insertConnector(const CIwKonsConnector& connector, const RESBUFCLASS& xdata);
// One new block "Parallelverbinder<n>" holding the connector and both clamps; null when inactive.
AcDbObjectId insertDoubleConnector(const CIwKonsDoubleConnector& parallel, const RESBUFCLASS& xdata);
AcDbObjectId insertClamp(const CIwKonsKlammer& clamp, const RESBUFCLASS& xdata);
AcDbObjectId insertBracket(const CIwKonsWinkel& bracket, const RESBUFCLASS& xdata);

// The block of a hinged connector of the angle: "Kwixverbinder_" and the angle x 10000.
std::wstring hingedBlockName(double angle);
// The first free name "Parallelverbinder1", "Parallelverbinder2", ... of the working drawing.
std::wstring nextParallelBlockName();

class FrameBlockInserter : public FramePartReceiver {
public:
    void profile(const CIwKonsProfil& part, const RESBUFCLASS& link) override;
    void connector(const CIwKonsConnector& part, const RESBUFCLASS& link) override;
    void doubleConnector(const CIwKonsDoubleConnector& part, const RESBUFCLASS& link) override;
    void bracket(const CIwKonsWinkel& part, const RESBUFCLASS& link) override;
};
