/*
 * Drives the option control through a separate probe process started once per call, inside a fresh
 * temporary folder, and checks both the state line the probe prints and the exact bytes of the
 * hidden settings file it leaves. Each probe starts from built-in defaults, so one call affects
 * the next only through the file on disk or, for autorun, the desktop entry. The tests cover first
 * start, how loading clamps or rejects values, edits to bare lines, writes skipped in a folder the
 * probe may not write or when nothing changed, NUL bytes in lines, and the autorun entry with and
 * without rights.
 */
#include <gtest/gtest.h>
#include "FileApi.h"
#include "TestFolder.h"

#include <sys/stat.h>

namespace
{
// Runs the probe (a fresh process: built-in defaults, empty line store) in the current folder.
std::string Probe(std::vector<std::string> args)
{
    // The probe binary goes first, so callers list only its arguments; args is taken by value, so
    // this insert stays local to the call.
    args.insert(args.begin(), OPTION_PROBE);
    CHelperProcess probe(args);
    // The probe answers with one line of name=value pairs, which Field splits on spaces; the read
    // gives up after 10 seconds.
    std::string line = probe.ReadLine(10000);
    // A nonzero exit is recorded as a failure, but the line is still returned so the caller's
    // checks run too.
    EXPECT_EQ(0, probe.Wait(10000));
    return line;
}

std::string Field(const std::string& state, const std::string& name)
{
    size_t pos = state.find(name + "=");
    if (pos == std::string::npos)
        return "<none>";
    pos += name.size() + 1;
    // With no later space, find gives npos, and npos - pos still reaches past the end, so substr
    // takes the rest of the line.
    return state.substr(pos, state.find(' ', pos) - pos);
}

// Used bare for attribute checks and joined to the folder for reads, so the CTestFolder must be
// the current folder.
const char kCfg[] = "VelkorOption.cfg";
} // namespace

TEST(OptionCtrl, FirstStartCreatesTheHiddenFile)
{
    CTestFolder folder;
    // With no file yet, load reports a first run and the 10-minute default and writes the defaults
    // out.
    std::string state = Probe({"load"});
    EXPECT_EQ("1", Field(state, "FirstRun"));
    EXPECT_EQ("10", Field(state, "MinuteToOff"));
    // The file uses CRLF line ends; a fresh file holds only these two keys, without FirstRun.
    EXPECT_EQ("[OptionData]\r\nMiniSizeAtExit=0\r\nMinuteToOff=10\r\n", ReadFile(folder / kCfg));
    EXPECT_EQ(FILE_ATTRIBUTE_HIDDEN, GetFileAttributes(kCfg));

    // The exit marks it: FirstRun=0 joins the section.
    Probe({"load", "not-first-run"});
    // The new key is appended at the end of its section, after the keys already there.
    EXPECT_EQ("[OptionData]\r\nMiniSizeAtExit=0\r\nMinuteToOff=10\r\nFirstRun=0\r\n", ReadFile(folder / kCfg));
    EXPECT_EQ("0", Field(Probe({"load"}), "FirstRun"));
}

TEST(OptionCtrl, LoadAppliesTheFileAsTheRecordAllows)
{
    // Each case writes one file, loads it and reads one field. MinuteToOff of 0 or text falls back
    // to 10, 65536 also gives 10, while 65551 gives 15 (65551 - 65536 = 15); spaces around
    // brackets, keys and values are trimmed; PrinterName fills the Printer field, and a UserName
    // under OptionData is not taken.
    const struct
    {
        const char* file;
        const char* field;
        const char* expected;
    } cases[] = {
        {"[OptionData]\r\nMinuteToOff=15\r\n", "MinuteToOff", "15"},
        {"[OptionData]\r\nMinuteToOff=0\r\n", "MinuteToOff", "10"},
        {"[OptionData]\r\nMinuteToOff=65536\r\n", "MinuteToOff", "10"},
        {"[OptionData]\r\nMinuteToOff=65551\r\n", "MinuteToOff", "15"},
        {"[OptionData]\r\nMinuteToOff=soon\r\n", "MinuteToOff", "10"},
        {"[ OptionData ]\r\n MinuteToOff = 20 \r\n", "MinuteToOff", "20"},
        {"[OptionData]\r\nFirstRun=1\r\n", "FirstRun", "0"},
        {"[OptionData]\r\nFirstRun=\r\n", "FirstRun", "1"},
        {"[OptionData]\r\nFirstRun\r\n", "FirstRun", "1"},
        {"[OptionData]\r\nMiniSizeAtExit=1\r\nLargeIcons=-2\r\n", "LargeIcons", "-2"},
        {"[OptionData]\r\nMiniSizeAtExit=1\r\n", "MiniSizeAtExit", "1"},
        {"[OptionData]\r\nMiniSizeAtExit=yes\r\n", "MiniSizeAtExit", "0"},
        {"[OptionData]\r\nLocalVersion=1.0.0.7\r\n", "LocalVersion", "1.0.0.7"},
        {"[RunTimeInfo]\r\nUserName=李四\r\nPrinterName=PDF\r\n", "UserName", "李四"},
        {"[RunTimeInfo]\r\nUserName=李四\r\nPrinterName=PDF\r\n", "Printer", "PDF"},
        {"[OptionData]\r\nUserName=x\r\n", "UserName", ""},
    };
    for (const auto& c : cases)
    {
        // Each case gets its own folder, so no file left by an earlier case is loaded.
        SCOPED_TRACE(c.file);
        CTestFolder folder;
        CTestFolder::WriteFile(folder / kCfg, c.file);
        // The check on the next line holds even for files whose values were rejected or clamped.
        EXPECT_EQ(c.expected, Field(Probe({"load"}), c.field));
        EXPECT_EQ(c.file, ReadFile(folder / kCfg)); // loading writes nothing
    }
}

TEST(OptionCtrl, SetUserInfoWithAnEmptyNameKeepsTheRecordsName)
{
    CTestFolder folder;
    CTestFolder::WriteFile(folder / kCfg, "[OptionData]\r\nMinuteToOff=10\r\n[RunTimeInfo]\r\nUserName=alice\r\n");
    // The name stays alice in memory, but the file's line becomes a bare UserName with no equals
    // sign.
    std::string state = Probe({"load", "user", ""});
    EXPECT_EQ("alice", Field(state, "UserName"));
    EXPECT_EQ("[OptionData]\r\nMinuteToOff=10\r\n[RunTimeInfo]\r\nUserName\r\n", ReadFile(folder / kCfg));

    // The bare line is no key any more: the next name goes on a line of its own.
    state = Probe({"load", "user", "bob", "printer", "PDF"});
    EXPECT_EQ("bob", Field(state, "UserName"));
    // The section now holds the bare line and a new UserName=bob; PrinterName follows at the end
    // of the same section.
    EXPECT_EQ("[OptionData]\r\nMinuteToOff=10\r\n[RunTimeInfo]\r\nUserName\r\nUserName=bob\r\nPrinterName=PDF\r\n",
              ReadFile(folder / kCfg));
    // The rewrite keeps the hidden attribute.
    EXPECT_EQ(FILE_ATTRIBUTE_HIDDEN, GetFileAttributes(kCfg));
}

TEST(OptionCtrl, SettingsAreWrittenAndReadBack)
{
    CTestFolder folder;
    // Values given on the command line are saved in the same run, and FirstRun=0 is written with
    // them.
    Probe({"load", "mini", "1", "minutes", "30"});
    EXPECT_EQ("[OptionData]\r\nMiniSizeAtExit=1\r\nMinuteToOff=30\r\nFirstRun=0\r\n", ReadFile(folder / kCfg));
    // A second process sees the values, so they were read back from the file, not kept in memory.
    std::string state = Probe({"load"});
    EXPECT_EQ("1", Field(state, "MiniSizeAtExit"));
    EXPECT_EQ("30", Field(state, "MinuteToOff"));
    EXPECT_EQ("0", Field(state, "FirstRun"));
}

TEST(OptionCtrl, ReadOnlyFolderSkipsTheWriteButChangesTheRecord)
{
    CTestFolder folder;
    const char file[] = "[OptionData]\r\nMiniSizeAtExit=0\r\nMinuteToOff=10\r\n";
    CTestFolder::WriteFile(folder / kCfg, file);
    // With --as-nobody the probe cannot write the folder; the record in memory still takes the new
    // values.
    std::string state = Probe({"--as-nobody", "load", "not-first-run", "mini", "1"});
    EXPECT_EQ("0", Field(state, "FirstRun"));
    EXPECT_EQ("1", Field(state, "MiniSizeAtExit"));
    // Neither the old file nor a leftover .new side file may show a partial write.
    EXPECT_EQ(file, ReadFile(folder / kCfg));
    EXPECT_FALSE(FileExists(folder / "VelkorOption.cfg.new"));
}

TEST(OptionCtrl, AutoRunWithAdministratorRights)
{
    CTestFolder folder;
    // The autorun setting is a desktop entry under the folder's xdg-system directory, read here
    // directly.
    const std::string entry = folder / "xdg-system/parvel-run-parvel.desktop";
    EXPECT_EQ("0", Field(Probe({}), "AutoRun"));
    EXPECT_EQ("1", Field(Probe({"autorun", "1"}), "AutoRun"));
    const std::string text = ReadFile(entry);
    // The entry keeps the program path as given, relative, and an Exec line quoting the absolute
    // path built from the folder.
    EXPECT_NE(std::string::npos, text.find("X-Parvel-Value=./Parvel\n")) << text;
    EXPECT_NE(std::string::npos, text.find("Exec=\"" + folder.Path() + "/Parvel\"\n")) << text;
    EXPECT_EQ("1", Field(Probe({}), "AutoRun"));          // another process sees it
    EXPECT_EQ("1", Field(Probe({"autorun", "1"}), "AutoRun")); // rewritten, still there
    EXPECT_EQ("0", Field(Probe({"autorun", "0"}), "AutoRun"));
    // Turning autorun off removes the file instead of emptying it.
    EXPECT_FALSE(FileExists(entry));
    EXPECT_EQ("0", Field(Probe({"autorun", "0"}), "AutoRun")); // nothing to delete: nothing happens
}

TEST(OptionCtrl, AutoRunWithoutAdministratorRightsDoesNothing)
{
    CTestFolder folder;
    const std::string entry = folder / "xdg-system/parvel-run-parvel.desktop";
    // Without rights, enabling reports 0 and makes no entry.
    EXPECT_EQ("0", Field(Probe({"--as-nobody", "autorun", "1"}), "AutoRun"));
    EXPECT_FALSE(FileExists(entry));

    // A run with rights makes the entry, so the removal without rights can be tried against it.
    Probe({"autorun", "1"});
    ASSERT_TRUE(FileExists(entry));
    const std::string text = ReadFile(entry);
    // The key cannot be opened with all access: the value reads as absent and stays.
    EXPECT_EQ("0", Field(Probe({"--as-nobody", "autorun", "0"}), "AutoRun"));
    // Byte equality shows the entry was neither deleted nor rewritten.
    EXPECT_EQ(text, ReadFile(entry));
}

TEST(OptionCtrl, ANulInALineLosesNoSetting)
{
    // The header of the user's section holds a NUL: a save and the next load keep the user
    // name and the printer.
    const std::string file("[OptionData]\r\nMinuteToOff=15\r\n[RunTimeInfo\0]\r\nUserName=李四\r\nPrinter\0Name=PDF\0\r\n",
                           sizeof("[OptionData]\r\nMinuteToOff=15\r\n[RunTimeInfo\0]\r\nUserName=李四\r\nPrinter\0Name=PDF\0\r\n") - 1);
    // Confirms the NULs really are in the test data.
    ASSERT_NE(std::string::npos, file.find('\0'));
    CTestFolder folder;
    CTestFolder::WriteFile(folder / kCfg, file);
    // Changing the minutes forces a save, which must rewrite the damaged lines without losing the
    // user's section.
    std::string state = Probe({"load", "minutes", "20"});
    EXPECT_EQ("李四", Field(state, "UserName"));
    EXPECT_EQ("PDF", Field(state, "Printer"));
    state = Probe({"load"});
    EXPECT_EQ("20", Field(state, "MinuteToOff"));
    EXPECT_EQ("李四", Field(state, "UserName"));
    EXPECT_EQ("PDF", Field(state, "Printer"));
    // The saved file has no NUL left in it.
    EXPECT_EQ(std::string::npos, ReadFile(folder / kCfg).find('\0'));
}

TEST(OptionCtrl, AValueTheFileHoldsAlreadyIsNotWrittenAgain)
{
    const char file[] = "[OptionData]\r\nMiniSizeAtExit=1\r\nFirstRun=0\r\n[RunTimeInfo]\r\nUserName=alice\r\nPrinterName=PDF\r\n";
    // Each step sets only values the file already holds, one at a time or together; none may
    // change the file.
    const std::vector<std::vector<std::string>> steps = {
        {"load", "user", "alice"},
        {"load", "printer", "PDF"},
        {"load", "not-first-run"},
        {"load", "mini", "1"},
        {"load", "user", "alice", "printer", "PDF", "not-first-run"},
    };
    for (const auto& args : steps)
    {
        SCOPED_TRACE(args[1]);
        CTestFolder folder;
        CTestFolder::WriteFile(folder / kCfg, file);
        // Equal inode numbers before and after show the file was not replaced by a copy renamed
        // over it.
        struct stat before{};
        ASSERT_EQ(0, stat((folder / kCfg).c_str(), &before));
        Probe(args);
        // The same file, not a copy renamed over it.
        struct stat after{};
        ASSERT_EQ(0, stat((folder / kCfg).c_str(), &after));
        EXPECT_EQ(before.st_ino, after.st_ino);
        EXPECT_EQ(file, ReadFile(folder / kCfg));
    }

    // A value that differs is still written, with what was set before it unchanged.
    CTestFolder folder;
    CTestFolder::WriteFile(folder / kCfg, file);
    // When one key is set twice in a run the last value wins, and only that key's line changes.
    EXPECT_EQ("bob", Field(Probe({"load", "user", "alice", "user", "bob"}), "UserName"));
    EXPECT_EQ("[OptionData]\r\nMiniSizeAtExit=1\r\nFirstRun=0\r\n[RunTimeInfo]\r\nUserName=bob\r\nPrinterName=PDF\r\n",
              ReadFile(folder / kCfg));
}
