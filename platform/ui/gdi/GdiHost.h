// What the drawing layer needs from the windowing layer above it: wx and X calls are made on the
// GUI thread, and an icon's picture belongs to the icon, which is a windowing object. The core
// fills these in when it is loaded; until then calls run where they are made and icons show none.
#pragma once

#include <functional>
#include "GdiApi.h"

class wxBitmap;

namespace gdi {

struct Host
{
    void (*pfnRunOnGui)(const std::function<void()>& fn) = nullptr;  // runs fn, waiting for it
    const wxBitmap* (*pfnIconPicture)(HICON hIcon) = nullptr;
};

void SetHost(const Host& host);
void OnGuiThread(const std::function<void()>& fn);
const wxBitmap* IconPicture(HICON hIcon);

}  // namespace gdi
