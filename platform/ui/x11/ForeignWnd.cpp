// Top-level windows of other processes: the core gives them handles, and this class reaches them
// over X11 (X11Window.h). It also takes over the window manager's duties for our own top-level
// windows when none runs.
#include "WndClass.h"
#include "DesktopHooks.h"
#include "X11Topmost.h"
#include "X11Window.h"

namespace
{

class CForeignWndClass : public CWndClass
{
public:
    CForeignWndClass() : CWndClass("#ForeignWindow") {}
    BOOL Show(WndRecord* p, int nCmdShow) const override { return X11ShowWindow(p->Handle(), nCmdShow); }
    BOOL Activate(WndRecord* p) const override { return X11SetForegroundWindow(p->Handle()); }
    LRESULT Send(WndRecord* p, UINT msg, WPARAM wParam, LPARAM lParam) const override
    {
        return X11SendMessage(p->Handle(), msg, wParam, lParam);
    }
    BOOL Exists(HWND h) const override { return X11IsWindow(h); }
};

const bool s_bInstalled = [] {
    static CForeignWndClass s_class;
    CWndClassRegistry::SetForeign(&s_class);
    DesktopHooks hooks;
    hooks.pfnWindowManagerRuns = &X11WindowManagerRuns;
    hooks.pfnSetIconicState = &X11SetIconicState;
    hooks.pfnKeepTopmostAbove = &X11KeepTopmostAbove;
    hooks.pfnForgetWindow = &X11ForgetProps;
    SetDesktopHooks(hooks);
    return true;
}();

}  // namespace
