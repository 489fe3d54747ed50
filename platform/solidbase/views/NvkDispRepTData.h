// The draw data handed to a view with the stream: which registered view is being drawn
// (view and display name, the entity class it was registered for), its position in the
// entity's view list, and a slot that preDraw may fill for postDraw.
#pragma once

#include <string>

class AcRxClass;

class NvkDispRepTData {
public:
    NvkDispRepTData() = default;
    NvkDispRepTData(const std::wstring& viewName, const std::wstring& displayName, const AcRxClass* entityClass,
                    int viewIndex)
        : m_ownViewName(viewName), m_ownDisplayName(displayName), m_entityClass(entityClass), m_viewIndex(viewIndex) {}
    // Refers to names that outlive the draw (the view manager's), so that drawing a view
    // copies no text.
    NvkDispRepTData(const std::wstring* viewName, const std::wstring* displayName, const AcRxClass* entityClass,
                    int viewIndex)
        : m_viewName(viewName), m_displayName(displayName), m_entityClass(entityClass), m_viewIndex(viewIndex) {}
    NvkDispRepTData(const NvkDispRepTData&) = delete;
    NvkDispRepTData& operator=(const NvkDispRepTData&) = delete;

    const std::wstring& viewName() const { return m_viewName ? *m_viewName : m_ownViewName; }
    const std::wstring& displayName() const { return m_displayName ? *m_displayName : m_ownDisplayName; }
    const AcRxClass* entityClass() const { return m_entityClass; }
    int viewIndex() const { return m_viewIndex; }

    // Set by preDraw, read by postDraw (the base keeps the number of transforms it pushed).
    int pushedTransforms() const { return m_pushedTransforms; }
    void setPushedTransforms(int count) { m_pushedTransforms = count; }
    void* userData() const { return m_userData; }
    void setUserData(void* data) { m_userData = data; }

private:
    std::wstring m_ownViewName;
    std::wstring m_ownDisplayName;
    const std::wstring* m_viewName = nullptr;
    const std::wstring* m_displayName = nullptr;
    const AcRxClass* m_entityClass = nullptr;
    int m_viewIndex = 0;
    int m_pushedTransforms = 0;
    void* m_userData = nullptr;
};
