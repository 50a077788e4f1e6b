// The local message database: table "dbMsgRecord", one row per message of the component.
// Every database failure is written to standard output. Inserts and Exec's statements are queued
// for the store's writer thread, so that the tip never waits for a commit; whatever reads or
// deletes first waits until the queue has run, and gives its own failure as its result.
#pragma once

#include "CppSQLite3DB.h"
#include "NewsBox.h"
#include "NewsWriter.h"

#include <string>

class CNewsStore
{
public:
    explicit CNewsStore(const char* dbPath);
    CNewsStore(const CNewsStore&) = delete;
    CNewsStore& operator=(const CNewsStore&) = delete;
    virtual ~CNewsStore();

    // Queues the row (false only without an item); a row refused when it is written is reported
    // on standard output then.
    bool Insert(const CNewsItem* pItem);
    // Replaces the record box's items with the rows of the query; empty text: all rows of the user.
    int Load(const std::string& sql);
    // Appends the user's unread rows to the target box.
    bool LoadUnread(CNewsBox* pBox);
    // Runs a delete statement (empty: the user's read rows), then empties the record box.
    int Delete(const std::string& sql);
    // Queues one statement behind the rows; 1 once queued, its failure reported when it runs.
    int Exec(const std::string& sql);
    // Returns once every queued write has run.
    void Flush();

    // Statements the tip and the history dialog hand to the store, their texts quoted.
    static std::string MarkReadStatement(const std::string& id);
    static std::string SelectClassStatement(const std::string& user, const std::string& path);
    static std::string DeleteClassStatement(const std::string& user, const std::string& path);

    std::string user;
    // Shared with the writer thread. SQLite (serialized) would hold a caller for the whole of a
    // write in progress, so this thread uses it only after Flush, when no write is running.
    CppSQLite3DB m_db;
    CNewsBox m_recordBox;

private:
    void Write(const std::string& sql);

    CNewsWriter m_writer;
};
