// CDesktopControl, CDesktopRow and CDesktopRowButton: one control of the side panel (button,
// expanding panel, static window, separator, label, row, row button) as the model keeps it.
#pragma once

#include "CDesktopCollection.h"

#include <functional>
#include <map>

class CDesktopControl : public CDesktopCollectionItem {
public:
    enum Kind { kNone = 0, kButton = 1, kExpand = 2, kStatic = 3, kSeparator = 4, kLabel = 5, kRow = 6, kRowButton = 7 };

    ~CDesktopControl() override;

    int m_kind = kNone;
    CString m_caption;
    int m_state = 0;   // expanding panel: 1 open; the panel writes its state back here
    int m_height = 0;  // 0: the design's default for the kind
    int m_flags = 0;   // the adding module's flags (_PlacementInfo::flags)
    std::function<void(const CString&)> m_click;
    DesktopCreatorFunction m_creator;
    std::map<UINT, int> m_hiddenGroups;

    // Called as this control is destroyed, before its window goes: the manager that added it
    // drops the names that point at it.
    std::function<void(CDesktopControl*)> m_destroyed;
};

class CDesktopRowButton : public CDesktopControl {
public:
    double m_weight = 1.0;
    int m_bitmapId = 0;
    CString m_bitmapFile;
};

class CDesktopRowButtons : public CDesktopCollection<CDesktopRowButton> {};

class CDesktopRow : public CDesktopControl {
public:
    CDesktopRowButtons m_buttons;
};
