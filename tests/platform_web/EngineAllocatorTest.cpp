// The GUI process runs WebKit on the system allocator, chosen before WebKit started; the web
// processes it starts keep WebKit's own.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include "AfxWin.h"
#include "GuiWait.h"
#include "ProcessTree.h"
#include "WebViewPool.h"

namespace
{
// The variables a process started with, NUL-separated as the kernel keeps them.
std::string StartEnvironment(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/environ", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool Carries(const std::string& environ, const std::string& name)
{
    const std::string entry = name + "=";
    return environ.compare(0, entry.size(), entry) == 0 || environ.find('\0' + entry) != std::string::npos;
}
}  // namespace

TEST(EngineAllocatorTest, TheGuiProcessRunsOnTheSystemAllocatorAndItsWebProcessesOnWebKits)
{
    // WebKit's allocator answers whether its primary heap is its own (false: the system's).
    using IsEnabled = bool (*)(int);
    auto pfnIsEnabled = reinterpret_cast<IsEnabled>(dlsym(RTLD_DEFAULT, "_ZN7bmalloc3api9isEnabledENS_8HeapKindE"));
    if (!pfnIsEnabled)
        GTEST_SKIP() << "this WebKit does not tell which allocator it runs on";
    // Looked up, not linked: a program that lists the library before WebKit would run its
    // constructor too late, and this test would not see it.
    auto pfnChosen = reinterpret_cast<bool (*)()>(dlsym(RTLD_DEFAULT, "ParvelEngineAllocatorChosen"));
    ASSERT_TRUE(pfnChosen);
    ASSERT_FALSE(getenv("Malloc") && !pfnChosen()) << "run without Malloc in the environment";
    EXPECT_TRUE(pfnChosen());
    EXPECT_FALSE(pfnIsEnabled(0));

    // Once the web context is made the choice goes from the environment: the web processes,
    // started then, do not carry it.
    AfxPrewarmHtmlView();
    CWnd shown;
    ASSERT_TRUE(shown.CreateEx(0, nullptr, "shown", WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 100), nullptr, 0));
    std::vector<pid_t> web;
    ASSERT_TRUE(WaitFor([&] { return !(web = DescendantProcesses(getpid(), "WebKitWebProces")).empty(); }, 20000));
    EXPECT_EQ(getenv("Malloc"), nullptr);
    for (pid_t pid : web)
        EXPECT_FALSE(Carries(StartEnvironment(pid), "Malloc")) << "web process " << pid;
}
