// Resources of the program: strings through CString::LoadString, embedded files by id and type,
// shared icons.
#include <gtest/gtest.h>
#include <cstring>
#include <set>
#include "AfxWin.h"

namespace
{
CResourceRegistrar s_reg([] {
    CResourceRegistry::AddString(128, "Velkor速递网点客户端");
    static const char s_named[] = "named data";
    CResourceRegistry::AddData("CONFIG", RT_RCDATA, s_named, (DWORD)strlen(s_named));
});
}  // namespace

TEST(Resource, StringTableReachesCString)
{
    CString s;
    EXPECT_TRUE(s.LoadString(128));
    EXPECT_STREQ("Velkor速递网点客户端", s);
    EXPECT_FALSE(s.LoadString(64000));
    char buf[8];
    EXPECT_EQ(7, LoadString(nullptr, 128, buf, sizeof buf));  // cut to the buffer, NUL-terminated
    EXPECT_EQ(0, memcmp(buf, "Velkor", 6));
}

TEST(Resource, EmbeddedFileIsFoundByIdAndType)
{
    HRSRC h = FindResource(nullptr, MAKEINTRESOURCE(355), "GIF");
    ASSERT_NE(nullptr, h);
    EXPECT_EQ(h, FindResource(nullptr, "#355", "gif"));  // names compare without case
    DWORD n = SizeofResource(nullptr, h);
    const unsigned char* p = (const unsigned char*)LockResource(LoadResource(nullptr, h));
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(43u, n);
    EXPECT_EQ(0, memcmp(p, "GIF89a", 6));
    EXPECT_EQ(0x3B, p[n - 1]);
    EXPECT_EQ(nullptr, FindResource(nullptr, MAKEINTRESOURCE(356), "GIF"));
    EXPECT_EQ(nullptr, FindResource(nullptr, MAKEINTRESOURCE(355), RT_BITMAP));
    HRSRC hn = FindResource(nullptr, "config", RT_RCDATA);
    ASSERT_NE(nullptr, hn);
    EXPECT_EQ(10u, SizeofResource(nullptr, hn));
}

TEST(Resource, AnIconIsOneSharedHandleHoweverOftenItIsLoaded)
{
    // Every window and tray step loads its icon again: the records must not grow with it.
    std::set<HICON> handles;
    for (int i = 0; i < 50; ++i)
        handles.insert(LoadIcon(nullptr, MAKEINTRESOURCE(345)));
    ASSERT_EQ(1u, handles.size());
    HICON h = *handles.begin();
    ASSERT_NE(nullptr, h);
    // Destroying a shared icon leaves it to the others who show it.
    EXPECT_TRUE(DestroyIcon(h));
    EXPECT_EQ(h, LoadIcon(nullptr, MAKEINTRESOURCE(345)));
    EXPECT_EQ(nullptr, LoadIcon(nullptr, MAKEINTRESOURCE(346)));
    EXPECT_FALSE(DestroyIcon(nullptr));
}
