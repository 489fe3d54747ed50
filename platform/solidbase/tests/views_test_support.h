// Views used by the view tests: each draws one tagged line (its tag is the line's first x),
// and the cached view builds its mesh through the part's geometry cache.
#pragma once

#include <string>
#include <vector>

#include "NvkDbDispRep.h"

class SbTaggedView : public NvkDbDispRep {
public:
    ACRX_DECLARE_MEMBERS(SbTaggedView);
    // Every pre-draw, draw and post-draw call, in order, as "pre:1", "draw:1", "post:1".
    static std::vector<std::string>& calls();
    virtual int tag() const { return 1; }
    int draw(NvkStreamAcad* stream, NvkDispRepTData* data) override;
    bool preDraw(NvkStreamAcad* stream, NvkDispRepTData* data) override;
    void postDraw(NvkStreamAcad* stream, NvkDispRepTData* data) override;
};

class SbTaggedView2 : public SbTaggedView {
public:
    ACRX_DECLARE_MEMBERS(SbTaggedView2);
    int tag() const override { return 2; }
};

class SbTaggedView3 : public SbTaggedView {
public:
    ACRX_DECLARE_MEMBERS(SbTaggedView3);
    int tag() const override { return 3; }
};

// A view that cannot draw in viewports: it draws in the world draw.
class SbWorldView : public SbTaggedView {
public:
    ACRX_DECLARE_MEMBERS(SbWorldView);
    int tag() const override { return 4; }
    int canDrawInViewport() const override { return 0; }
};

// Draws a 2 x 5 ring mesh through the part's geometry cache, replaying a valid cache.
class SbCachedView : public NvkDbDispRep {
public:
    ACRX_DECLARE_MEMBERS(SbCachedView);
    static int& builds();
    int draw(NvkStreamAcad* stream, NvkDispRepTData* data) override;
};

void registerSbViewClasses();
// Tags of the tagged lines in a draw record, in drawing order.
struct DrawRecord;
std::vector<int> drawnTags(const DrawRecord& record);
