// The depth-first chain search on item lists made in the test, checked against a
// breadth-first search written here from the same candidate rules.
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "NvkAnschlussBauteilData.h"
#include "nvkPipeWegSuche.h"

namespace {

// An item list built from plain values, with a name of the test's own for each item.
struct ListBuilder {
    nvkPipeSetItemsList list;
    std::map<const nvkPipeWegItem*, std::wstring> names;
    ListBuilder() { list.items.reserve(4096); }  // addresses stay while items are added
    const nvkPipeWegItem* add(double dnIn, double dnOut, int typeIn, int typeOut, double minPn = 1, double maxPn = 40,
                              const std::wstring& name = L"")
    {
        nvkPipeWegItem item;
        item.dnIn = dnIn;
        item.dnOut = dnOut;
        item.typeIn = typeIn;
        item.typeOut = typeOut;
        item.minPn = minPn;
        item.maxPn = maxPn;
        item.length = 50;
        item.index = static_cast<int>(list.items.size());
        list.items.push_back(item);
        names[&list.items.back()] = name;
        return &list.items.back();
    }
    std::wstring name(const nvkPipeWegItem* item) const
    {
        const auto found = names.find(item);
        return found == names.end() ? std::wstring() : found->second;
    }
    nvkPipeSetItemsList& done()
    {
        list.ordered = false;
        list.applyFlangeOrder(AcDbObjectId());
        return list;
    }
};

nvkPipeWegRequest request(double sourceDn, int sourceType, double targetDn, int targetType)
{
    nvkPipeWegRequest r;
    r.sourceDn = sourceDn;
    r.sourceType = sourceType;
    r.sourceMinPn = 1;
    r.sourcePn = 40;
    r.targetDn = targetDn;
    r.targetType = targetType;
    r.targetMinPn = 1;
    r.targetPn = 40;
    return r;
}

const int kWeld = 1;

TEST(ChainSearch, OneReversedReducerBeatsTwoForwardOnes)
{
    // Rows 50-65, 65-80 and 80-50, each with its reversed item, in list order.
    ListBuilder b;
    b.add(50, 65, kWeld, kWeld, 1, 40, L"ReduK 50-65");
    b.add(65, 50, kWeld, kWeld, 1, 40, L"R-ReduK 65-50");
    b.add(65, 80, kWeld, kWeld, 1, 40, L"ReduK 65-80");
    b.add(80, 65, kWeld, kWeld, 1, 40, L"R-ReduK 80-65");
    b.add(80, 50, kWeld, kWeld, 1, 40, L"ReduK 80-50");
    b.add(50, 80, kWeld, kWeld, 1, 40, L"R-ReduK 50-80");
    nvkPipeWegSuche search(b.done(), request(50, kWeld, 80, kWeld));
    ASSERT_TRUE(search.run());
    ASSERT_EQ(search.result()->items.size(), 1u);
    EXPECT_EQ(b.name(search.result()->items[0]), L"R-ReduK 50-80");
}

TEST(ChainSearch, ElevenItemsAreFoundAndTwelveAreNot)
{
    ListBuilder b;
    for (int dn = 10; dn < 30; ++dn) b.add(dn, dn + 1, kWeld, kWeld);
    nvkPipeSetItemsList& list = b.done();
    nvkPipeWegSuche eleven(list, request(10, kWeld, 21, kWeld));
    ASSERT_TRUE(eleven.run());
    EXPECT_EQ(eleven.result()->items.size(), 11u);
    nvkPipeWegSuche twelve(list, request(10, kWeld, 22, kWeld));
    EXPECT_FALSE(twelve.run());
    EXPECT_FALSE(twelve.evaluationCapHit());
}

TEST(ChainSearch, NoChainWhereNoItemEndsAtTheTargetOrNoneThatDoesIsReached)
{
    // 50 -> 65 -> 80 weld, and an island 100 -> 125 that no path from 50 reaches.
    ListBuilder b;
    b.add(50, 65, kWeld, kWeld);
    b.add(65, 80, kWeld, kWeld);
    b.add(100, 125, kWeld, kWeld);
    nvkPipeSetItemsList& list = b.done();
    struct Case {
        double targetDn;
        int targetType;
        bool found;
    } cases[] = {
        {80, kWeld, true},    // reached by two items
        {80, 7, false},       // an item ends at 80, but none with that type
        {90, kWeld, false},   // no item ends at 90
        {125, kWeld, false},  // an item ends there, but it is not reached
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "target " << c.targetDn << " type " << c.targetType);
        nvkPipeWegSuche search(list, request(50, kWeld, c.targetDn, c.targetType));
        EXPECT_EQ(search.run(), c.found);
        if (!c.found) {
            EXPECT_EQ(search.evaluations(), 0) << "no chain is known before any evaluation";
        }
    }
}

TEST(ChainSearch, ASearchKeepsItsChainWhileAnotherRunsOnTheSameList)
{
    // The searches of one list share working storage: one alive beside another gets its own,
    // and a later search finds what the first found.
    ListBuilder b;
    for (int dn = 10; dn < 30; ++dn) b.add(dn, dn + 1, kWeld, kWeld, 1, 40, L"Red " + std::to_wstring(dn));
    nvkPipeSetItemsList& list = b.done();
    nvkPipeWegSuche first(list, request(10, kWeld, 14, kWeld));
    ASSERT_TRUE(first.run());
    int secondEvaluations = 0;
    {
        nvkPipeWegSuche second(list, request(20, kWeld, 29, kWeld));
        ASSERT_TRUE(second.run());
        EXPECT_EQ(second.result()->items.size(), 9u);
        secondEvaluations = second.evaluations();
        nvkPipeWegSuche none(list, request(29, kWeld, 20, kWeld));
        EXPECT_FALSE(none.run());
    }
    ASSERT_EQ(first.result()->items.size(), 4u);
    EXPECT_EQ(b.name(first.result()->items[0]), L"Red 10");
    EXPECT_EQ(b.name(first.result()->items[3]), L"Red 13");
    for (int again = 0; again < 2; ++again) {
        nvkPipeWegSuche later(list, request(20, kWeld, 29, kWeld));
        ASSERT_TRUE(later.run());
        EXPECT_EQ(later.result()->items.size(), 9u);
        EXPECT_EQ(later.evaluations(), secondEvaluations);
    }
}

TEST(ChainSearch, FlangeFacesOfDifferentRatingsDoNotMeet)
{
    const int face = kVerbindungFlansch;
    ListBuilder b;
    b.add(50, 50, kWeld, face, 16, 16, L"Flansch PN16");
    b.add(50, 50, kWeld, face, 6, 6, L"Flansch PN6");
    nvkPipeSetItemsList& list = b.done();
    nvkPipeWegRequest r = request(50, kWeld, 50, face);
    r.targetMinPn = 6;
    r.targetPn = 6;
    r.targetPnDependent = true;
    nvkPipeWegSuche search(list, r);
    ASSERT_TRUE(search.run());
    EXPECT_EQ(b.name(search.result()->items[0]), L"Flansch PN6");
}

TEST(ChainSearch, ExactLengthLengthensTheLastPipeOrDropsTooLongChains)
{
    ListBuilder b;
    const nvkPipeWegItem* pipe = b.add(50, 50, kWeld, kWeld);
    const_cast<nvkPipeWegItem*>(pipe)->isPipe = 1;
    const_cast<nvkPipeWegItem*>(pipe)->length = 10;
    nvkPipeSetItemsList& list = b.done();
    nvkPipeWegRequest r = request(50, kWeld, 50, kWeld);
    r.lengthMode = 2;
    r.requiredLength = 800;
    nvkPipeWegSuche search(list, r);
    ASSERT_TRUE(search.run());
    ASSERT_EQ(search.result()->pipeLengths.size(), 1u);
    EXPECT_DOUBLE_EQ(search.result()->pipeLengths[0], 800.0);
    EXPECT_DOUBLE_EQ(search.result()->totalLength, 800.0);

    // Without pipes: 50 mm fittings bridge 100 mm as a pair, never 120 mm.
    ListBuilder fittings;
    fittings.add(50, 50, kWeld, kWeld);
    nvkPipeWegRequest gap = request(50, kWeld, 50, kWeld);
    gap.lengthMode = 2;
    gap.requiredLength = 120;
    nvkPipeWegSuche none(fittings.done(), gap);
    EXPECT_FALSE(none.run());
    gap.requiredLength = 100;
    nvkPipeWegSuche two(fittings.list, gap);
    ASSERT_TRUE(two.run());
    EXPECT_EQ(two.result()->items.size(), 2u);
}

// A chain with a pipe within the tolerance of the gap still has its last pipe cut to the gap
// exactly, shorter or longer: otherwise its end stands off the target port by up to the
// tolerance and the two are never joined.
TEST(ChainSearch, ExactLengthCutsTheLastPipeToTheGapAlsoWithinTheTolerance)
{
    struct Case {
        const char* what;
        double gap, tol;
    };
    const Case cases[] = {
        {"a little long, within tol", 210.2, 1.0},
        {"a little short, within tol", 209.8, 1.0},
        {"long by tol exactly", 211.0, 1.0},
        {"short by tol exactly", 209.0, 1.0},
        {"long by a fraction of a small tol", 210.0004, 0.001},
        {"exact", 210.0, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A 50 mm fitting, a pipe and a 50 mm fitting: 100 mm of fittings and the pipe's 110.
        ListBuilder b;
        const nvkPipeWegItem* in = b.add(50, 65, kWeld, kWeld);
        const nvkPipeWegItem* pipe = b.add(65, 65, kWeld, kWeld);
        const_cast<nvkPipeWegItem*>(pipe)->isPipe = 1;
        const_cast<nvkPipeWegItem*>(pipe)->length = 110;
        b.add(65, 80, kWeld, kWeld);
        (void)in;
        nvkPipeWegRequest r = request(50, kWeld, 80, kWeld);
        r.lengthMode = 2;
        r.tol = c.tol;
        r.requiredLength = c.gap;
        nvkPipeWegSuche search(b.done(), r);
        ASSERT_TRUE(search.run());
        const nvkPipeWeg& chain = *search.result();
        ASSERT_EQ(chain.items.size(), 3u);
        ASSERT_EQ(chain.pipeLengths.size(), 1u);
        EXPECT_NEAR(chain.pipeLengths[0], c.gap - 100.0, 1e-9);
        EXPECT_NEAR(chain.totalLength, c.gap, 1e-9);
    }
}

// ---------------------------------------------------------------------------------------
// The oracle: breadth-first over items, without the search's bounds.

struct Oracle {
    const std::vector<nvkPipeWegItem>& items;
    const nvkPipeWegRequest& r;
    std::map<int, std::vector<int>> partners;  // partner types by type; none listed: itself

    bool typeFits(int a, int b) const
    {
        if (a == -1 || b == -1) return false;
        if (a == b) {
            // Its own kind only where no partners are listed or they list it.
            auto it = partners.find(a);
            return it == partners.end() || it->second.empty() ||
                   std::find(it->second.begin(), it->second.end(), a) != it->second.end();
        }
        auto listed = [&](int x, int y) {
            auto it = partners.find(x);
            return it != partners.end() && std::find(it->second.begin(), it->second.end(), y) != it->second.end();
        };
        return listed(a, b) || listed(b, a);
    }
    std::vector<int> partnerTypes(int t) const
    {
        auto it = partners.find(t);
        return it == partners.end() || it->second.empty() ? std::vector<int>{t} : it->second;
    }
    static bool pnDependent(int t) { return t == 0; }
    static bool overlap(double a0, double a1, double b0, double b1) { return a0 <= b1 + 1e-10 && b0 <= a1 + 1e-10; }

    // Items that may follow a connection of the values, as item number `position` (1-based).
    bool follows(const nvkPipeWegItem& item, double dn, int type, double pn0, double pn1, int position) const
    {
        if (item.dnIn != dn) return false;
        const std::vector<int> p = partnerTypes(type);
        if (std::find(p.begin(), p.end(), item.typeIn) == p.end()) return false;
        if (pnDependent(type) && pnDependent(item.typeIn) && !overlap(item.minPn, item.maxPn, pn0, pn1)) return false;
        if (position >= 3) {
            if (item.dnIn > item.dnOut && r.targetDn > item.dnIn) return false;
            if (item.dnIn < item.dnOut && r.targetDn < item.dnIn) return false;
        }
        return true;
    }
    bool reaches(const nvkPipeWegItem& item) const
    {
        return std::fabs(item.dnOut - r.targetDn) <= 1e-10 && typeFits(item.typeOut, r.targetType) &&
               (!(r.targetPnDependent && pnDependent(item.typeOut)) ||
                overlap(item.minPn, item.maxPn, r.targetMinPn, r.targetPn));
    }
    // The fewest items, 0 when no chain exists.
    int shortest() const
    {
        std::set<int> seen;
        std::vector<int> layer;
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (follows(items[i], r.sourceDn, r.sourceType, r.sourceMinPn, r.sourcePn, 1)) {
                layer.push_back(static_cast<int>(i));
                seen.insert(static_cast<int>(i));
            }
        }
        for (int depth = 1; !layer.empty(); ++depth) {
            for (int i : layer) {
                if (reaches(items[static_cast<std::size_t>(i)])) return depth;
            }
            std::vector<int> next;
            for (int i : layer) {
                const nvkPipeWegItem& from = items[static_cast<std::size_t>(i)];
                for (std::size_t j = 0; j < items.size(); ++j) {
                    if (seen.count(static_cast<int>(j))) continue;
                    if (follows(items[j], from.dnOut, from.typeOut, from.minPn, from.maxPn, depth + 1)) {
                        next.push_back(static_cast<int>(j));
                        seen.insert(static_cast<int>(j));
                    }
                }
            }
            layer = next;
        }
        return 0;
    }
};

TEST(ChainSearch, FindsAsFewItemsAsABreadthFirstSearchOnRandomCatalogues)
{
    // Thread types 2 and 3 meet each other and not their own kind; weld (1) and flange face (0)
    // meet their own kind.
    NvkAnschlussBauteilData::addGueltigeVerbindung(2, 3);
    NvkAnschlussBauteilData::addGueltigeVerbindung(3, 2);
    const std::vector<double> dns = {15, 20, 25, 32, 40, 50, 65, 80, 100};
    const std::vector<int> types = {0, 1, 1, 1, 2, 3};
    const std::vector<std::pair<double, double>> ranges = {{1, 6}, {1, 16}, {16, 16}, {6, 6}, {1, 40}};
    int compared = 0, chains = 0, longChains = 0, capped = 0;
    for (unsigned seed = 1; seed <= 400; ++seed) {
        std::mt19937 random(seed);
        auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
        ListBuilder b;
        const int rows = 8 + static_cast<int>(pick(50));
        for (int i = 0; i < rows; ++i) {
            const double dnIn = dns[pick(dns.size())];
            // Mostly neighbouring sizes, as catalogues are.
            std::size_t at = static_cast<std::size_t>(std::find(dns.begin(), dns.end(), dnIn) - dns.begin());
            const int step = static_cast<int>(pick(5)) - 2;
            const std::size_t outAt = std::min(dns.size() - 1, static_cast<std::size_t>(std::max<int>(0, static_cast<int>(at) + step)));
            const double dnOut = dns[outAt];
            const int typeIn = types[pick(types.size())];
            const int typeOut = pick(3) == 0 ? types[pick(types.size())] : typeIn;
            const auto range = ranges[pick(ranges.size())];
            b.add(dnIn, dnOut, typeIn, typeOut, range.first, range.second);
            if (!(dnIn == dnOut && typeIn == typeOut)) b.add(dnOut, dnIn, typeOut, typeIn, range.first, range.second);
        }
        nvkPipeSetItemsList& list = b.done();
        nvkPipeWegRequest r = request(dns[pick(dns.size())], types[pick(types.size())], dns[pick(dns.size())],
                                      types[pick(types.size())]);
        const auto sourceRange = ranges[pick(ranges.size())];
        r.sourceMinPn = sourceRange.first;
        r.sourcePn = sourceRange.second;
        const auto targetRange = ranges[pick(ranges.size())];
        r.targetMinPn = targetRange.first;
        r.targetPn = targetRange.second;
        r.targetPnDependent = r.targetType == 0;

        Oracle oracle{list.items, r, {{2, {3}}, {3, {2}}}};
        const int best = oracle.shortest();
        nvkPipeWegSuche search(list, r);
        const bool found = search.run();
        const int length = found ? static_cast<int>(search.result()->items.size()) : 0;
        if (search.evaluationCapHit()) {
            ++capped;
            if (found) {
                EXPECT_GE(length, best) << "seed " << seed;
            }
            continue;
        }
        ++compared;
        if (best > 0 && best <= 10) {
            ++chains;
            if (best >= 3) ++longChains;
            EXPECT_TRUE(found) << "seed " << seed << ": the oracle needs " << best << " items";
            EXPECT_EQ(length, best) << "seed " << seed;
        } else if (found) {
            // Only an 11-item chain lies beyond the oracle's range and inside the search's.
            EXPECT_EQ(length, best) << "seed " << seed;
        }
    }
    // The catalogues must exercise the search, not only its trivial answers.
    EXPECT_GT(compared, 300);
    EXPECT_GT(chains, 100);
    EXPECT_GT(longChains, 10);
    EXPECT_LT(capped, 40);
    NvkAnschlussBauteilData::resetSpezialVerbindungen();
}

}  // namespace
