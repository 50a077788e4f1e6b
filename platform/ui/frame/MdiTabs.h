// Inside the framework: the tab control of an MDI frame, whose pages are its document tabs.
// Not in the frame's header, so that the program sees no wx type there.
#pragma once

#include "WinTypes.h"
#include "UiExport.h"

class wxAuiNotebook;

// The frame's tab control; NULL for a window that is no MDI frame.
PARVEL_UI_API wxAuiNotebook* AfxMDITabsOf(HWND hFrame);
