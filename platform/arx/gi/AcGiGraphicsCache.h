// The viewer's graphics cache: per entity the record of what its draw produced, replayed on
// the next regeneration while nothing the draw depended on has changed, as a host's graphics
// system keeps an entity's graphics until the entity or what it read changes.
//
// What a draw depends on is recorded, not assumed:
// - the view values it asked for (regeneration type, plot flag, viewport camera, view
//   direction, clipping, perspective, facet deviation): a replay needs the same answers;
// - every object it opened or asked about by id (isValid, isErased), failed opens of erased
//   objects included, and the entity itself: a replay needs each unchanged and not erased;
// - the layers, linetypes and materials its primitives carry;
// - the display configuration (acgiNoteDisplayConfigurationChanged moves it for all).
// Entities without an id, and draws started inside another draw, are never cached.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "AcDbObjectId.h"
#include "Acad.h"
#include "DrawRecord.h"

class AcDbObject;
class AcGiDrawRecorder;
struct AcDbObjectSlot;

// View values a draw may ask for.
enum AcGiViewValue : unsigned {
    kAcGiAskedRegenType = 1u << 0,
    kAcGiAskedPlotGeneration = 1u << 1,
    kAcGiAskedCamera = 1u << 2,  // location, target, up vector, model-to-eye transforms
    kAcGiAskedViewDirection = 1u << 3,
    kAcGiAskedClipping = 1u << 4,
    kAcGiAskedPerspective = 1u << 5,
    kAcGiAskedDeviation = 1u << 6,
};

// The settings of a recorder that a draw's answers come from.
struct AcGiViewSettings {
    AcGiRegenType regenType = kAcGiStandardDisplay;
    bool plotGeneration = false;
    ViewportState viewport;
    std::array<double, 5> deviations{};

    // True when every value in `asked` answers the same in both.
    bool answersAlike(const AcGiViewSettings& other, unsigned asked) const;
    // True when every value is the same in both (so any draw is answered alike).
    bool sameAs(const AcGiViewSettings& other) const;
};

// What one entity's regeneration produced and what it depended on.
struct EntityGraphics {
    // The entity's primitives alone (indices count from its first one), with the regeneration
    // type and viewport of the draw that made it.
    DrawRecord record;
    bool drawResult = false;
    unsigned askedViewValues = 0;
    AcGiViewSettings view;
    struct ObjectStamp {
        AcDbObjectSlot* slot = nullptr;
        std::uint64_t stamp = 0;
    };
    std::vector<ObjectStamp> objects;
    std::uint64_t displayConfiguration = 0;
};

class AcGiGraphicsCache {
public:
    struct Statistics {
        std::size_t draws = 0;    // entities drawn (not cached, or their record no longer valid)
        std::size_t replays = 0;  // entities answered from the cache
    };

    // When an entity's graphics are kept. FromFirstDraw: as soon as it is drawn, so the second
    // regeneration replays it. FromSecondDraw: its first draw leaves only a mark, its second
    // is kept; a picture made once (an output command) then keeps a mark per entity instead
    // of its graphics, while a session that regenerates replays from its third regeneration.
    enum class KeepPolicy { FromFirstDraw, FromSecondDraw };

    AcGiGraphicsCache();
    ~AcGiGraphicsCache();
    AcGiGraphicsCache(const AcGiGraphicsCache&) = delete;
    AcGiGraphicsCache& operator=(const AcGiGraphicsCache&) = delete;

    // The graphics of one entity for the recorder's current settings: the kept record while it
    // is valid, else the entity is opened for read, drawn apart from the recorder's own record
    // and kept (see KeepPolicy). Null with the open's status when the entity cannot be opened
    // (erased ...).
    std::shared_ptr<const EntityGraphics> regenerate(AcGiDrawRecorder& recorder, AcDbObjectId entityId,
                                                     Acad::ErrorStatus* status = nullptr);
    // True when the kept record of the entity would be replayed for these settings.
    bool isValid(AcDbObjectId entityId, const AcGiDrawRecorder& recorder) const;

    void clear();
    // Entities whose graphics are kept (marks of the FromSecondDraw policy not counted).
    std::size_t size() const { return m_kept; }
    void setKeepPolicy(KeepPolicy policy) { m_policy = policy; }
    KeepPolicy keepPolicy() const { return m_policy; }
    // The cache keeps graphics up to a budget of bytes; an entity drawn beyond it is handed out
    // but not kept. Unless a budget is set, it follows the entity's drawing: kBytesPerObject for
    // each of the drawing's objects, at least kDefaultMemoryBudget, so that a building-sized
    // drawing is replayed whole while its graphics stay in proportion to the drawing (a part's
    // graphics take some 5 to 10 kB). Lowering the budget drops nothing already kept.
    static constexpr std::size_t kDefaultMemoryBudget = std::size_t(64) << 20;
    static constexpr std::size_t kBytesPerObject = std::size_t(16) << 10;
    void setMemoryBudget(std::size_t bytes)
    {
        m_budget = bytes;
        m_budgetSet = true;
    }
    std::size_t memoryUsed() const { return m_bytes; }
    // Off: a change of the display configuration leaves the kept graphics valid. For a cache
    // that holds the graphics of one configuration only, its owner clearing it when that
    // configuration changes (the host's check of kept graphics keeps one per display mode).
    void setFollowsDisplayConfiguration(bool follows) { m_followsConfiguration = follows; }
    const Statistics& statistics() const { return m_statistics; }
    void resetStatistics() { m_statistics = Statistics(); }

    class Pool;

private:
    // A kept record with what its last check found: the change stamp at which every object it
    // depends on was seen unchanged, and the view (m_view's number) whose values it was found
    // to answer alike. While no object has changed since, the display configuration is the
    // same and the view has not moved, a replay need not look at the record at all.
    struct Entry {
        AcDbObjectSlot* slot = nullptr;
        std::shared_ptr<const EntityGraphics> graphics;  // null: a mark (drawn once, not kept)
        std::uint64_t unchangedAt = 0;
        std::uint64_t alikeInView = 0;
        std::uint64_t displayConfiguration = 0;
    };

    bool valid(const EntityGraphics& graphics, const AcGiViewSettings& settings) const;
    std::uint64_t configuration() const;  // the display configuration the graphics are kept for
    bool valid(Entry& entry, const AcGiDrawRecorder& recorder);
    // Numbers the recorder's view settings: the same number while they stay the same.
    std::uint64_t viewNumber(const AcGiDrawRecorder& recorder);

    // The entries lie side by side in the order they were first drawn, which is the order the
    // next regeneration asks for them in, so that a replay pass reads them front to back
    // instead of at random places of a large table. The index (open addressing, linear
    // probing, at most half full) holds entry numbers + 1 (0: free), four bytes a place.
    std::size_t home(const AcDbObjectSlot* slot) const;
    std::size_t findPlace(const AcDbObjectSlot* slot) const;  // npos when absent
    Entry* find(const AcDbObjectSlot* slot);
    const Entry* find(const AcDbObjectSlot* slot) const;
    Entry& insert(AcDbObjectSlot* slot);
    void forget(Entry& entry);
    void release(Entry& entry);  // drops the entry's graphics (if any) from the kept bytes

    std::vector<Entry> m_entries;
    std::vector<std::uint32_t> m_index;  // size a power of two, or empty
    std::size_t m_next = 0;              // the entry after the one last asked for
    std::size_t m_kept = 0;
    KeepPolicy m_policy = KeepPolicy::FromFirstDraw;
    Statistics m_statistics;
    std::size_t budgetFor(AcDbObjectId entityId) const;

    std::size_t m_budget = kDefaultMemoryBudget;
    bool m_budgetSet = false;
    std::size_t m_bytes = 0;  // what the kept graphics take
    bool m_followsConfiguration = true;
    AcGiViewSettings m_view;  // the settings of the last regeneration, numbered m_viewNumber
    std::uint64_t m_viewNumber = 0;
    // Where kept graphics are put (in the order they are drawn); see AcGiGraphicsCache.cpp.
    std::shared_ptr<Pool> m_pool;
};
