// The host's clipboard: a side drawing holding copies of entities and the base point they
// were copied with. It lives for the session, so a copy survives NEW and OPEN and can be
// pasted into the next drawing.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "AcDbObjectId.h"
#include "AcGePoint3d.h"

class AcDbDatabase;

class HostClipboard {
public:
    static HostClipboard& instance();

    // Replaces the contents with deep clones of the entities (ids among them are
    // translated, so copies of connected parts stay connected to each other; links to
    // objects left behind are dropped). Layers and line types are carried over by name;
    // each group whose members were all copied comes along as an anonymous group, and
    // every paste makes its own anonymous copies of those groups.
    // Answers how many entities were copied; with none the clipboard keeps its earlier
    // contents.
    std::size_t copy(AcDbDatabase* source, const std::vector<AcDbObjectId>& ids, const AcGePoint3d& basePoint);
    // Clones the contents into the target's model space, moved so that the base point
    // lands on the insertion point; answers the new entities in copy order. The
    // clipboard keeps its contents for the next paste.
    std::vector<AcDbObjectId> paste(AcDbDatabase* target, const AcGePoint3d& insertionPoint);

    bool isEmpty() const { return m_entities.empty(); }
    const AcGePoint3d& basePoint() const { return m_basePoint; }
    AcDbDatabase* database() const { return m_database.get(); }
    // The copies in the side drawing, in copy order.
    const std::vector<AcDbObjectId>& entities() const { return m_entities; }
    void clear();

private:
    std::unique_ptr<AcDbDatabase> m_database;
    std::vector<AcDbObjectId> m_entities;
    AcGePoint3d m_basePoint;
};

// The lower-left corner of the entities' extents: the base point of a copy made without
// one. The origin when none of them has extents.
AcGePoint3d clipboardDefaultBasePoint(const std::vector<AcDbObjectId>& ids);

class CadHost;
// The host commands COPYCLIP, COPYBASE, PASTECLIP and GROUP (ClipboardCommands.cpp).
void registerClipboardCommands(CadHost& host);
