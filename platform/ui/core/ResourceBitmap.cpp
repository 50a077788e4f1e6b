// Bitmaps of the program's resources: the resource registry holds their file bytes, the drawing
// layer makes the bitmap.
#include "GdiImpl.h"
#include "GdiObject.h"
#include "ResourceRegistry.h"
#include "WinUser.h"

HBITMAP LoadBitmap(HINSTANCE, LPCSTR name)
{
    const void* data = nullptr;
    DWORD size = 0;
    if (!name || !CResourceRegistry::FindData(name, RT_BITMAP, &data, &size))
    {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return nullptr;
    }
    return gdi::BitmapFromImage(data, size);
}

BOOL CBitmap::LoadBitmap(UINT nIDResource)
{
    return Attach((HGDIOBJ)::LoadBitmap(nullptr, MAKEINTRESOURCE(nIDResource)));
}
