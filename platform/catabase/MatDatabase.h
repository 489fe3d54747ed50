// One loaded material database: an in-memory SQLite database built from the SQL text of
// the installation, with the table handles handed out for it. Private to Catabase.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;
class MatDatabase;

struct CMatTable {
    MatDatabase* db = nullptr;
    long long id = 0;  // row of mat_table
};

class MatDatabase {
public:
    ~MatDatabase();
    MatDatabase(const MatDatabase&) = delete;
    MatDatabase& operator=(const MatDatabase&) = delete;

    // Builds the database from the schema file and the folder's SQL files; null on any error.
    static std::unique_ptr<MatDatabase> build(const std::wstring& key, const std::wstring& caption,
                                              const std::wstring& schemaFile, const std::wstring& folder);

    const std::wstring& key() const { return m_key; }
    const std::wstring& caption() const { return m_caption; }
    const std::wstring& folder() const { return m_folder; }

    CMatTable* table(long long id);  // the handle of an existing table row, or null
    CMatTable* findChild(CMatTable* parent, const std::wstring& name);
    CMatTable* firstChild(CMatTable* parent);
    CMatTable* nextSibling(CMatTable* current);
    CMatTable* parent(CMatTable* table);
    std::wstring tableName(CMatTable* table);

    std::optional<unsigned long> firstRow(CMatTable* table);
    std::optional<unsigned long> nextRow(CMatTable* table, unsigned long rowId);

    // The raw value of a cell as text, and whether it is numeric (integer or real).
    struct Cell {
        std::wstring text;
        bool isInteger = false;
        bool isReal = false;
        long long integer = 0;
        double real = 0.0;
    };
    std::optional<Cell> cell(CMatTable* table, unsigned long rowId, int sub, int column);
    std::optional<unsigned long> ref(CMatTable* table, unsigned long rowId, int index, int column);

    std::wstring manufacturer(CMatTable* table);

    // The members of a set article (id, quantity per set) when the set-group table or one
    // of its descendants has a row for it; nullopt when the article is no set there.
    struct SetMember {
        unsigned long id = 0;
        double quantity = 1.0;
    };
    std::optional<std::vector<SetMember>> setMembers(CMatTable* setGroups, unsigned long setId);

    bool isArticle(unsigned long id);
    std::wstring keyOfId(unsigned long id);
    unsigned long idOfKey(const std::wstring& key);
    enum class ArticleText { Short, Long, Unit };
    std::optional<std::wstring> articleText(unsigned long id, ArticleText which);

private:
    MatDatabase() = default;
    CMatTable* handle(long long id);

    sqlite3* m_db = nullptr;
    std::wstring m_key;
    std::wstring m_caption;
    std::wstring m_folder;
    std::map<long long, std::unique_ptr<CMatTable>> m_tables;
};
