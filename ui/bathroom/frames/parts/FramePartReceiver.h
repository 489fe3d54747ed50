// FramePartReceiver: who takes the parts of a finished frame construction. A construction hands
// each part in drawing coordinates with the link to its wall; what becomes of it (blocks in the
// drawing, a count in a test) is the receiver's.
#pragma once

class CIwKonsConnector;
class CIwKonsDoubleConnector;
class CIwKonsProfil;
class CIwKonsWinkel;
class RESBUFCLASS;

class FramePartReceiver {
public:
    virtual ~FramePartReceiver() = default;
    // A rail with the connectors it holds.
    virtual void profile(const CIwKonsProfil& part, const RESBUFCLASS& link) = 0;
    virtual void connector(const CIwKonsConnector& part, const RESBUFCLASS& link) = 0;
    // A parallel connector with its two clamps.
    virtual void doubleConnector(const CIwKonsDoubleConnector& part, const RESBUFCLASS& link) = 0;
    virtual void bracket(const CIwKonsWinkel& part, const RESBUFCLASS& link) = 0;
};
