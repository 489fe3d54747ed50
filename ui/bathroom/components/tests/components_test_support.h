// A fixture for the component work: the pre-wall fixture with the sample bathroom catalogue
// written into the test's own folder and made the installation's catalogue list.
#pragma once

// The host's headers before the window stand-in's (its macros would clash).
#include "prewall_test_support.h"

#include <map>

#include "AcDbAttribute.h"
#include "AcDbObjectPointer.h"
#include "AcEdSelectionSet.h"
#include "BathroomSampleCatalogue.h"
#include "CIWProduct.h"
#include "CInstWandModulVariante.h"
#include "NvkBlockRefInsert.h"
#include "nvkCatalogManager.h"

class ComponentTest : public PreWallTest {
protected:
    void SetUp() override
    {
        PreWallTest::SetUp();
        iwproduct::resetExtData();
        forgetModulVariantenLoad();
        m_sample = writeBathroomSampleCatalogue(m_home / "catalogues");
        NORVAKVARS::setDrawingStorage(&m_storage);
        nvkCatalogManager::getInstance()->setCatalogListFile(m_sample.listFile.wstring());
        blockInsertState() = BlockInsertState();
    }
    void TearDown() override
    {
        // No test of the component work leaves an error on the host's log (protocol errors of
        // objects left open or closed twice among them).
        for (const auto& error : HostLog::instance().errors())
            ADD_FAILURE() << "host log error: " << error.text;
        nvkCatalogManager::getInstance()->setCatalogListFile(L"");
        iwproduct::resetExtData();
        forgetModulVariantenLoad();
        PreWallTest::TearDown();
    }
    // Queues the tokens (Enter: an empty text) as the only input; nothing after them.
    static void tokens(const std::vector<const wchar_t*>& list)
    {
        HostInput& input = HostInput::instance();
        input.clear();
        input.setSource(nullptr);
        for (const wchar_t* token : list) input.push(token);
    }
    static CIWProduct* product(const wchar_t* article, const wchar_t* catalogue = L"KORL_KWIX")
    {
        return dynamic_cast<CIWProduct*>(nvkCatalogManager::getInstance()->findProduct(catalogue, article));
    }
    // The block references of model space, in drawing order.
    std::vector<AcDbObjectId> blockReferences() const
    {
        std::vector<AcDbObjectId> ids;
        for (const AcDbObjectId& id : arxEntitiesInDrawingOrder(db()))
            if (AcDbObjectPointer<AcDbBlockReference>(id, AcDb::kForRead).openStatus() == Acad::eOk) ids.push_back(id);
        return ids;
    }
    static AcGePoint3d positionOf(AcDbObjectId id)
    {
        AcDbObjectPointer<AcDbBlockReference> reference(id, AcDb::kForRead);
        if (reference.openStatus() != Acad::eOk) return AcGePoint3d(-1e9, -1e9, -1e9);
        return reference->position();
    }
    static AcGeMatrix3d transformOf(AcDbObjectId id)
    {
        AcDbObjectPointer<AcDbBlockReference> reference(id, AcDb::kForRead);
        if (reference.openStatus() != Acad::eOk) return AcGeMatrix3d();
        return reference->blockTransform();
    }
    // Tag -> text of the reference's attributes.
    static std::map<std::wstring, std::wstring> attributesOf(AcDbObjectId id)
    {
        std::map<std::wstring, std::wstring> texts;
        AcDbObjectPointer<AcDbBlockReference> reference(id, AcDb::kForRead);
        if (reference.openStatus() != Acad::eOk) return texts;
        for (const AcDbObjectId& attributeId : reference->attributeIds()) {
            AcDbObjectPointer<AcDbAttribute> attribute(attributeId, AcDb::kForRead);
            if (attribute.openStatus() == Acad::eOk) texts[attribute->tagConst()] = attribute->textStringConst();
        }
        return texts;
    }
    static std::wstring layerOf(AcDbObjectId id)
    {
        AcDbObjectPointer<AcDbEntity> entity(id, AcDb::kForRead);
        if (entity.openStatus() != Acad::eOk) return std::wstring();
        wchar_t* name = entity->layer();
        std::wstring layer = name ? name : L"";
        delete[] name;
        return layer;
    }

    BathroomSample m_sample;
};
