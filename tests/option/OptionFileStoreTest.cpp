/*
 * Exercises the line store behind the settings file directly: parsing sections and keys, lookups,
 * edits in memory and writing the file back. The store keeps every line as read, blank and
 * malformed lines included, so an edit changes or adds single lines and the others come back
 * unchanged. The lines come from the file named by SetFileName, GetValue and SetValue work on
 * them, and WriteAll replaces the file as a whole, keeping its hidden attribute, or leaves the old
 * file whole when the write cannot finish.
 */
#include <gtest/gtest.h>
#include <csignal>
#include <sys/resource.h>
#include "FileApi.h"
#include "OptionFileStore.h"
#include "TestFolder.h"

namespace
{
// Covers trimming, a blank line, a bare key, a line with no equals sign, a value holding a second
// equals sign, an empty value, a repeated section, a lower-case header, an LF-only line end and an
// unclosed header on the last line, which has no line end.
const char kParsed[] = "  [ OptionData ] \r\n"
                       "\r\n"
                       "   MinuteToOff = 20 \r\n"
                       "FirstRun\r\n"
                       "no equals here\r\n"
                       "LocalVersion=1.2=3\r\n"
                       "Empty=\r\n"
                       "[RunTimeInfo]\r\n"
                       "UserName = 张三\r\n"
                       "[OptionData]\r\n"
                       "LargeIcons=1\r\n"
                       "[optiondata]\r\n"
                       "MiniSizeAtExit=5\n"
                       "[Broken\r\n"
                       "Key=inside broken";

// Copies the stored lines as plain strings, so whole lists compare with EXPECT_EQ.
std::vector<std::string> Lines(const COptionFileStore& store)
{
    std::vector<std::string> v;
    for (const CString& s : store.GetLines())
        v.push_back(s.str());
    return v;
}
} // namespace

TEST(OptionFileStore, ParsesSectionsKeysAndBlanks)
{
    CTestFolder folder;
    CTestFolder::WriteFile(folder / "VelkorOption.cfg", kParsed);
    COptionFileStore store;
    store.SetFileName("VelkorOption.cfg");
    const struct
    {
        const char* section;
        const char* key;
        const char* expected;
    } cases[] = {
        {"OptionData", "MinuteToOff", "20"},
        {"OptionData", "FirstRun", "dflt"},      // a bare line is never a key
        {"OptionData", "no equals here", "dflt"},
        {"OptionData", "LocalVersion", "1.2=3"}, // split at the first "="
        {"OptionData", "Empty", ""},
        {"RunTimeInfo", "UserName", "张三"},
        {"OptionData", "LargeIcons", "dflt"},    // a later section of the same name is not searched
        {"OptionData", "minutetooff", "dflt"},   // keys compare with case
        {"optiondata", "MiniSizeAtExit", "5"},
        {"RunTimeInfo", "MinuteToOff", "dflt"},
        {"Missing", "MinuteToOff", "dflt"},
        {"optiondata", "Key", "dflt"},           // "[Broken" is still a header: it ends the section
    };
    for (const auto& c : cases)
        EXPECT_STREQ(c.expected, store.GetValue(c.section, c.key, "dflt")) << c.section << "/" << c.key;
    // One stored line per line of kParsed, the blank one included; index 12 is the LF-only line,
    // stored without its end.
    EXPECT_EQ(15u, store.GetLines().size());
    EXPECT_EQ("MiniSizeAtExit=5", Lines(store)[12]);
}

TEST(OptionFileStore, MissingFileKeepsTheLinesInMemory)
{
    CTestFolder folder;
    COptionFileStore store;
    store.SetFileName("VelkorOption.cfg");
    // ReadAll returns 0 when the file does not exist.
    EXPECT_EQ(0, store.ReadAll());
    store.SetValue("OptionData", "MinuteToOff", "10");
    EXPECT_EQ(0, store.ReadAll());
    EXPECT_STREQ("dflt", store.GetValue("OptionData", "MinuteToOff", "dflt"));
    // The lines set before the failed read are still there, in the order SetValue added them.
    EXPECT_EQ((std::vector<std::string>{"[OptionData]", "MinuteToOff=10"}), Lines(store));
}

TEST(OptionFileStore, SetValueReplacesInsertsAndAppends)
{
    CTestFolder folder;
    CTestFolder::WriteFile(folder / "VelkorOption.cfg", "[OptionData]\nFirstRun=0\n\n[RunTimeInfo]\nUserName=a\n[OptionData]\nX=1\n");
    COptionFileStore store;
    store.SetFileName("VelkorOption.cfg");
    // ReadAll returns 1 after a successful read.
    ASSERT_EQ(1, store.ReadAll());
    store.SetValue("OptionData", "FirstRun", "1");         // replaced in place
    store.SetValue("OptionData", "MinuteToOff", "15");     // the section's last line, before the next header
    store.SetValue("RunTimeInfo", "PrinterName", "PDF");   // the last section: at the end... of that section
    store.SetValue("RunTimeInfo", "UserName", "");         // a bare key
    store.SetValue("New", "Key", "v");                     // a new section at the end
    // The blank line stays ahead of the inserted MinuteToOff, and the second OptionData section is
    // left as it was.
    EXPECT_EQ((std::vector<std::string>{"[OptionData]", "FirstRun=1", "", "MinuteToOff=15", "[RunTimeInfo]", "UserName",
                                        "PrinterName=PDF", "[OptionData]", "X=1", "[New]", "Key=v"}),
              Lines(store));
    store.SetValue("New", "Other", "w");                   // after the file's last line
    EXPECT_EQ("Other=w", Lines(store).back());
}

TEST(OptionFileStore, WriteAllReplacesTheFileAndKeepsItHidden)
{
    CTestFolder folder;
    COptionFileStore store;
    store.SetFileName("VelkorOption.cfg");
    store.SetValue("OptionData", "MiniSizeAtExit", "0");
    store.SetValue("RunTimeInfo", "UserName", "王五");
    // With no read before it, WriteAll writes the lines set in memory, each ended with CRLF.
    ASSERT_NE(0, store.WriteAll());
    EXPECT_EQ("[OptionData]\r\nMiniSizeAtExit=0\r\n[RunTimeInfo]\r\nUserName=王五\r\n",
              ReadFile(folder / "VelkorOption.cfg"));
    EXPECT_EQ(FILE_ATTRIBUTE_HIDDEN, GetFileAttributes("VelkorOption.cfg"));
    // No .new side file is left after a successful write.
    EXPECT_FALSE(FileExists(folder / "VelkorOption.cfg.new"));
    ASSERT_EQ(1, store.ReadAll());
    EXPECT_STREQ("王五", store.GetValue("RunTimeInfo", "UserName", ""));

    // A folder the process may not write in: the write is skipped, the old file stays whole.
    EXPECT_EQ(0, RunAsNobody([&] {
        store.SetValue("OptionData", "MiniSizeAtExit", "1");
        return store.WriteAll() == 0 ? 0 : 1;
    }));
    // The file still holds MiniSizeAtExit=0 although the store now holds 1.
    EXPECT_EQ("[OptionData]\r\nMiniSizeAtExit=0\r\n[RunTimeInfo]\r\nUserName=王五\r\n",
              ReadFile(folder / "VelkorOption.cfg"));
    EXPECT_EQ(FILE_ATTRIBUTE_HIDDEN, GetFileAttributes("VelkorOption.cfg"));
}

TEST(OptionFileStore, AWriteCutShortKeepsTheOldFile)
{
    CTestFolder folder;
    const std::string old = "[OptionData]\r\nMiniSizeAtExit=0\r\n";
    CTestFolder::WriteFile(folder / "VelkorOption.cfg", old);
    // The old file is hidden first, so the check after the failed write shows the attribute
    // survives.
    SetFileAttributes("VelkorOption.cfg", FILE_ATTRIBUTE_HIDDEN);
    COptionFileStore store;
    store.SetFileName("VelkorOption.cfg");
    ASSERT_EQ(1, store.ReadAll());
    // The file-size limit stops the write part way, as a full disk would.
    EXPECT_EQ(0, RunInChild([&] {
        // SIGXFSZ is ignored, so going past the limit makes the write fail instead of killing the
        // child.
        signal(SIGXFSZ, SIG_IGN);
        // The 16-byte limit is smaller than the new content, whose user name alone is 200 bytes.
        struct rlimit limit = {16, 16};
        setrlimit(RLIMIT_FSIZE, &limit);
        store.SetValue("RunTimeInfo", "UserName", std::string(200, 'x').c_str());
        return store.WriteAll() == 0 ? 0 : 1;
    }));
    // After the failed write the old content and its attribute are intact, and no side file is
    // left.
    EXPECT_EQ(old, ReadFile(folder / "VelkorOption.cfg"));
    EXPECT_EQ(FILE_ATTRIBUTE_HIDDEN, GetFileAttributes("VelkorOption.cfg"));
    EXPECT_FALSE(FileExists(folder / "VelkorOption.cfg.new"));
}
