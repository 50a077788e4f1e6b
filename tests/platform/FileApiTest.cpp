/*
 * Tests for Windows-style file calls on a POSIX system: attributes, folder creation, wildcard
 * search, path splitting, temp and module paths, and private folders. The hidden attribute has no
 * native bit here, so it is kept as one line per name in the folder's ".hidden" list, and the
 * tests check that list byte for byte. Each test works inside a fresh CTestFolder. Files are
 * written through folder / name and then reached through the bare relative name, so the tests rely
 * on both naming the same file.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>
#include <set>
#include "FileApi.h"
#include "FileFind.h"
#include "SystemInfo.h"
#include "TestFolder.h"

TEST(FileAttributes, HiddenThroughTheFolderList)
{
    CTestFolder folder;
    CTestFolder::WriteFile(folder / "VelkorOption.cfg", "x");
    // A new file reports FILE_ATTRIBUTE_NORMAL. Hiding it writes its name as a line into
    // ".hidden".
    EXPECT_EQ(FILE_ATTRIBUTE_NORMAL, GetFileAttributes("VelkorOption.cfg"));
    ASSERT_TRUE(SetFileAttributes("VelkorOption.cfg", FILE_ATTRIBUTE_HIDDEN));
    EXPECT_EQ(FILE_ATTRIBUTE_HIDDEN, GetFileAttributes("VelkorOption.cfg"));
    EXPECT_EQ("VelkorOption.cfg\n", ReadFile(folder / ".hidden"));

    ASSERT_TRUE(CreateDirectory("./log/", nullptr));
    EXPECT_FALSE(CreateDirectory("./log/", nullptr));
    EXPECT_EQ((DWORD)ERROR_ALREADY_EXISTS, GetLastError());
    // No parent folders are created, so a missing "no/such" gives ERROR_PATH_NOT_FOUND rather than
    // success.
    EXPECT_FALSE(CreateDirectory("./no/such/log/", nullptr));
    EXPECT_EQ((DWORD)ERROR_PATH_NOT_FOUND, GetLastError());
    DWORD dw = GetFileAttributes("./log/");
    EXPECT_EQ(FILE_ATTRIBUTE_DIRECTORY, dw);
    // The trailing slash is dropped from the stored name: the list gains "log", and the query
    // without the slash sees the same bits.
    ASSERT_TRUE(SetFileAttributes("./log/", dw | FILE_ATTRIBUTE_HIDDEN));
    EXPECT_EQ(FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN, GetFileAttributes("./log"));
    EXPECT_EQ("VelkorOption.cfg\nlog\n", ReadFile(folder / ".hidden"));

    ASSERT_TRUE(SetFileAttributes("VelkorOption.cfg", FILE_ATTRIBUTE_NORMAL));
    EXPECT_EQ(FILE_ATTRIBUTE_NORMAL, GetFileAttributes("VelkorOption.cfg"));
    // Clearing the hidden bit removes only that name's line and leaves the other lines in order.
    EXPECT_EQ("log\n", ReadFile(folder / ".hidden"));

    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributes("missing.cfg"));
    EXPECT_EQ((DWORD)ERROR_FILE_NOT_FOUND, GetLastError());
    EXPECT_FALSE(SetFileAttributes("missing.cfg", FILE_ATTRIBUTE_HIDDEN));
}

TEST(FileAttributes, DeletedFileTakesItsHiddenMarkAlong)
{
    CTestFolder folder;
    CTestFolder::WriteFile(folder / "a.pdf", "x");
    SetFileAttributes("a.pdf", FILE_ATTRIBUTE_HIDDEN);
    EXPECT_TRUE(PathFileExists("a.pdf"));
    ASSERT_TRUE(DeleteFile("a.pdf"));
    EXPECT_FALSE(PathFileExists("a.pdf"));
    EXPECT_FALSE(DeleteFile("a.pdf"));
    // The file is recreated under the old name and comes back NORMAL, so DeleteFile must also have
    // removed "a.pdf" from ".hidden".
    CTestFolder::WriteFile(folder / "a.pdf", "y");
    EXPECT_EQ(FILE_ATTRIBUTE_NORMAL, GetFileAttributes("a.pdf"));
}

// A list written by someone else may hold a line longer than any buffer, or a NUL: such a line is
// one entry, names no other file, and survives the next change of the list byte for byte.
TEST(FileAttributes, HiddenListLinesAreReadWhole)
{
    CTestFolder folder;
    CTestFolder::WriteFile(folder / "a.pdf", "x");
    CTestFolder::WriteFile(folder / "b.pdf", "x");
    // 4095 + 5 = 4100 characters. A reader that cut the line at 4095 would leave a fragment
    // "a.pdf" that names a real file.
    const std::string longLine = std::string(4095, 'x') + "a.pdf";
    // The explicit length 10 keeps the NUL and "tail". A reader stopping at the NUL would see
    // "b.pdf".
    const std::string withNul = std::string("b.pdf\0tail", 10);
    const std::string list = longLine + "\n" + withNul + "\n";
    CTestFolder::WriteFile(folder / ".hidden", list);

    EXPECT_EQ(FILE_ATTRIBUTE_NORMAL, GetFileAttributes("a.pdf"));
    EXPECT_EQ(FILE_ATTRIBUTE_NORMAL, GetFileAttributes("b.pdf"));
    // The hidden name is appended after the foreign lines, which stay untouched. Unhiding then
    // restores the exact original bytes.
    ASSERT_TRUE(SetFileAttributes("a.pdf", FILE_ATTRIBUTE_HIDDEN));
    EXPECT_EQ(list + "a.pdf\n", ReadFile(folder / ".hidden"));
    ASSERT_TRUE(SetFileAttributes("a.pdf", FILE_ATTRIBUTE_NORMAL));
    EXPECT_EQ(list, ReadFile(folder / ".hidden"));
}

TEST(FileFind, PatternsAndTheFolderItself)
{
    CTestFolder folder;
    mkdir((folder / "Update").c_str(), 0755);
    mkdir((folder / "Update/sub").c_str(), 0755);
    CTestFolder::WriteFile(folder / "Update/Renewo.exe", "1");
    CTestFolder::WriteFile(folder / "Update/readme", "2");
    CTestFolder::WriteFile(folder / "Update/old.PDF", "3");

    // "*.*" also matches dotless names and the dot entries. "*.pdf" matches "old.PDF" regardless
    // of case. A pattern ending in a slash returns the folder itself by its own name. A file name
    // with a trailing slash, a missing folder or an unmatched wildcard yields nothing.
    struct CASE
    {
        const char* pattern;
        std::set<std::string> names;
    } cases[] = {
        {"./Update/*.*", {".", "..", "sub", "Renewo.exe", "readme", "old.PDF"}},
        {"./Update/*.pdf", {"old.PDF"}},
        {"./Update/R?newo.*", {"Renewo.exe"}},
        {"./Update/readme", {"readme"}},
        {"./Update/", {"Update"}},
        {"./Update/sub/", {"sub"}},
        {"./Update/readme/", {}},
        {"./Nothing/", {}},
        {"./Update/*.txt", {}},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.pattern);
        std::set<std::string> found;
        WIN32_FIND_DATA fd;
        HANDLE h = FindFirstFile(c.pattern, &fd);
        if (h != INVALID_HANDLE_VALUE)
        {
            do
                found.insert(fd.cFileName);
            while (FindNextFile(h, &fd));
            // A walk that ends normally leaves ERROR_NO_MORE_FILES. A pattern with no match
            // returns INVALID_HANDLE_VALUE and ERROR_FILE_NOT_FOUND instead.
            EXPECT_EQ((DWORD)ERROR_NO_MORE_FILES, GetLastError());
            EXPECT_TRUE(FindClose(h));
        }
        else
            EXPECT_EQ((DWORD)ERROR_FILE_NOT_FOUND, GetLastError());
        EXPECT_EQ(c.names, found);
    }

    // The framework's walk: FindNextFile before each entry; files deleted, folders and dots kept.
    CFileFind finder;
    ASSERT_TRUE(finder.FindFile("./Update/*.*"));
    BOOL bMore = TRUE;
    std::set<std::string> dirs;
    while (bMore)
    {
        // FALSE from FindNextFile still loads the last entry, so the loop body runs once more for
        // it before stopping.
        bMore = finder.FindNextFile();
        if (finder.IsDirectory())
        {
            dirs.insert((const char*)finder.GetFileName());
            EXPECT_EQ(finder.IsDots() != 0, finder.GetFileName() == "." || finder.GetFileName() == "..");
            continue;
        }
        EXPECT_EQ(CString("./Update/") + finder.GetFileName(), finder.GetFilePath());
        // Files are deleted during the walk without disturbing it. Afterwards only the directories
        // ".", ".." and "sub" have been seen.
        EXPECT_TRUE(DeleteFile(finder.GetFilePath()));
    }
    finder.Close();
    EXPECT_EQ((std::set<std::string>{".", "..", "sub"}), dirs);
    EXPECT_FALSE(PathFileExists("./Update/readme"));

    ASSERT_TRUE(finder.FindFile("./Update/"));
    finder.FindNextFile();
    EXPECT_TRUE(finder.IsDirectory());
    EXPECT_FALSE(finder.IsDots());
    // The folder's path comes back without the slash given in the pattern.
    EXPECT_STREQ("./Update", finder.GetFilePath());
    EXPECT_FALSE(finder.FindFile("./pdfdownload/"));
}

TEST(Paths, SplitPath)
{
    // Only the last dot starts the extension ("Parvel.tar.gz" gives ".gz"). A path ending in "/"
    // has an empty name.
    struct CASE
    {
        const char* path;
        const char* dir;
        const char* name;
        const char* ext;
    } cases[] = {
        {"/opt/parvel/bin/Parvel", "/opt/parvel/bin/", "Parvel", ""},
        {"/opt/parvel/Parvel.exe", "/opt/parvel/", "Parvel", ".exe"},
        {"Parvel.tar.gz", "", "Parvel.tar", ".gz"},
        {"./dir.d/file", "./dir.d/", "file", ""},
        {"/root/", "/root/", "", ""},
        {"", "", "", ""},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.path);
        // Each buffer starts as "x", so an empty expected part proves the call wrote it. The drive
        // is always empty here.
        char drive[3] = "x", dir[260] = "x", name[256] = "x", ext[256] = "x";
        EXPECT_EQ(0, _splitpath_s(c.path, drive, 3, dir, 260, name, 256, ext, 256));
        EXPECT_STREQ("", drive);
        EXPECT_STREQ(c.dir, dir);
        EXPECT_STREQ(c.name, name);
        EXPECT_STREQ(c.ext, ext);
    }
    // A part longer than its buffer: nothing is written past it, every part comes back empty.
    char drive[3], dir[8] = "x", name[256] = "x", ext[256] = "x";
    // "/a/long/folder/" needs 15 characters plus the NUL, but dir holds 8, so ERANGE is returned.
    EXPECT_EQ(ERANGE, _splitpath_s("/a/long/folder/name", drive, 3, dir, sizeof(dir), name, 256, ext, 256));
    EXPECT_STREQ("", dir);
    EXPECT_STREQ("", name);
}

TEST(Paths, TempPathAndModuleFileName)
{
    CTestFolder folder;
    // The per-user subfolder is named with the effective uid, so users sharing one temp root get
    // separate folders.
    const std::string user = "parvel-" + std::to_string(geteuid()) + "/";
    char buf[260];
    DWORD n = GetTempPath(sizeof(buf), buf);
    EXPECT_EQ(folder / "tmp/" + user, std::string(buf));
    EXPECT_EQ(strlen(buf), n);
    // With a 3-byte buffer the call returns the size needed, which is the length plus the NUL.
    EXPECT_EQ(n + 1, GetTempPath(3, buf)); // too small: the size needed
    // TMPDIR replaces the root but keeps the user part. With TMPDIR unset the root falls back to
    // "/tmp/".
    setenv("TMPDIR", "/var/tmp/", 1);
    GetTempPath(sizeof(buf), buf);
    EXPECT_EQ("/var/tmp/" + user, std::string(buf));
    unsetenv("TMPDIR");
    GetTempPath(sizeof(buf), buf);
    EXPECT_EQ("/tmp/" + user, std::string(buf));
    // The user's runtime folder is the user's own already.
    setenv("XDG_RUNTIME_DIR", (folder / "run").c_str(), 1);
    // An absolute XDG_RUNTIME_DIR is used as is, with a slash added and no user part.
    GetTempPath(sizeof(buf), buf);
    EXPECT_EQ(folder / "run/", std::string(buf));
    // With TMPDIR also unset, the fallback is "/tmp/" plus the user part.
    setenv("XDG_RUNTIME_DIR", "relative/run", 1);  // not a runtime folder
    GetTempPath(sizeof(buf), buf);
    EXPECT_EQ("/tmp/" + user, std::string(buf));
    unsetenv("XDG_RUNTIME_DIR");

    char path[MAX_PATH];
    // The result is the absolute path of the running test binary.
    DWORD len = GetModuleFileName(nullptr, path, sizeof(path));
    ASSERT_GT(len, 0u);
    EXPECT_EQ('/', path[0]);
    EXPECT_STREQ("platform_tests", strrchr(path, '/') + 1);
    char tiny[5];
    // For a 5-byte buffer the path is cut to 4 characters plus the NUL. The call returns the
    // buffer size and sets ERROR_INSUFFICIENT_BUFFER.
    EXPECT_EQ(5u, GetModuleFileName(nullptr, tiny, sizeof(tiny)));
    EXPECT_EQ((DWORD)ERROR_INSUFFICIENT_BUFFER, GetLastError());
    EXPECT_EQ(4u, strlen(tiny));
}

TEST(Paths, PrivateFolderIsTheUsersAlone)
{
    CTestFolder folder;
    // An existing folder of the user's own is kept and tightened to exactly 0700. The 07777 mask
    // shows that the sticky bit of 01777 is cleared too. A link, a file or a folder owned by
    // someone else is refused.
    struct CASE
    {
        const char* name;
        std::function<void(const std::string&)> prepare;
        BOOL bPrivate;
        mode_t mode;  // after the call, when private
    } cases[] = {
        {"missing", [](const std::string&) {}, TRUE, 0700},
        {"own and private", [](const std::string& p) { mkdir(p.c_str(), 0700); }, TRUE, 0700},
        {"own, others may read", [](const std::string& p) { mkdir(p.c_str(), 0755); chmod(p.c_str(), 0755); }, TRUE, 0700},
        {"own, others may write", [](const std::string& p) { mkdir(p.c_str(), 0777); chmod(p.c_str(), 01777); }, TRUE, 0700},
        {"symbolic link to an own folder", [&](const std::string& p) {
             mkdir((folder / "target").c_str(), 0700);
             ASSERT_EQ(0, symlink((folder / "target").c_str(), p.c_str()));
         }, FALSE, 0},
        {"a file", [](const std::string& p) { fclose(fopen(p.c_str(), "w")); }, FALSE, 0},
        {"another user's", [](const std::string& p) {
             mkdir(p.c_str(), 0700);
             // Adding 4242 to the effective uid gives some other uid. Giving the folder to it
             // needs privilege, so without it the test is skipped.
             if (chown(p.c_str(), geteuid() + 4242, getegid()) != 0)
                 GTEST_SKIP() << "only root can give a folder away";
         }, FALSE, 0},
    };
    int n = 0;
    for (const CASE& c : cases)
    {
        const std::string path = folder / ("case" + std::to_string(n++));
        c.prepare(path);
        // ASSERT and GTEST_SKIP inside a lambda only leave the lambda, so the test must stop here
        // itself.
        if (HasFatalFailure() || IsSkipped())
            return;
        // Clearing the error first means ERROR_ACCESS_DENIED can only have come from this call.
        SetLastError(0);
        EXPECT_EQ(c.bPrivate, CreatePrivateDirectory((path + "/").c_str())) << c.name;
        struct stat st = {};
        if (c.bPrivate)
        {
            // lstat rather than stat makes sure the path itself is a directory and not a link to
            // one.
            ASSERT_EQ(0, lstat(path.c_str(), &st)) << c.name;
            EXPECT_TRUE(S_ISDIR(st.st_mode)) << c.name;
            EXPECT_EQ(c.mode, st.st_mode & 07777) << c.name;
        }
        else
            EXPECT_EQ((DWORD)ERROR_ACCESS_DENIED, GetLastError()) << c.name;
    }
    // A folder that cannot be made: its parent is missing.
    EXPECT_FALSE(CreatePrivateDirectory((folder / "no/such/folder").c_str()));
}
