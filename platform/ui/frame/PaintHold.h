// Holds the paints of a window's top-level window while the object lives. The tab control paints
// at once after each change (wxWindow::Update), and a tab's coming, going or new caption makes
// several changes: each painted the whole page view again. Held, they come as one paint with the
// next frame.
#pragma once

class wxWindow;
typedef struct _GdkWindow GdkWindow;

class CPaintHold
{
public:
    explicit CPaintHold(wxWindow* pWindow);
    ~CPaintHold();
    CPaintHold(const CPaintHold&) = delete;
    CPaintHold& operator=(const CPaintHold&) = delete;

private:
    GdkWindow* m_pHeld;
};
