// The drawable attributes and the LIST output shared by the pipe part classes.
#include <gtest/gtest.h>

#include <string>

#include "AcDbLayerTableRecord.h"
#include "AcDbSymbolTables.h"
#include "AcGiDrawRecorder.h"
#include "HostLog.h"
#include "base_test_part.h"
#include "nvkFittingAttributes.h"
#include "tubecore_test_support.h"

namespace {

// Opens the protected subSetAttributes to the tests through attributes(), so that it can be called
// directly, with null traits too.
class AttributePart : public BaseTestPart {
public:
    using BaseTestPart::BaseTestPart;
    Adesk::UInt32 attributes(AcGiDrawableTraits* traits) { return subSetAttributes(traits); }

protected:
    Adesk::UInt32 subSetAttributes(AcGiDrawableTraits* traits) override;
    void subList() const override;
};

// Supplies the bodies of the two overrides declared above, so the tests run the shared members and
// not a copy of them.
NVK_PIPE_PART_DEFINE_ATTRIBUTE_MEMBERS(AttributePart)

AcDbObjectId addLayer(AcDbDatabase* db, const wchar_t* name)
{
    AcDbLayerTable* layers = nullptr;
    // EXPECT and not ASSERT, since gtest's ASSERT macros return without a value and this function
    // answers an id.
    EXPECT_EQ(db->getLayerTable(layers, AcDb::kForWrite), Acad::eOk);
    auto* layer = new AcDbLayerTableRecord();
    layer->setName(name);
    AcDbObjectId id;
    layers->add(id, layer);
    // Record and table were opened for write and must be closed again, or later opens of the layer
    // would fail.
    layer->close();
    layers->close();
    return id;
}

}  // namespace

TEST(PipePartAttributes, FlagsAndTraitsFollowThePart)
{
    WorkingDrawing drawing;
    const AcDbObjectId layerId = addLayer(drawing.db(), L"ROHRE");
    struct Case {
        const char* name;
        AcDb::Visibility visibility;
        Adesk::UInt32 flags;
    };
    // The view flag 8 stays set in both cases; invisibility adds 16 to it, giving 24.
    const Case cases[] = {
        {"visible part: view-independent viewport draw only", AcDb::kVisible, 8u},
        {"invisible part is not drawn", AcDb::kInvisible, 8u | 16u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AttributePart part;
        ASSERT_EQ(part.setLayer(layerId), Acad::eOk);
        part.setColorIndex(3);
        part.setLineWeight(AcDb::kLnWt050);
        part.setVisibility(c.visibility);
        AcGiDrawRecorder recorder;
        recorder.setDatabase(drawing.db());
        recorder.drawEntity(&part);
        // Even the invisible part must leave an entry in the record, because front() needs one and
        // the flags are read from it.
        ASSERT_FALSE(recorder.record().primitives.empty());
        const DrawPrimitive& entry = recorder.record().primitives.front();
        EXPECT_EQ(entry.drawableFlags, c.flags);
        EXPECT_EQ(entry.traits.layerId, layerId);
        EXPECT_EQ(entry.traits.colorIndex, 3);
        EXPECT_EQ(entry.traits.lineWeight, AcDb::kLnWt050);
    }
}

TEST(PipePartAttributes, NullTraitsAnswerTheFlagsAlone)
{
    AttributePart part;
    EXPECT_EQ(part.attributes(nullptr), 8u);
    // The free function must also cope with a null part, not just null traits.
    EXPECT_EQ(pipefitting::setPipePartAttributes(nullptr, nullptr), 8u);
}

TEST(PipePartList, ListsThroughThePipePartBase)
{
    tubecoreInit();
    AttributePart part;
    // The log is one shared instance, so text left by an earlier test could satisfy the search
    // below.
    HostLog::instance().clear();
    part.list();
    const std::string& text = HostLog::instance().text();
    // The pipe-part base lists the class and ends its listing with a blank line.
    EXPECT_NE(text.find("Einheitenfaktor"), std::string::npos) << text;
    // The size is unsigned: for a text shorter than 2 the subtraction below would wrap and substr
    // would throw.
    ASSERT_GE(text.size(), 2u);
    EXPECT_EQ(text.substr(text.size() - 2), "\n\n");
}
