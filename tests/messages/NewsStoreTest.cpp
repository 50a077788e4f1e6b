/*
 * Tests CNewsStore against real SQLite files in temporary folders, reading results back with
 * QueryText and catching its error reports through gtest's stdout capture. Insert and Exec only
 * queue a write and return at once; a writer applies the queue later, and Flush or the store's
 * destructor waits until it is empty. Load, LoadUnread and Delete run at once, but first see every
 * write queued before them. Each failure prints one "NAME[code]: message" with no newline, so a
 * captured string compares equal to the exact messages joined together. Load refills m_recordBox,
 * the list the history dialog reads.
 */
#include <gtest/gtest.h>

#include "MessagesTestUtil.h"
#include "NewsStore.h"

#include <functional>
#include <set>
#include <vector>
#include <sqlite3.h>
#include <string>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace {

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

const std::string kTableSql =
    "create table dbMsgRecord ( [id] varchar(128) PRIMARY KEY NOT NULL, user varchar(128), type integer, title varchar(128), content varchar(4069), remindType varchar(128), url varchar(1024), class varchar(256), occrueTime datetime, isRead integer)";
// Fires only when an insert leaves more than 500 rows. It then deletes rows of type 10 or above
// that are over 7 days old, and any row over 30 days old. An occrueTime that julianday cannot read
// gives NULL, so neither delete matches that row.
const std::string kTriggerSql =
    "create trigger delete_Msg_Outmoded after insert on dbMsgRecord for each row when (select count(*) from dbMsgRecord) > 500 begin delete from dbMsgRecord where julianday(datetime('now','localtime'))-julianday(occrueTime)>7 and type>=10; delete from dbMsgRecord where julianday(datetime('now','localtime'))-julianday(occrueTime)>30; end;";

// Builds a heap item with only id, type, title, content and occurTime set. The caller owns it and
// deletes it.
CNewsItem* MakeItem(const std::string& id, int type, const std::string& occurTime, const std::string& title = "标题")
{
    CNewsItem* item = new CNewsItem;
    item->id = id;
    item->type = type;
    item->title = title;
    item->content = "内容";
    item->occurTime = occurTime;
    return item;
}

// Inserts a throwaway item and frees it; the test reads only the return value. Because writes are
// queued, true means the insert was queued, not that it was stored.
bool InsertOne(CNewsStore& store, const std::string& id, int type, const std::string& occurTime)
{
    CNewsItem* item = MakeItem(id, type, occurTime);
    bool ok = store.Insert(item);
    delete item;
    return ok;
}

class NewsStoreTest : public testing::Test
{
protected:
    // Each test gets a fresh database file inside its own temporary folder.
    std::string DbFile() const { return m_tmp.Path() + "/msg.db"; }
    // Counts the rows matching a SQL condition and parses the count as an int; the default "1"
    // counts every row.
    int Rows(const std::string& where = "1") const
    {
        return std::atoi(QueryText(DbFile(), "select count(*) from dbMsgRecord where " + where).c_str());
    }

    CTempFolder m_tmp;
};

// A new file gets the table and trigger silently. Opening it again reports only the table's
// "already exists" error, and the schema still holds one table, its key index and one trigger.
TEST_F(NewsStoreTest, NewFileGetsTableAndTriggerAndSecondStartOnlyReportsTheTable)
{
    bool inserted = false;
    CaptureStdout();
    {
        CNewsStore store(DbFile().c_str());
        store.user = "bbb";
        // The store is closed at the end of this block, so the queued insert has landed before the
        // checks that follow.
        inserted = InsertOne(store, "A1", 9, DaysAgo(1));
    }
    EXPECT_EQ(GetCapturedStdout(), "");
    ASSERT_TRUE(inserted);
    // SQLite keeps the statements with their leading keywords in capitals and without the last ";".
    EXPECT_EQ(QueryText(DbFile(), "select sql from sqlite_master where type='table' and name='dbMsgRecord'"),
              "CREATE TABLE" + kTableSql.substr(12));
    // "create trigger" is 14 characters. The length size-15 then also drops the final ";" that
    // SQLite does not keep.
    EXPECT_EQ(QueryText(DbFile(), "select sql from sqlite_master where type='trigger' and name='delete_Msg_Outmoded'"),
              "CREATE TRIGGER" + kTriggerSql.substr(14, kTriggerSql.size() - 15));

    CaptureStdout();
    {
        CNewsStore again(DbFile().c_str());
    }
    EXPECT_EQ(GetCapturedStdout(), "SQLITE_ERROR[1]: table dbMsgRecord already exists");
    EXPECT_EQ(QueryText(DbFile(), "select count(*) from sqlite_master"), "3");  // table, its key index, trigger
    EXPECT_EQ(Rows(), 1);
}

// Builds 120 aged rows (6 kinds of 20), 20 rows with unreadable times and 360 fresh fill rows, 500
// in all. The 501st insert fires the purge.
TEST_F(NewsStoreTest, TheRowAfterFiveHundredPurgesOldRows)
{
    struct Kind { const char* prefix; int type; int daysAgo; bool kept; };
    const Kind kinds[] = {
        {"info10d", 11, 10, false},  // information, over a week old
        {"type10_8d", 10, 8, false}, // type 10 counts as information
        {"info3d", 10, 3, true},
        {"plain10d", 9, 10, true},   // below 10: only the month limit applies
        {"plain40d", 9, 40, false},
        {"info40d", 11, 40, false},
    };
    CNewsStore store(DbFile().c_str());
    store.user = "bbb";
    // A single transaction makes the 500 queued inserts land together. Exec returns 1 because it
    // only queues them.
    ASSERT_EQ(store.Exec("begin"), 1);
    int n = 0;
    for (const Kind& k : kinds)
        for (int i = 0; i < 20; ++i, ++n) ASSERT_TRUE(InsertOne(store, k.prefix + std::to_string(i), k.type, DaysAgo(k.daysAgo)));
    for (int i = 0; i < 20; ++i, ++n) ASSERT_TRUE(InsertOne(store, "nodate" + std::to_string(i), 11, "not a time"));
    while (n < 500) {
        ASSERT_TRUE(InsertOne(store, "fill" + std::to_string(n), 1, DaysAgo(0)));
        ++n;
    }
    ASSERT_EQ(store.Exec("commit"), 1);
    store.Flush();
    // The trigger's condition is "more than 500", so reaching exactly 500 leaves even the
    // 40-day-old rows in place.
    EXPECT_EQ(Rows(), 500);  // at 500 rows nothing is purged, however old

    // With 501 rows, info10d, type10_8d, info40d and plain40d go (80 rows). info3d, plain10d and
    // the rows with unreadable times stay.
    ASSERT_TRUE(InsertOne(store, "row501", 1, DaysAgo(0)));
    store.Flush();
    for (const Kind& k : kinds)
        EXPECT_EQ(Rows(std::string("id like '") + k.prefix + "%'"), k.kept ? 20 : 0) << k.prefix;
    EXPECT_EQ(Rows("id like 'nodate%'"), 20);  // unreadable times are never purged
    // The 360 fill rows plus row501 give 500-140+1 = 361, so none of the fresh rows is purged.
    EXPECT_EQ(Rows("id like 'fill%' or id='row501'"), 500 - 140 + 1);
}

// Single quotes in every text column, including the user, come back unchanged. Content shaped like
// a statement is stored as plain text, and nothing is printed.
TEST_F(NewsStoreTest, QuotedTextsRoundTripUnchanged)
{
    CNewsStore store(DbFile().c_str());
    store.user = "o'brien";
    CNewsItem* item = MakeItem("id'1", 3, "2026-01-02 03:04:05", "It's a 'quoted' title");
    item->content = "内容'); drop table dbMsgRecord; --";
    item->remindType = "web";
    item->url = "http://127.0.10.1/a?b='c'";
    item->m_class = "运单/'问题'/";
    CaptureStdout();
    bool inserted = store.Insert(item);
    // Load("") lists the current user's rows into m_recordBox and returns 1 on success.
    int loaded = store.Load("");
    EXPECT_EQ(GetCapturedStdout(), "");
    ASSERT_TRUE(inserted);
    ASSERT_EQ(loaded, 1);

    ASSERT_EQ(store.m_recordBox.Count(), 1);
    CNewsItem* back = store.m_recordBox.ItemAt(0);
    EXPECT_EQ(back->id, item->id);
    EXPECT_EQ(back->user, "o'brien");
    EXPECT_EQ(back->type, 3);
    EXPECT_EQ(back->title, item->title);
    EXPECT_EQ(back->content, item->content);
    EXPECT_EQ(back->remindType, "web");
    EXPECT_EQ(back->url, item->url);
    EXPECT_EQ(back->m_class, item->m_class);
    EXPECT_EQ(back->occurTime, item->occurTime);
    // Type 3 is below 10, so the row is stored unread.
    EXPECT_EQ(back->isRead, 0);
    delete item;
}

// Types 10 and 11 are stored with isRead 1 and type 9 with 0, so 10 is where stored-read begins.
// Only bbb's unread row is queued again; ccc's unread row is skipped.
TEST_F(NewsStoreTest, InformationIsStoredReadAndOnlyUnreadRowsAreQueuedAgain)
{
    {
        // Each row is written with the store's user at the moment of its Insert, so "other"
        // belongs to ccc.
        CNewsStore store(DbFile().c_str());
        store.user = "bbb";
        ASSERT_TRUE(InsertOne(store, "info", 11, DaysAgo(0)));
        ASSERT_TRUE(InsertOne(store, "notice", 9, DaysAgo(0)));
        ASSERT_TRUE(InsertOne(store, "boundary", 10, DaysAgo(0)));
        store.user = "ccc";
        ASSERT_TRUE(InsertOne(store, "other", 1, DaysAgo(0)));
    }
    EXPECT_EQ(QueryText(DbFile(), "select isRead from dbMsgRecord where id='info'"), "1");
    EXPECT_EQ(QueryText(DbFile(), "select isRead from dbMsgRecord where id='notice'"), "0");
    EXPECT_EQ(QueryText(DbFile(), "select isRead from dbMsgRecord where id='boundary'"), "1");

    CaptureStdout();
    CNewsStore next(DbFile().c_str());
    // Throws away the "already exists" report that this second open of the file prints.
    GetCapturedStdout();
    next.user = "bbb";
    CNewsBox queue;
    queue.Append(MakeItem("already", 1, ""));
    // LoadUnread appends to the box it is given rather than clearing it.
    ASSERT_TRUE(next.LoadUnread(&queue));
    ASSERT_EQ(queue.Count(), 2);  // appended behind what was there
    EXPECT_EQ(queue.ItemAt(0)->id, "already");
    CNewsItem* again = queue.ItemAt(1);
    EXPECT_EQ(again->id, "notice");
    EXPECT_EQ(again->user, "bbb");
    EXPECT_EQ(again->type, 9);
    EXPECT_EQ(again->title, "标题");
    EXPECT_EQ(again->remindType, "dialog");
    // MakeItem sets neither remindType nor m_class, yet the row comes back with "dialog" and this
    // path.
    EXPECT_EQ(again->m_class, "aaa/bbb/ccc/ddd/");
}

// Load("") replaces the box's contents with bbb's rows only, in insert order, and carries isRead
// across: 11 reads as 1, 2 as 0.
TEST_F(NewsStoreTest, LoadListsEveryRowOfTheCurrentUserOnly)
{
    CNewsStore store(DbFile().c_str());
    store.user = "bbb";
    ASSERT_TRUE(InsertOne(store, "b-read", 11, DaysAgo(0)));
    ASSERT_TRUE(InsertOne(store, "b-unread", 2, DaysAgo(0)));
    store.user = "ccc";
    ASSERT_TRUE(InsertOne(store, "c-1", 2, DaysAgo(0)));
    store.user = "bbb";

    store.m_recordBox.Append(MakeItem("stale", 1, ""));
    ASSERT_EQ(store.Load(""), 1);
    ASSERT_EQ(store.m_recordBox.Count(), 2);  // replaced, not appended
    EXPECT_EQ(store.m_recordBox.ItemAt(0)->id, "b-read");
    EXPECT_EQ(store.m_recordBox.ItemAt(0)->isRead, 1);
    EXPECT_EQ(store.m_recordBox.ItemAt(1)->id, "b-unread");
    EXPECT_EQ(store.m_recordBox.ItemAt(1)->isRead, 0);

    // A statement of the history dialog, and NULL columns reading as empty text and 0.
    ASSERT_EQ(store.Exec("insert into dbMsgRecord(id, user) values ('bare', 'bbb')"), 1);
    ASSERT_EQ(store.Load("select * from dbMsgRecord where user='bbb' and id like 'ba%'"), 1);
    ASSERT_EQ(store.m_recordBox.Count(), 1);
    CNewsItem* bare = store.m_recordBox.ItemAt(0);
    EXPECT_EQ(bare->title, "");
    EXPECT_EQ(bare->m_class, "");
    EXPECT_EQ(bare->type, 0);
    EXPECT_EQ(bare->isRead, 0);
}

// Each case runs, flushes, then checks the captured report and the returned result. The box must
// still hold the single "dup" row, so a failed Load leaves the previous list in place.
TEST_F(NewsStoreTest, FailedStatementsReportAndKeepTheRecordBox)
{
    CNewsStore store(DbFile().c_str());
    store.user = "bbb";
    ASSERT_TRUE(InsertOne(store, "dup", 1, DaysAgo(0)));
    ASSERT_EQ(store.Load(""), 1);

    // Writes are only queued: they succeed at once and report when they run.
    const struct { const char* name; std::function<bool()> run; const char* out; bool ok; } cases[] = {
        {"duplicate id", [&] { return InsertOne(store, "dup", 1, DaysAgo(0)); },
         "SQLITE_CONSTRAINT[19]: UNIQUE constraint failed: dbMsgRecord.id", true},
        {"bad query", [&] { return store.Load("select * from noSuchTable") == 1; }, "SQLITE_ERROR[1]: ", false},
        {"too few columns", [&] { return store.Load("select id from dbMsgRecord") == 1; },
         "CPPSQLITE_ERROR[1000]: Invalid field index requested", false},
        {"blank query", [&] { return store.Load("   ") == 1; }, "CPPSQLITE_ERROR[1000]: Null Virtual Machine pointer",
         false},
        {"bad delete", [&] { return store.Delete("delete from noSuchTable") == 1; },
         "SQLITE_ERROR[1]: no such table: noSuchTable", false},
        {"bad exec", [&] { return store.Exec("update dbMsgRecord set nocolumn=1") == 1; },
         "SQLITE_ERROR[1]: no such column: nocolumn", true},
    };
    for (const auto& c : cases) {
        CaptureStdout();
        bool ok = c.run();
        store.Flush();
        EXPECT_EQ(GetCapturedStdout(), c.out) << c.name;
        EXPECT_EQ(ok, c.ok) << c.name;
        ASSERT_EQ(store.m_recordBox.Count(), 1) << c.name;
        EXPECT_EQ(store.m_recordBox.ItemAt(0)->id, "dup") << c.name;
    }
}

// Opening a path inside a missing folder, or a path that is a directory, prints the open error and
// then "Database not open".
TEST_F(NewsStoreTest, WithoutAConnectionEveryStatementReportsDatabaseNotOpen)
{
    CTempFolder tmp;
    // A directory with a database file's name makes the open fail even though the path exists.
    mkdir((tmp.Path() + "/folder.db").c_str(), 0755);
    const struct { std::string path; std::string openOut; } cases[] = {
        {tmp.Path() + "/missing/msg.db", "SQLITE_CANTOPEN[14]: unable to open database file"},
        {tmp.Path() + "/folder.db", "SQLITE_CANTOPEN[14]: unable to open database file"},
    };
    const std::string notOpen = "CPPSQLITE_ERROR[1000]: Database not open";
    for (const auto& c : cases) {
        CaptureStdout();
        CNewsStore store(c.path.c_str());
        EXPECT_EQ(GetCapturedStdout(), c.openOut + notOpen) << c.path;
        store.user = "bbb";
        // A row placed here beforehand must survive the failing Load.
        store.m_recordBox.Append(MakeItem("kept", 1, ""));
        CNewsBox queue;

        CaptureStdout();
        bool inserted = InsertOne(store, "x", 1, DaysAgo(0));
        int loaded = store.Load("");
        bool unread = store.LoadUnread(&queue);
        int deleted = store.Delete("");
        int run = store.Exec("update dbMsgRecord set isRead=1 where id='x'");
        store.Flush();
        // Each of the five calls reports "Database not open" once, the queued insert and update
        // included, once the writer runs them.
        EXPECT_EQ(GetCapturedStdout(), notOpen + notOpen + notOpen + notOpen + notOpen);
        EXPECT_TRUE(inserted);  // queued; the writer reports
        EXPECT_EQ(loaded, 0);
        EXPECT_FALSE(unread);
        EXPECT_EQ(deleted, 0);
        // Exec returns 1 even with no connection, because the update was only queued.
        EXPECT_EQ(run, 1);
        EXPECT_EQ(store.m_recordBox.Count(), 1);
        EXPECT_EQ(queue.Count(), 0);
    }
}

// A 4096-byte file of 'x' makes SQLite refuse the file with code 26. The store prints the report
// and carries on; later calls fail with the same code.
TEST_F(NewsStoreTest, AFileThatIsNoDatabaseReportsAndGoesOn)
{
    FILE* f = fopen(DbFile().c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::string junk(4096, 'x');
    fwrite(junk.data(), 1, junk.size(), f);
    fclose(f);
    CaptureStdout();
    CNewsStore store(DbFile().c_str());
    EXPECT_EQ(GetCapturedStdout(), "UNKNOWN_ERROR[26]: file is not a database");
    CaptureStdout();
    int loaded = store.Load("");
    // rfind at position 0 checks only that the output begins with the code, whatever message
    // follows.
    EXPECT_EQ(GetCapturedStdout().rfind("UNKNOWN_ERROR[26]", 0), 0u);
    EXPECT_EQ(loaded, 0);
}

// Delete with text runs that statement and then leaves m_recordBox empty. Delete("") removes the
// current user's read rows and leaves unread rows and other users' rows.
TEST_F(NewsStoreTest, DeleteRemovesReadRowsOfTheUserOrRunsTheGivenText)
{
    CNewsStore store(DbFile().c_str());
    store.user = "bbb";
    ASSERT_TRUE(InsertOne(store, "read-a", 11, DaysAgo(0)));
    ASSERT_TRUE(InsertOne(store, "unread-a", 1, DaysAgo(0)));
    CNewsItem* other = MakeItem("read-b", 11, DaysAgo(0));
    other->m_class = "运单/问题/";
    ASSERT_TRUE(store.Insert(other));
    delete other;
    store.user = "ccc";
    ASSERT_TRUE(InsertOne(store, "read-c", 11, DaysAgo(0)));
    store.user = "bbb";

    ASSERT_EQ(store.Load(""), 1);
    ASSERT_EQ(store.Delete("delete from dbMsgRecord where isRead=1 and user='bbb' and class like '运单/%'"), 1);
    EXPECT_EQ(store.m_recordBox.Count(), 0);
    EXPECT_EQ(Rows("id='read-b'"), 0);
    EXPECT_EQ(Rows("id='read-a'"), 1);

    ASSERT_EQ(store.Delete(""), 1);
    EXPECT_EQ(Rows("id='read-a'"), 0);
    EXPECT_EQ(Rows("id='unread-a'"), 1);  // unread rows stay
    EXPECT_EQ(Rows("id='read-c'"), 1);    // other users' rows stay
}

// The statement builders double each single quote. They match a category by byte prefix: instr on
// blob casts equal to 1 means the path starts the class. With no LIKE involved, "%", "_" and "\"
// match only themselves.
TEST_F(NewsStoreTest, StatementsOfTheTipAndTheHistoryDialog)
{
    EXPECT_EQ(CNewsStore::MarkReadStatement("A B'C"), "update dbMsgRecord set isRead=1 where id='A B''C'");
    EXPECT_EQ(CNewsStore::SelectClassStatement("o'b", "运单/'x'/"),
              "select * from dbMsgRecord where user='o''b' and instr(cast(class as blob),cast('运单/''x''/' as blob))=1");
    EXPECT_EQ(CNewsStore::DeleteClassStatement("bbb", "a/"),
              "delete from dbMsgRecord where isRead=1 and user='bbb' and instr(cast(class as blob),cast('a/' as blob))=1");
    EXPECT_EQ(CNewsStore::SelectClassStatement("u", "1_0%\\/"),
              "select * from dbMsgRecord where user='u' and instr(cast(class as blob),cast('1_0%\\/' as blob))=1");

    CNewsStore store(DbFile().c_str());
    store.user = "o'b";
    const struct { const char* id; int type; const char* cls; } rows[] = {
        {"q'1", 1, "运单/'x'/子/"}, {"q2", 11, "运单/'x'/"}, {"q3", 11, "运单/y/"}, {"q4", 1, "aaa/"},
    };
    for (const auto& r : rows) {
        CNewsItem* item = MakeItem(r.id, r.type, DaysAgo(0));
        item->m_class = r.cls;
        ASSERT_TRUE(store.Insert(item));
        delete item;
    }
    // Marking "q'1" read through the built statement shows the doubled quote reaches the right
    // row.
    ASSERT_EQ(store.Exec(CNewsStore::MarkReadStatement("q'1")), 1);
    store.Flush();
    EXPECT_EQ(Rows("id='q''1' and isRead=1"), 1);

    // Both q'1 (a subcategory) and q2 start with the quoted path, and they come back in insert
    // order.
    ASSERT_EQ(store.Load(CNewsStore::SelectClassStatement(store.user, "运单/'x'/")), 1);
    ASSERT_EQ(store.m_recordBox.Count(), 2);
    EXPECT_EQ(store.m_recordBox.ItemAt(0)->id, "q'1");
    EXPECT_EQ(store.m_recordBox.ItemAt(1)->id, "q2");

    // Clearing the "运单/" prefix deletes the read rows q2 and q3. It keeps the unread row q'1 only
    // because it was still unread, and keeps q4, which is outside the prefix.
    ASSERT_EQ(store.Delete(CNewsStore::DeleteClassStatement(store.user, "运单/")), 1);
    EXPECT_EQ(Rows(), 1);
    EXPECT_EQ(Rows("id='q4'"), 1);
}

// Monotonic seconds as a double, used only to time a call.
double Now()
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec + ts.tv_nsec / 1e9;
}

// Another holder of the file's write lock (a second client, a backup) holds up the writer: the
// caller's mark-read returns at once meanwhile, and every row lands once the lock is let go.
TEST_F(NewsStoreTest, ACallerDoesNotWaitForAWriteHeldUpByAnotherConnection)
{
    CBusyWatch watch;
    CNewsStore store(DbFile().c_str());
    store.user = "bbb";
    ASSERT_TRUE(InsertOne(store, "old", 1, DaysAgo(0)));
    store.Flush();
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(DbFile().c_str(), &other), SQLITE_OK);
    // The second connection waits up to 30 s on its own busy lock instead of failing at once.
    sqlite3_busy_timeout(other, 30000);
    ASSERT_EQ(sqlite3_exec(other, "begin immediate; insert into dbMsgRecord(id, user) values ('theirs', 'x');",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    CaptureStdout();
    ASSERT_TRUE(InsertOne(store, "mine", 1, DaysAgo(0)));
    // The writer is inside that insert, waiting for the lock.
    ASSERT_TRUE(watch.WaitBusy(10000));
    double start = Now();
    int marked = store.Exec(CNewsStore::MarkReadStatement("old"));
    double took = Now() - start;
    EXPECT_EQ(marked, 1);
    EXPECT_LT(took, 1.0);  // waiting with the writer would take the busy timeout, a minute
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(other, "select count(*) from dbMsgRecord where id='mine' or isRead=1", -1, &st, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    // While the lock is held, neither the queued "mine" insert nor the mark-read of "old" has
    // reached the file.
    EXPECT_EQ(sqlite3_column_int(st, 0), 0);
    sqlite3_finalize(st);

    ASSERT_EQ(sqlite3_exec(other, "commit", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    // After commit, the flush lands both queued writes in order, with no busy error printed.
    store.Flush();
    EXPECT_EQ(GetCapturedStdout(), "");
    EXPECT_EQ(Rows("id in ('mine', 'theirs')"), 2);
    EXPECT_EQ(Rows("id='old' and isRead=1"), 1);
}

// The rows of the file in the order they were written: "id/user/isRead", space-separated.
std::string Written(const std::string& dbFile)
{
    // Uses rowid order, so the string shows the order in which rows were written, not just which
    // rows exist.
    return QueryText(dbFile, "select group_concat(id || '/' || user || '/' || isRead, ' ') from "
                             "(select * from dbMsgRecord order by rowid)");
}

// Steps: "+id" queues an insert (unread), "*id" the tip's mark-read, "@name" makes name the user.
TEST_F(NewsStoreTest, QueuedWritesLandInTheirOrderAfterAFlushAndWhenTheStoreIsGone)
{
    // 300 queued inserts with the expected string built alongside: "n0/bbb/0 n1/bbb/0 …".
    std::vector<std::string> many;
    std::string manyRows;
    for (int i = 0; i < 300; ++i) {
        many.push_back("+n" + std::to_string(i));
        manyRows += (i ? " n" : "n") + std::to_string(i) + "/bbb/0";
    }
    const std::string dup = "SQLITE_CONSTRAINT[19]: UNIQUE constraint failed: dbMsgRecord.id";
    // "Mark read before the insert" finds no row, so a stays 0. A duplicate id prints one
    // constraint error, and the writes queued after it still land.
    const struct { const char* name; std::vector<std::string> steps; std::string rows; std::string out; } cases[] = {
        {"insert, then mark read", {"+a", "*a"}, "a/bbb/1", ""},
        {"mark read before the insert", {"*a", "+a"}, "a/bbb/0", ""},
        {"each row takes the user of its moment", {"+a", "@ccc", "+b", "*a"}, "a/bbb/1 b/ccc/0", ""},
        {"many inserts", many, manyRows, ""},
        {"a duplicate id, then good rows", {"+a", "+a", "+b", "*b"}, "a/bbb/0 b/bbb/1", dup},
    };
    for (const auto& c : cases) {
        // Each case runs twice in a fresh file: once checked after Flush, once after the store's
        // destructor drains the queue.
        for (bool bDestroy : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (bDestroy ? ", store destroyed" : ", flushed"));
            CTempFolder tmp;
            const std::string db = tmp.Path() + "/msg.db";
            CaptureStdout();
            {
                CNewsStore store(db.c_str());
                store.user = "bbb";
                for (const std::string& step : c.steps) {
                    const std::string arg = step.substr(1);
                    // Steps: "+" queues an unread insert, "*" queues a mark-read, and anything
                    // else switches the user for later inserts.
                    if (step[0] == '+') ASSERT_TRUE(InsertOne(store, arg, 1, DaysAgo(0)));
                    else if (step[0] == '*') ASSERT_EQ(store.Exec(CNewsStore::MarkReadStatement(arg)), 1);
                    else store.user = arg;
                }
                if (!bDestroy) {
                    store.Flush();
                    EXPECT_EQ(Written(db), c.rows);
                }
            }
            EXPECT_EQ(GetCapturedStdout(), c.out);
            EXPECT_EQ(Written(db), c.rows);
        }
    }
}

// Reads and deletes queued behind writes see them. 50 inserts, with r7 and r8 marked read, leave
// 48 unread. Adding the stored-read "info" and marking r9 makes Delete("") remove 4 rows, 51-4 =
// 47.
TEST_F(NewsStoreTest, ReadsAndDeletesSeeEveryWriteQueuedBeforeThem)
{
    CNewsStore store(DbFile().c_str());
    store.user = "bbb";
    for (int i = 0; i < 50; ++i) ASSERT_TRUE(InsertOne(store, "r" + std::to_string(i), 1, DaysAgo(0)));
    ASSERT_EQ(store.Exec(CNewsStore::MarkReadStatement("r7")), 1);
    ASSERT_EQ(store.Load(""), 1);
    ASSERT_EQ(store.m_recordBox.Count(), 50);
    EXPECT_EQ(store.m_recordBox.ItemAt(49)->id, "r49");
    EXPECT_EQ(store.m_recordBox.ItemAt(7)->isRead, 1);

    ASSERT_EQ(store.Exec(CNewsStore::MarkReadStatement("r8")), 1);
    CNewsBox unread;
    ASSERT_TRUE(store.LoadUnread(&unread));
    EXPECT_EQ(unread.Count(), 48);

    ASSERT_TRUE(InsertOne(store, "info", 11, DaysAgo(0)));  // stored read
    ASSERT_EQ(store.Exec(CNewsStore::MarkReadStatement("r9")), 1);
    ASSERT_EQ(store.Delete(""), 1);
    EXPECT_EQ(Rows(), 47);
    EXPECT_EQ(Rows("id in ('r7', 'r8', 'r9', 'info')"), 0);
}

} // namespace

namespace {

// A category path holding a LIKE wildcard or the escape byte matches only its own category, in
// a real database file: "清除" never deletes read messages of a category nobody chose.
TEST_F(NewsStoreTest, CategoryPathsMatchTheirPrefixLiterally)
{
    CNewsStore store(DbFile().c_str());
    store.user = "bbb";
    // GBK characters whose trail byte is '\\' (0x5C) or '_' (0x5F) stand beside the ASCII ones.
    const char* classes[] = {
        "a_b/",  "axb/",  "a_b/c/", "100%/", "100x/", "1000/", "a\\b/", "a\\\\b/", "ab/",
        "\x81\x5C/", "\x81\x5C\x5C/", "\x81\x5F/", "\x81\x40/",
        // Letters in another case are another category; a GBK path ending in a byte that reads
        // as a UTF-8 lead byte (务: CE F1) still finds its classes.
        "Abc/", "abc/", "业务查询/", "业务/", "",
    };
    int n = 0;
    for (const char* cls : classes) {
        for (int read = 0; read < 2; ++read) {
            // Information (type above 9) is stored read.
            CNewsItem* item = MakeItem(std::string("m") + std::to_string(n++), read ? 11 : 1, DaysAgo(0));
            item->m_class = cls;
            ASSERT_TRUE(store.Insert(item));
            delete item;
        }
    }
    // n is 36 here: two rows for each of the 18 classes.
    const int nRows = n;
    const struct { const char* path; std::vector<std::string> matches; } cases[] = {
        {"a_b/", {"a_b/", "a_b/c/"}},
        {"100%/", {"100%/"}},
        {"a\\b/", {"a\\b/"}},
        {"\x81\x5C/", {"\x81\x5C/"}},
        {"\x81\x5F/", {"\x81\x5F/"}},
        {"a", {"a_b/", "axb/", "a_b/c/", "a\\b/", "a\\\\b/", "ab/", "abc/"}},
        {"abc/", {"abc/"}},
        {"Abc", {"Abc/"}},
        {"业务", {"业务查询/", "业务/"}},
        {"", {"a_b/", "axb/", "a_b/c/", "100%/", "100x/", "1000/", "a\\b/", "a\\\\b/", "ab/", "\x81\x5C/",
              "\x81\x5C\x5C/", "\x81\x5F/", "\x81\x40/", "Abc/", "abc/", "业务查询/", "业务/", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        ASSERT_EQ(store.Load(CNewsStore::SelectClassStatement(store.user, c.path)), 1);
        std::multiset<std::string> listed, expected;
        for (int i = 0; i < store.m_recordBox.Count(); ++i)
            listed.insert(store.m_recordBox.ItemAt(i)->m_class);
        for (const std::string& m : c.matches)
            expected.insert({m, m});
        EXPECT_EQ(expected, listed);
    }
    // Clearing "100%/" and "a_b/" deletes their read messages and nobody else's.
    ASSERT_EQ(store.Delete(CNewsStore::DeleteClassStatement(store.user, "100%/")), 1);
    ASSERT_EQ(store.Delete(CNewsStore::DeleteClassStatement(store.user, "a_b/")), 1);
    EXPECT_EQ(Rows(), nRows - 3);
    EXPECT_EQ(Rows("isRead=1 and class in ('100x/', '1000/', 'axb/')"), 3);
    EXPECT_EQ(Rows("class='100%/'"), 1);
    EXPECT_EQ(Rows("class='a_b/c/' and isRead=0"), 1);
}

} // namespace
