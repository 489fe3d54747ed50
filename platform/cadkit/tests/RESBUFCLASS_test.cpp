#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RESBUFCLASS.h"

namespace {

std::vector<std::pair<int, std::wstring>> itemsOf(const resbuf* chain)
{
    std::vector<std::pair<int, std::wstring>> items;
    for (const resbuf* rb = chain; rb; rb = rb->rbnext) items.emplace_back(rb->restype, rb->resval.rstring);
    return items;
}

TEST(RESBUFCLASS, BuildsTheChainInTheOrderAppended)
{
    struct Case {
        const char* name;
        std::vector<std::pair<short, const wchar_t*>> appended;
        std::vector<std::pair<int, std::wstring>> expected;
    };
    const Case cases[] = {
        {"empty", {}, {}},
        {"application, name and partners",
         {{1001, L"NORVAK_SPEZIALANSCHLUSS"}, {1000, L"SYS"}, {1000, L"A"}, {1000, L"B"}},
         {{1001, L"NORVAK_SPEZIALANSCHLUSS"}, {1000, L"SYS"}, {1000, L"A"}, {1000, L"B"}}},
        {"a null text is stored empty", {{1000, nullptr}}, {{1000, L""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RESBUFCLASS chain;
        for (const auto& [code, text] : c.appended) chain.AddString(code, text);
        EXPECT_EQ(chain.count(), static_cast<int>(c.expected.size()));
        EXPECT_EQ(itemsOf(chain.chain()), c.expected);
        chain.Clear();
        EXPECT_EQ(chain.chain(), nullptr);
        EXPECT_EQ(chain.count(), 0);
        chain.AddString(1000, L"again");
        EXPECT_EQ(itemsOf(chain.chain()), (std::vector<std::pair<int, std::wstring>>{{1000, L"again"}}));
    }
}

}  // namespace
