// CProNodeBase and CProAttBase: attribute trees (a node has a name, ordered attributes of
// name and text value, and ordered child nodes) and their text files (label definitions,
// style trees).
//
// Text form, lines ending with CR LF:
//   [Name]            opens a node
//   attr:value        an attribute of the open node (the first ':' ends the name)
//   [ENDE_Name]       closes it
// Escapes, so that every text survives: in names and values "\\" is a backslash, "\r" and
// "\n" are CR and LF; a name writes ':' as "\:" and a leading '[' as "\[". A backslash that
// starts none of these stays as it is, so hand-written paths ("C:\Daten\x") read as written.
// The reader takes UTF-8, or Windows-1252 when the bytes are not UTF-8, and writes UTF-8.
// A file that cannot be read (missing, a close naming another node, a node left open, text
// outside the root) gives no tree; the message names file and line and goes to the log.
#pragma once

#include <string>
#include <vector>

class CProAttBase {
public:
    CProAttBase(const std::wstring& name, const std::wstring& value) : m_name(name), m_value(value) {}
    const std::wstring& GetName() const { return m_name; }
    const std::wstring& GetValue() const { return m_value; }
    void SetName(const std::wstring& name) { m_name = name; }
    void SetValue(const std::wstring& value) { m_value = value; }

private:
    std::wstring m_name;
    std::wstring m_value;
};

class CProNodeBase {
public:
    explicit CProNodeBase(const std::wstring& name = std::wstring());
    ~CProNodeBase();
    CProNodeBase(const CProNodeBase&) = delete;
    CProNodeBase& operator=(const CProNodeBase&) = delete;

    const std::wstring& GetName() const { return m_name; }
    void SetName(const std::wstring& name) { m_name = name; }

    // Takes ownership; fails (null) for a null node, the node itself or a node that already
    // has a parent.
    CProNodeBase* AddChild(CProNodeBase* child);
    CProNodeBase* AddChild(const std::wstring& name);
    // Removes and deletes the child; false when it is not a child of this node.
    bool DeleteChild(CProNodeBase* child);
    // The next child of that name after cursor; a null cursor starts at the first child.
    CProNodeBase* findChild(const std::wstring& name, const CProNodeBase* cursor = nullptr) const;
    int GetChildCount() const { return static_cast<int>(m_children.size()); }
    CProNodeBase* GetChildAt(int index) const;
    CProNodeBase* GetParent() const { return m_parent; }

    CProAttBase* AddAttr(const std::wstring& name, const std::wstring& value);
    CProAttBase* findAttr(const std::wstring& name) const;
    int GetAttrCount() const { return static_cast<int>(m_attributes.size()); }
    CProAttBase* GetAttrAt(int index) const;

    // A new tree, or null when the file cannot be read.
    static CProNodeBase* ReadFromFile(const std::wstring& path, bool flag = false, std::wstring* errorText = nullptr);
    static CProNodeBase* ReadFromText(const std::wstring& text, const std::wstring& source, std::wstring* errorText);
    // Written to a temporary file and renamed over the old one; the flags choose nothing.
    bool WriteToFile(const std::wstring& path, bool flag1 = false, bool flag2 = false) const;
    std::wstring WriteToText() const;

private:
    std::wstring m_name;
    CProNodeBase* m_parent = nullptr;
    std::vector<CProNodeBase*> m_children;
    std::vector<CProAttBase*> m_attributes;
};
