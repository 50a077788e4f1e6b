// The framework's device context, CDC. The window-bound ones are the windowing core's (WndDC.h).
#pragma once

#include "CString.h"
#include "GdiApi.h"
#include "GdiObject.h"
#include "UiExport.h"

// CDC holds one HDC in m_hDC and forwards most attribute, pixel, line and text calls to the
// GdiApi.h functions of the same name, passing that handle along. Attach, Detach,
// CreateCompatibleDC and DeleteDC set or clear the handle, and FromHandle hands out a wrapper that
// does not own it. The SelectObject overloads return a pointer typed like the object passed in.
// Other DCs, as in the blits, are taken by pointer.
PARVEL_UI_BEGIN_EXPORTS

class CDC
{
public:
    CDC() = default;
    virtual ~CDC();
    // Copying is deleted, so a CDC cannot be duplicated along with its handle; code that needs one
    // passes a CDC pointer instead.
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    // The wrapped handle, nullptr until attached or created; the inline forwarders pass it on
    // without checking it.
    HDC m_hDC = nullptr;

    HDC GetSafeHdc() const { return m_hDC; }
    operator HDC() const { return m_hDC; }
    BOOL Attach(HDC hdc);
    HDC Detach();
    // A wrapper that does not own the DC; it lives until the DC is deleted or released.
    static CDC* FromHandle(HDC hdc);

    BOOL CreateCompatibleDC(CDC* pDC);
    BOOL DeleteDC();

    CGdiObject* SelectObject(CGdiObject* obj);
    CBitmap* SelectObject(CBitmap* bitmap);
    CBrush* SelectObject(CBrush* brush);
    CPen* SelectObject(CPen* pen);
    CFont* SelectObject(CFont* font);
    CGdiObject* SelectStockObject(int index);
    CFont* GetCurrentFont() const;

    int SetBkMode(int mode) { return ::SetBkMode(m_hDC, mode); }
    int GetBkMode() const { return ::GetBkMode(m_hDC); }
    COLORREF SetBkColor(COLORREF c) { return ::SetBkColor(m_hDC, c); }
    COLORREF GetBkColor() const { return ::GetBkColor(m_hDC); }
    COLORREF SetTextColor(COLORREF c) { return ::SetTextColor(m_hDC, c); }
    COLORREF GetTextColor() const { return ::GetTextColor(m_hDC); }
    int GetDeviceCaps(int index) const { return ::GetDeviceCaps(m_hDC, index); }

    // A null brush pointer reaches ::FillRect as nullptr; otherwise the CBrush is converted to its
    // HBRUSH.
    void FillRect(const RECT* rc, CBrush* brush) { ::FillRect(m_hDC, rc, brush ? (HBRUSH)*brush : nullptr); }
    // As in the framework, this leaves the background colour set to the fill colour.
    void FillSolidRect(const RECT* rc, COLORREF color);
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF color);
    BOOL BitBlt(int x, int y, int cx, int cy, CDC* src, int xSrc, int ySrc, DWORD rop);
    BOOL StretchBlt(int x, int y, int cx, int cy, CDC* src, int xSrc, int ySrc, int cxSrc, int cySrc, DWORD rop);
    BOOL TransparentBlt(int x, int y, int cx, int cy, CDC* src, int xSrc, int ySrc, int cxSrc, int cySrc,
                        UINT crTransparent);
    COLORREF GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }
    COLORREF SetPixel(int x, int y, COLORREF c) { return ::SetPixel(m_hDC, x, y, c); }
    POINT MoveTo(int x, int y);
    int SetROP2(int rop2) { return ::SetROP2(m_hDC, rop2); }
    int GetROP2() const { return ::GetROP2(m_hDC); }
    // A one-pixel frame: top and left in one colour, bottom and right in the other.
    void Draw3dRect(const RECT* rc, COLORREF clrTopLeft, COLORREF clrBottomRight);
    BOOL LineTo(int x, int y) { return ::LineTo(m_hDC, x, y); }
    BOOL Rectangle(int l, int t, int r, int b) { return ::Rectangle(m_hDC, l, t, r, b); }
    // rc is dereferenced here, so it must not be null; its four edges go to ::Rectangle in left,
    // top, right, bottom order.
    BOOL Rectangle(const RECT* rc) { return ::Rectangle(m_hDC, rc->left, rc->top, rc->right, rc->bottom); }

    int DrawText(LPCSTR text, int len, RECT* rc, UINT format) { return ::DrawText(m_hDC, text, len, rc, format); }
    // The length is taken from GetLength() and passed explicitly, so the call does not depend on
    // finding a terminator in the text.
    int DrawText(const CString& text, RECT* rc, UINT format)
    {
        return ::DrawText(m_hDC, text, text.GetLength(), rc, format);
    }
    BOOL TextOut(int x, int y, LPCSTR text, int len) { return ::TextOut(m_hDC, x, y, text, len); }
    // The CString overload hands the string and its GetLength() to ::TextOut, as DrawText does.
    BOOL TextOut(int x, int y, const CString& text) { return ::TextOut(m_hDC, x, y, text, text.GetLength()); }
    SIZE GetTextExtent(LPCSTR text, int len) const;
    // Delegates to the pointer-and-length overload with the string's own length.
    SIZE GetTextExtent(const CString& text) const { return GetTextExtent(text, text.GetLength()); }
    BOOL GetTextMetrics(TEXTMETRICA* tm) const { return ::GetTextMetrics(m_hDC, tm); }

protected:
    bool m_bTemporary = false;
    friend struct CDCWrappers;
};

PARVEL_UI_END_EXPORTS
