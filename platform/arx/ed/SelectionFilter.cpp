/*
 * Turns a resbuf chain into a tree of tests and asks that tree whether an entity passes. parse
 * walks the chain once with a cursor, nesting a node for each group operator, and keeps the tree
 * only when the whole chain is well formed. accepts wraps the entity in a cache of facts and
 * evaluates the tree from its root, which joins the top-level tests as an AND. A filter without a
 * tree accepts everything, so a caller has to check the answer of parse first.
 */
#include "SelectionFilter.h"

#include <optional>

#include "AcDbBlockReference.h"
#include "AcDbBlockTableRecord.h"
#include "AcDbDatabase.h"
#include "AcDbEntity.h"
#include "AcDbProxyObject.h"
#include "AcRxClass.h"
#include "acutWcMatch.h"
#include "resbuf.h"

namespace {

enum class Relation { kEqual, kNotEqual, kLess, kLessEqual, kGreater, kGreaterEqual, kAny, kBitsAny, kBitsAll };

// Compares the whole text, so "<" and "<=" cannot be confused and the table order does not matter.
// relation is left alone when nothing matches.
bool relationFromText(const std::wstring& text, Relation& relation)
{
    static const std::pair<const wchar_t*, Relation> table[] = {
        {L"=", Relation::kEqual},        {L"!=", Relation::kNotEqual},    {L"/=", Relation::kNotEqual},
        {L"<>", Relation::kNotEqual},    {L"<", Relation::kLess},         {L"<=", Relation::kLessEqual},
        {L">", Relation::kGreater},      {L">=", Relation::kGreaterEqual}, {L"*", Relation::kAny},
        {L"&", Relation::kBitsAny},      {L"&=", Relation::kBitsAll},
    };
    for (const auto& [name, value] : table) {
        if (text == name) {
            relation = value;
            return true;
        }
    }
    return false;
}

bool compare(int value, Relation relation, int wanted)
{
    switch (relation) {
    case Relation::kEqual: return value == wanted;
    case Relation::kNotEqual: return value != wanted;
    case Relation::kLess: return value < wanted;
    case Relation::kLessEqual: return value <= wanted;
    case Relation::kGreater: return value > wanted;
    case Relation::kGreaterEqual: return value >= wanted;
    case Relation::kAny: return true;
    // For value 5 and wanted 6 the shared bits are 4: kBitsAny passes, kBitsAll fails because 4 is
    // not 6.
    case Relation::kBitsAny: return (value & wanted) != 0;
    case Relation::kBitsAll: return (value & wanted) == wanted;
    }
    return false;
}

std::wstring upper(const std::wstring& text)
{
    std::wstring result = text;
    for (wchar_t& c : result) c = arxFoldCase(c);
    return result;
}

// Takes over a string that has to be freed and gives back a copy; null becomes empty text.
std::wstring takeText(wchar_t* text)
{
    std::wstring result = text ? text : L"";
    delete[] text;
    return result;
}

// An id that cannot be opened gives an empty name, which the block name test then rejects.
std::wstring recordName(AcDbObjectId id)
{
    AcDbSymbolTableRecord* record = nullptr;
    if (acdbOpenObject(record, id, AcDb::kForRead) != Acad::eOk) return {};
    std::wstring name = record->name();
    record->close();
    return name;
}

// What the tests read of one entity, each looked up once and only when asked.
class EntityFacts {
public:
    // Keeps a bare pointer, so the entity must stay open as long as facts are asked.
    explicit EntityFacts(const AcDbEntity* entity) : m_entity(entity) {}

    const std::vector<std::wstring>& typeNames()
    {
        // An unset optional means not looked up yet; an empty list is a valid, remembered answer.
        if (!m_typeNames) {
            m_typeNames.emplace();
            auto add = [&](const wchar_t* name) {
                if (name && *name) m_typeNames->push_back(name);
            };
            // A proxy stands in for an object whose class is not loaded, so its original names are
            // tested; its own class would only say that it is a proxy.
            if (const auto* proxy = AcDbProxyEntity::cast(m_entity)) {
                add(proxy->originalDxfName());
                add(proxy->originalClassName());
            } else if (const AcRxClass* cls = m_entity->isA()) {
                add(cls->dxfName());
                add(cls->name());
            }
        }
        return *m_typeNames;
    }
    const std::wstring& layer()
    {
        if (!m_layer) m_layer = takeText(m_entity->layer());
        return *m_layer;
    }
    const std::wstring& linetype()
    {
        if (!m_linetype) m_linetype = takeText(m_entity->linetype());
        return *m_linetype;
    }
    // Empty for everything but block references.
    const std::wstring& blockName()
    {
        if (!m_blockName) {
            const auto* reference = AcDbBlockReference::cast(m_entity);
            m_blockName = reference ? recordName(reference->blockTableRecord()) : std::wstring();
        }
        return *m_blockName;
    }
    const std::vector<std::wstring>& applications()
    {
        if (!m_applications) m_applications = m_entity->xDataApplications();
        return *m_applications;
    }
    int colorIndex() { return m_entity->colorIndex(); }
    int space()
    {
        AcDbDatabase* db = m_entity->database();
        // 0 is model space, 1 any other owner, block definitions included; an entity without a
        // database counts as 0.
        return db && m_entity->ownerId() != db->modelSpaceId() ? 1 : 0;
    }

private:
    const AcDbEntity* m_entity;
    std::optional<std::vector<std::wstring>> m_typeNames;
    std::optional<std::wstring> m_layer;
    std::optional<std::wstring> m_linetype;
    std::optional<std::wstring> m_blockName;
    std::optional<std::vector<std::wstring>> m_applications;
};

// These two lists decide which member of resval readTest reads. A new group must be added here and
// as a case in Node::test, whose default rejects the entity.
bool isStringGroup(int code) { return code == 0 || code == 2 || code == 6 || code == 8 || code == 1001; }
bool isNumberGroup(int code) { return code == 62 || code == 67; }

}  // namespace

// One node of the filter tree. Groups use children; a kTest leaf uses group with either pattern,
// or number and relation. The parser checks the child counts, so evaluate can index the children
// of kXor and kNot directly.
struct SelectionFilter::Node {
    enum Kind { kAnd, kOr, kXor, kNot, kTest } kind = kAnd;
    std::vector<std::unique_ptr<Node>> children;
    int group = 0;
    std::wstring pattern;
    int number = 0;
    Relation relation = Relation::kEqual;

    bool evaluate(EntityFacts& facts) const
    {
        switch (kind) {
        // Stops at the first child that fails, so facts needed only by later tests are not looked
        // up.
        case kAnd:
            for (const auto& child : children) {
                if (!child->evaluate(facts)) return false;
            }
            return true;
        case kOr:
            for (const auto& child : children) {
                if (child->evaluate(facts)) return true;
            }
            return false;
        case kXor: return children[0]->evaluate(facts) != children[1]->evaluate(facts);
        case kNot: return !children[0]->evaluate(facts);
        case kTest: return test(facts);
        }
        return false;
    }

    bool test(EntityFacts& facts) const
    {
        switch (group) {
        case 0: return arxWcMatchAnyName(facts.typeNames(), pattern);
        // The empty check keeps a pattern such as "*" from accepting entities that are not block
        // references.
        case 2: return !facts.blockName().empty() && arxWcMatch(facts.blockName(), pattern);
        case 6: return arxWcMatch(facts.linetype(), pattern);
        case 8: return arxWcMatch(facts.layer(), pattern);
        case 1001:
            for (const std::wstring& app : facts.applications()) {
                if (arxWcMatch(app, pattern)) return true;
            }
            return false;
        case 62: return compare(facts.colorIndex(), relation, number);
        case 67: return compare(facts.space(), relation, number);
        default: return false;
        }
    }
};

namespace {

using Node = SelectionFilter::Node;

// item is one cursor shared by the nested readList calls: an inner call leaves it after its
// closing operator, where the outer one goes on.
struct Parser {
    const resbuf* item;
    std::wstring error;

    static const wchar_t* operatorText(const resbuf* rb)
    {
        return rb->restype == -4 && rb->resval.rstring ? rb->resval.rstring : nullptr;
    }

    // Reads items into parent until the closing operator (or the chain's end when closing
    // is empty).
    bool readList(Node& parent, const std::wstring& closing)
    {
        while (item) {
            const resbuf* rb = item;
            if (rb->restype == -4) {
                const wchar_t* raw = operatorText(rb);
                if (!raw) return fail(L"filter operator without text");
                std::wstring op = upper(raw);
                // At top level closing is empty, so a stray "AND>" is not taken as an end and
                // falls through to the unknown operator error.
                if (!closing.empty() && op == closing) {
                    item = item->rbnext;
                    return true;
                }
                if (op == L"<AND" || op == L"<OR" || op == L"<XOR" || op == L"<NOT") {
                    item = item->rbnext;
                    auto group = std::make_unique<Node>();
                    group->kind = op == L"<AND" ? Node::kAnd : op == L"<OR" ? Node::kOr
                                : op == L"<XOR" ? Node::kXor : Node::kNot;
                    // "<OR" gives "OR", so the nested call reads until "OR>".
                    std::wstring name = op.substr(1);
                    if (!readList(*group, name + L">")) return false;
                    std::size_t n = group->children.size();
                    if (group->kind == Node::kNot && n != 1) return fail(L"\"<NOT\" needs exactly one test");
                    if (group->kind == Node::kXor && n != 2) return fail(L"\"<XOR\" needs exactly two tests");
                    if ((group->kind == Node::kAnd || group->kind == Node::kOr) && n == 0) {
                        return fail(L"empty \"" + std::wstring(raw) + L"\" group");
                    }
                    parent.children.push_back(std::move(group));
                    continue;
                }
                Relation relation;
                if (relationFromText(op, relation)) {
                    item = item->rbnext;
                    // A relation applies to the one test after it: ">" followed by 62 with 3 means
                    // a colour index above 3. Text groups are refused here, as they match by
                    // pattern.
                    if (!item || !isNumberGroup(item->restype)) {
                        return fail(L"operator \"" + op + L"\" needs a following numeric test");
                    }
                    if (!readTest(parent, relation)) return false;
                    continue;
                }
                return fail(L"unknown filter operator \"" + std::wstring(raw) + L"\"");
            }
            if (!readTest(parent, Relation::kEqual)) return false;
        }
        // Running out of items is right only at top level; inside a group the closing operator is
        // still owed.
        if (!closing.empty()) return fail(L"\"" + closing + L"\" missing");
        return true;
    }

    bool readTest(Node& parent, Relation relation)
    {
        const resbuf* rb = item;
        auto test = std::make_unique<Node>();
        test->kind = Node::kTest;
        test->group = rb->restype;
        test->relation = relation;
        if (isStringGroup(rb->restype)) {
            if (!rb->resval.rstring) return fail(L"filter group " + std::to_wstring(rb->restype) + L" without text");
            test->pattern = rb->resval.rstring;
        } else if (isNumberGroup(rb->restype)) {
            test->number = rb->resval.rint;
        } else {
            return fail(L"filter group " + std::to_wstring(rb->restype) + L" is not supported");
        }
        parent.children.push_back(std::move(test));
        item = item->rbnext;
        return true;
    }

    bool fail(const std::wstring& text)
    {
        error = text;
        return false;
    }
};

}  // namespace

SelectionFilter::SelectionFilter() = default;
// Defaulted here because Node is complete only in this file, and a unique_ptr cannot destroy an
// incomplete type.
SelectionFilter::~SelectionFilter() = default;

bool SelectionFilter::parse(const resbuf* chain, std::wstring& error)
{
    // Dropped first, so a failed parse leaves the filter empty instead of keeping the old tests.
    m_root.reset();
    auto root = std::make_unique<Node>();
    Parser parser{chain, {}};
    if (!parser.readList(*root, L"")) {
        error = parser.error;
        return false;
    }
    // A null chain adds no children, so it parses well and m_root stays null.
    if (!root->children.empty()) m_root = std::move(root);
    return true;
}

bool SelectionFilter::isEmpty() const { return !m_root; }

bool SelectionFilter::accepts(const AcDbEntity* entity) const
{
    if (!m_root) return true;
    if (!entity) return false;
    EntityFacts facts(entity);
    return m_root->evaluate(facts);
}

bool SelectionFilter::accepts(AcDbObjectId id) const
{
    // Checked before opening, so an empty filter accepts even an id that cannot be opened; with
    // tests such an id is refused.
    if (!m_root) return true;
    AcDbEntity* entity = nullptr;
    if (acdbOpenObject(entity, id, AcDb::kForRead) != Acad::eOk) return false;
    bool result = accepts(entity);
    entity->close();
    return result;
}
