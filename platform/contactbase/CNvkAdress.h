// The address store's address object: one open address database (an SQLite file of the sample
// address book's layout) and one current record that the getters read and the setters change.
//
// OpenDb takes a path only when it names a regular file (symbolic links are followed); the file
// is handed to SQLite as a file name (never inside SQL, never as a URI) and must carry the
// address store's format mark. The search dialog is headless: each call takes the next answer
// queued with queueSearchAnswer, else the next entry of NORVAK_CONTACTBASE_SEARCH ('|'-separated,
// read once); an answer is a search text matched within the first or second name (ASCII case
// ignored), and the first match in name order becomes the current record. No answer, an empty
// answer or no match is a cancelled dialog (0).
#pragma once

#include "CString.h"

#include <memory>
#include <string>

class CNvkAdress {
public:
    CNvkAdress();
    ~CNvkAdress();
    CNvkAdress(const CNvkAdress&) = delete;
    CNvkAdress& operator=(const CNvkAdress&) = delete;

    // 1 when the database is open, 0 otherwise (the previous one stays open then). An empty
    // path opens the default book named by NORVAK_CONTACTBASE_DB.
    int OpenDb(CString path);
    // Appends an empty record and makes it current: its number (1 or more), or 0.
    int NewRecord();
    // 1 when a record was chosen (it becomes current), 0 when the dialog was cancelled.
    int ShowSearchDialog(CString searchText);

    CString GetName1();
    CString GetName2();
    CString GetMemo();
    CString GetTelefax();
    CString GetLand();
    CString GetOrt();
    CString GetPlz();
    CString GetZusatz();
    CString GetStrasse();
    CString GetTelefon();
    CString GetEMail();
    CString GetMobil();

    // Without a current record the setters change nothing.
    void PutGruppe1(CString text);
    void PutAnschrift(CString text);
    void PutBriefAnrede(CString text);
    void PutName1(CString text);
    void PutName2(CString text);
    void PutZusatz(CString text);
    void PutPlz(CString text);
    void PutOrt(CString text);
    void PutLand(CString text);
    void PutStrasse(CString text);
    void PutTelefon(CString text);
    void PutTelefax(CString text);
    void PutMobil(CString text);
    void PutEMail(CString text);
    void PutMemo(CString text);

    static void queueSearchAnswer(const CString& answer);
    static void clearSearchAnswers();

    // Builds an address book file from SQL text (the sample book in the data folder); false with
    // a message when the text fails. An existing file is replaced only when the build succeeds.
    static bool createAddressBook(const std::string& sqlPath, const std::string& databasePath, std::string& error);

private:
    enum class Field;
    static const char* columnOf(Field field);
    CString get(Field field);
    void put(Field field, const CString& text);

    struct Database;
    std::unique_ptr<Database> m_database;
    long long m_currentRecord = 0;
};
