/*
 * Tests of the CppSQLite3 wrapper over SQLite: how result codes are named, how exception messages
 * are built and copied, and how the text buffer doubles quotes. They also drive a query cursor
 * through its column reads and index checks, and through an assignment that moves the statement to
 * another cursor. The last test closes the connection while a query is still open and checks,
 * against SQLite's memory counter, that everything is released once the query ends.
 */
#include <gtest/gtest.h>

#include "CppSQLite3DB.h"
#include "CppSQLite3Exception.h"
#include "MessagesTestUtil.h"
#include "SqlTextBuffer.h"

#include <sqlite3.h>

#include <functional>
#include <string>

namespace {

TEST(CppSQLite3Test, CodeNames)
{
    // Codes without a name, such as 26, 99, -1 and the extended code 261, all fall back to
    // UNKNOWN_ERROR.
    const struct { int code; const char* name; } cases[] = {
        {0, "SQLITE_OK"}, {1, "SQLITE_ERROR"}, {5, "SQLITE_BUSY"}, {14, "SQLITE_CANTOPEN"}, {19, "SQLITE_CONSTRAINT"},
        {23, "SQLITE_AUTH"}, {24, "SQLITE_FORMAT"}, {25, "SQLITE_RANGE"}, {26, "UNKNOWN_ERROR"}, {99, "UNKNOWN_ERROR"},
        {100, "SQLITE_ROW"}, {101, "SQLITE_DONE"}, {1000, "CPPSQLITE_ERROR"}, {-1, "UNKNOWN_ERROR"},
        {261, "UNKNOWN_ERROR"} /* an extended code */,
    };
    for (const auto& c : cases) EXPECT_STREQ(SqliteCodeName(c.code), c.name) << c.code;
}

TEST(CppSQLite3Test, ExceptionCopiesOwnTheirMessage)
{
    CppSQLite3Exception* original = new CppSQLite3Exception(5, "database is locked");
    CppSQLite3Exception copy(*original);
    // A null message still gives the "NAME[code]: " prefix, followed by empty text.
    CppSQLite3Exception assigned(1, nullptr);
    EXPECT_STREQ(assigned.ErrorMessage(), "SQLITE_ERROR[1]: ");
    assigned = *original;
    // Deleting the original before the checks shows that the copy and the assigned exception each
    // hold their own message text.
    delete original;
    EXPECT_EQ(copy.ErrorCode(), 5);
    EXPECT_STREQ(copy.ErrorMessage(), "SQLITE_BUSY[5]: database is locked");
    EXPECT_STREQ(assigned.ErrorMessage(), "SQLITE_BUSY[5]: database is locked");
}

TEST(CppSQLite3Test, TextBufferDoublesQuotes)
{
    CSqlTextBuffer sql;
    sql.Format("select * from t where a='%q' and b=%d", "it's ''x''", 7);
    // Each quote in the argument is doubled, so "it's ''x''" becomes "it''s ''''x''''".
    EXPECT_STREQ(sql, "select * from t where a='it''s ''''x''''' and b=7");
    sql.Format("%q", "运单'号");
    EXPECT_STREQ(sql, "运单''号");
    sql.Release();
    EXPECT_STREQ(sql, "");
}

// Runs f and returns the message of any CppSQLite3Exception it throws, or "(no exception)" when it
// returns normally; other exception types pass through.
std::string MessageOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const CppSQLite3Exception& e) {
        return e.ErrorMessage();
    }
    return "(no exception)";
}

TEST(CppSQLite3Test, QueryCursorAndItsChecks)
{
    CTempFolder tmp;
    CppSQLite3DB db;
    EXPECT_EQ(MessageOf([&] { db.RunStatement("select 1"); }), "CPPSQLITE_ERROR[1000]: Database not open");
    EXPECT_EQ(MessageOf([&] { db.RunQuery("select 1"); }), "CPPSQLITE_ERROR[1000]: Database not open");
    db.Open((tmp.Path() + "/q.db").c_str());
    ASSERT_TRUE(db.IsOpen());
    // The whole script runs in one call, and the expected 2 matches the two rows that the final
    // update changes.
    EXPECT_EQ(db.RunStatement("create table t(a, b); insert into t values (1, 'x'), (2, NULL); update t set a=a+10"), 2);

    CppSQLite3Query q = db.RunQuery("select a, b from t order by a");
    ASSERT_FALSE(q.AtEnd());
    EXPECT_EQ(q.ColumnCount(), 2);
    // The first row is 1 + 10 after the update.
    EXPECT_EQ(q.ColumnInt(0), 11);
    EXPECT_STREQ(q.ColumnText(1), "x");
    EXPECT_EQ(MessageOf([&] { q.ColumnText(2); }), "CPPSQLITE_ERROR[1000]: Invalid field index requested");
    EXPECT_EQ(MessageOf([&] { q.ColumnInt(-1); }), "CPPSQLITE_ERROR[1000]: Invalid field index requested");
    q.Step();
    // The second row has b NULL, so its text comes back as nullptr.
    EXPECT_EQ(q.ColumnText(1), nullptr);
    EXPECT_EQ(q.ColumnInt(1, 42), 42);  // NULL gives the default

    // Assignment takes the statement over.
    CppSQLite3Query other;
    other = q;
    // The source cursor no longer holds a statement, so every call on it throws.
    EXPECT_EQ(MessageOf([&] { q.AtEnd(); }), "CPPSQLITE_ERROR[1000]: Null Virtual Machine pointer");
    EXPECT_EQ(other.ColumnInt(0), 12);
    other.Step();
    EXPECT_TRUE(other.AtEnd());
    other.Finish();
    // After Finish, the cursor behaves like the one that was assigned away.
    EXPECT_EQ(MessageOf([&] { other.Step(); }), "CPPSQLITE_ERROR[1000]: Null Virtual Machine pointer");

    CppSQLite3Query empty = db.RunQuery("select a from t where a > 100");
    EXPECT_TRUE(empty.AtEnd());
    // A statement that fails at its first step.
    EXPECT_EQ(MessageOf([&] { db.RunQuery("insert into t(a) values (abs(-9223372036854775807 - 1))"); }),
              "SQLITE_ERROR[1]: integer overflow");
    db.Close();
    EXPECT_FALSE(db.IsOpen());
}

TEST(CppSQLite3Test, ClosingWhileAQueryIsOpenFreesTheConnectionWhenTheQueryEnds)
{
    CTempFolder tmp;
    const std::string file = tmp.Path() + "/z.db";
    {
        CppSQLite3DB db;
        db.Open(file.c_str());
        db.RunStatement("create table t(a); insert into t values (1), (2)");
    }
    // Baseline taken after the setup connection has closed, so only what each loop iteration
    // leaves behind can change it.
    const sqlite3_int64 nBefore = sqlite3_memory_used();
    for (int i = 0; i < 10; ++i) {
        CppSQLite3Query q;
        {
            CppSQLite3DB db;
            db.Open(file.c_str());
            q = db.RunQuery("select a from t order by a");
            // The connection is closed while q still holds a statement on it.
            db.Close();
            EXPECT_FALSE(db.IsOpen());
        }
        // The query still reads its rows after the close.
        EXPECT_EQ(q.ColumnInt(0), 1);
        q.Step();
        EXPECT_EQ(q.ColumnInt(0), 2);
    }
    // An unchanged count shows that each iteration's connection was freed when its query went out
    // of scope.
    EXPECT_EQ(sqlite3_memory_used(), nBefore);
}

} // namespace
