// The host's check of kept graphics: after a command, every entity of the drawing is drawn
// once as the views draw it (from what the entity and the viewer kept of earlier draws) and
// once afresh (nothing kept), in the display mode in force and every regeneration kind and view
// direction the views draw, and every difference is named. A picture drawn from kept graphics must be the
// picture drawn afresh, whatever the command changed next to the entity.
//
// The fresh draws are kept per display mode, regeneration kind and view, with what each draw
// read: an entity none of whose read objects changed since its last check would be drawn
// afresh exactly as then, and is not drawn again. A change of the display configuration by a
// command starts every entity over.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class AcDbDatabase;
class AcGiGraphicsCache;

class RegenCheck {
public:
    // The host draws with the standard regeneration only; with everyRegenerationKind the hide and
    // shaded regenerations are compared as well (what a plot or a shaded view draws).
    explicit RegenCheck(bool everyRegenerationKind = false);
    ~RegenCheck();
    RegenCheck(const RegenCheck&) = delete;
    RegenCheck& operator=(const RegenCheck&) = delete;

    // Checks every entity of model space; answers one line per entity and view setting where
    // the two draws differ.
    std::vector<std::wstring> run(AcDbDatabase* database);
    // Forgets what was drawn (the drawing was replaced, a module came or went).
    void clear();

    // What the check knows as differences not to be named, each with its reason: a class name
    // and the start of the difference's text. Empty: every difference is named.
    struct Accepted {
        std::wstring className;
        std::string difference;
        std::wstring reason;
    };
    static const std::vector<Accepted>& accepted();

private:
    struct Setting;
    std::vector<Setting> m_settings;
    std::uint64_t m_configuration = 0;  // the display configuration the kept draws were made in
    bool m_started = false;
};
