// The planner's selection for one of the host's commands, typed by handles: it becomes the
// previous selection, which the copy reactor reads after COPY and MIRROR.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AcDbObjectId.h"
#include "AcEdInput.h"
#include "AcEdSelectionSet.h"
#include "CInstwand.h"
#include "HostInput.h"

inline void selectForCommand(const std::vector<AcDbObjectId>& ids)
{
    std::vector<std::wstring> tokens;
    for (const AcDbObjectId& id : ids) tokens.push_back(handleTextOf(id));
    tokens.push_back(L"");
    auto remaining = std::make_shared<std::vector<std::wstring>>(tokens);
    HostInput::instance().setSource([remaining](InputToken& token) {
        if (remaining->empty()) return false;
        token.text = remaining->front();
        remaining->erase(remaining->begin());
        return true;
    });
    ads_name set;
    ASSERT_EQ(acedSSGet(nullptr, nullptr, nullptr, nullptr, set), RTNORM);
    acedSSFree(set);
    HostInput::instance().setSource(nullptr);
}
