// The animated-GIF control: splits a GIF into one-frame GIFs that the picture loader decodes,
// and composes them on an off-screen surface from a thread of its own.
#include "PictureEx.h"

#include <algorithm>
#include <cstring>
#include "KernelObject.h"

namespace
{
// Header and logical screen descriptor; the global colour table follows them.
const size_t kGifHeaderSize = 13;
// Larger than any screen the control is shown on: a picture beyond it is refused, not fitted.
const int kMaxPictureSide = 4096;

// Reads a little-endian 16-bit value. For example, the bytes 0x40 0x01 give 320.
unsigned Word(const unsigned char* p)
{
    return (unsigned)p[0] | ((unsigned)p[1] << 8);
}

size_t ColorTableSize(unsigned char packed)
{
    // The table is present only when the high bit is set. It then has 2^(n+1) entries of 3 bytes,
    // where n is the low three bits. For example, 0xF7 gives 3 × 256 = 768 bytes, and 0x80 gives
    // 6.
    return (packed & 0x80) ? 3u * (1u << ((packed & 7) + 1)) : 0;
}

// A movable global block holding a copy of the bytes; null when it cannot be made.
HGLOBAL CopyToGlobal(const void* pData, size_t nSize)
{
    HGLOBAL hGlobal = GlobalAlloc(GMEM_MOVEABLE, nSize);
    if (!hGlobal)
        return nullptr;
    void* pCopy = GlobalLock(hGlobal);
    if (!pCopy)
    {
        GlobalFree(hGlobal);
        return nullptr;
    }
    memcpy(pCopy, pData, nSize);
    GlobalUnlock(hGlobal);
    return hGlobal;
}

// A memory DC and a bitmap of the size, both compatible with the model DC, the bitmap selected;
// on failure nothing is left made.
BOOL MakeSurface(HDC hModel, int nWidth, int nHeight, HDC* phDC, HBITMAP* phBitmap, HGDIOBJ* phOld)
{
    // The bitmap is made from the model DC, not from the new memory DC. A fresh memory DC holds
    // only a one-pixel monochrome bitmap, and a bitmap made compatible with it would be monochrome
    // too.
    HDC hDC = CreateCompatibleDC(hModel);
    HBITMAP hBitmap = hDC ? CreateCompatibleBitmap(hModel, nWidth, nHeight) : nullptr;
    if (!hDC || !hBitmap)
    {
        if (hBitmap)
            DeleteObject((HGDIOBJ)hBitmap);
        if (hDC)
            DeleteDC(hDC);
        return FALSE;
    }
    *phOld = SelectObject(hDC, (HGDIOBJ)hBitmap);
    *phDC = hDC;
    *phBitmap = hBitmap;
    return TRUE;
}

// Puts the replaced bitmap back and frees the DC and the bitmap; all three handles are cleared.
void FreeSurface(HDC* phDC, HBITMAP* phBitmap, HGDIOBJ* phOld)
{
    if (*phDC)
    {
        // The original bitmap is selected back first, because a bitmap that is still selected into
        // a DC cannot be deleted.
        SelectObject(*phDC, *phOld);
        DeleteDC(*phDC);
    }
    if (*phBitmap)
        DeleteObject((HGDIOBJ)*phBitmap);
    *phDC = nullptr;
    *phBitmap = nullptr;
    *phOld = nullptr;
}
}  // namespace

BEGIN_MESSAGE_MAP(CPictureEx, CStatic)
    ON_WM_DESTROY()
    ON_WM_PAINT()
END_MESSAGE_MAP()

CPictureEx::CPictureEx()
    : m_pictureSize{0, 0},
      m_clrBackground(RGB(255, 255, 255)),
      m_nCurrFrame(0),
      m_nDataSize(0),
      m_nCurrOffset(0),
      m_nGlobalCTSize(0),
      m_bIsGIF(FALSE),
      m_bIsPlaying(FALSE),
      m_bExitThread(FALSE),
      m_bIsInitialized(FALSE),
      m_hMemDC(nullptr),
      m_hBitmap(nullptr),
      m_hOldBitmap(nullptr),
      m_hDispMemDC(nullptr),
      m_hDispMemBM(nullptr),
      m_hDispOldBM(nullptr),
      m_dispSize{0, 0},
      m_bDispSaved(FALSE),
      m_hThread(nullptr),
      m_hExitEvent(nullptr),
      m_pPicture(nullptr),
      m_pRawData(nullptr)
{
    // A manual-reset event, created unsignalled. Stop signals it to cut short the animation
    // thread's wait between frames, then resets it.
    m_hExitEvent = CreateEvent(nullptr, TRUE, FALSE, nullptr);
}

CPictureEx::~CPictureEx()
{
    // UnLoad stops the thread before the event it waits on is closed.
    UnLoad();
    if (m_hExitEvent)
        CloseHandle(m_hExitEvent);
    m_hExitEvent = nullptr;
}

BOOL CPictureEx::Load(LPCSTR lpszResourceName, LPCSTR lpszResourceType)
{
    HINSTANCE hInstance = AfxGetResourceHandle();
    HRSRC hResource = ::FindResource((HMODULE)hInstance, lpszResourceName, lpszResourceType);
    if (!hResource)
        return FALSE;
    HGLOBAL hResData = ::LoadResource((HMODULE)hInstance, hResource);
    if (!hResData)
        return FALSE;
    DWORD dwSize = ::SizeofResource((HMODULE)hInstance, hResource);
    const void* pResData = ::LockResource(hResData);
    if (!pResData || dwSize == 0)
        return FALSE;

    // The resource bytes are copied into a real global block, because Load locks the block and
    // trims the size to GlobalSize. The copy is freed right after, since Load keeps no pointer
    // into it.
    HGLOBAL hGlobal = CopyToGlobal(pResData, dwSize);
    if (!hGlobal)
        return FALSE;

    BOOL bResult = Load(hGlobal, dwSize);
    GlobalFree(hGlobal);
    return bResult;
}

BOOL CPictureEx::Load(HGLOBAL hGlobal, DWORD dwSize)
{
    // Any earlier picture, animation and surface are released before the new data is read.
    UnLoad();

    m_pRawData = (const unsigned char*)GlobalLock(hGlobal);
    if (!m_pRawData)
        return FALSE;
    // Never read past the block, whatever size the caller claims.
    m_nDataSize = dwSize;
    if (m_nDataSize > GlobalSize(hGlobal))
        m_nDataSize = GlobalSize(hGlobal);

    // Data that does not start with the GIF signature goes to the picture loader as it is.
    m_bIsGIF = m_nDataSize >= 3 && memcmp(m_pRawData, "GIF", 3) == 0;
    BOOL bLoaded = FALSE;
    if (!m_bIsGIF)
    {
        bLoaded = LoadSinglePicture(m_pRawData, m_nDataSize);
        if (bLoaded)
        {
            OLE_XSIZE_HIMETRIC hmWidth = 0;
            OLE_YSIZE_HIMETRIC hmHeight = 0;
            m_pPicture->get_Width(&hmWidth);
            m_pPicture->get_Height(&hmHeight);
            HDC hDC = ::GetDC(m_hWnd);
            // The picture's HIMETRIC size is turned into pixels at the DC's DPI. For example, 2540
            // HIMETRIC (one inch) at 96 DPI gives 96 pixels.
            m_pictureSize.cx = MulDiv(hmWidth, GetDeviceCaps(hDC, LOGPIXELSX), 2540);
            m_pictureSize.cy = MulDiv(hmHeight, GetDeviceCaps(hDC, LOGPIXELSY), 2540);
            ::ReleaseDC(m_hWnd, hDC);
        }
    }
    else if (m_nDataSize >= kGifHeaderSize)
    {
        // The logical screen descriptor starts after the 6-byte signature. It holds the width at
        // +0, the height at +2 and the packed byte at +4, which gives the size of the global
        // colour table.
        const unsigned char* pLSD = m_pRawData + 6;
        m_nGlobalCTSize = ColorTableSize(pLSD[4]);
        m_pictureSize.cx = (LONG)Word(pLSD);
        m_pictureSize.cy = (LONG)Word(pLSD + 2);

        int nFrames = 0;
        m_nCurrOffset = kGifHeaderSize + m_nGlobalCTSize;
        // The first pass only counts frames. It stops at the trailer or at the first block that is
        // unknown or cut short.
        while (SkipNextGraphicBlock())
            ++nFrames;

        if (nFrames == 1)
            bLoaded = LoadSinglePicture(m_pRawData, m_nDataSize);
        else if (nFrames > 1)
        {
            m_nCurrOffset = kGifHeaderSize + m_nGlobalCTSize;
            TFrame frame;
            size_t nBlockLen = 0;
            HGLOBAL hFrame;
            while ((hFrame = GetNextGraphicBlock(&nBlockLen, &frame.m_nDelay, &frame.m_frameSize,
                                                 &frame.m_frameOffset, &frame.m_nDisposal)) != nullptr)
            {
                IStream* pStream = nullptr;
                // The stream is created to free hFrame when it is released. Only when there is no
                // stream is the block freed by hand.
                if (FAILED(CreateStreamOnHGlobal(hFrame, TRUE, &pStream)) || !pStream)
                {
                    GlobalFree(hFrame);
                    continue;
                }
                frame.m_pPicture = nullptr;
                HRESULT hr = OleLoadPicture(pStream, (LONG)nBlockLen, FALSE, IID_IPicture, (void**)&frame.m_pPicture);
                pStream->Release();
                if (FAILED(hr) || !frame.m_pPicture)
                    continue;
                m_frames.push_back(frame);
            }
            bLoaded = !m_frames.empty();
        }
    }

    // The caller's block is unlocked and the raw pointer cleared here. All walking of the GIF has
    // to finish before this point.
    GlobalUnlock(hGlobal);
    m_pRawData = nullptr;
    if (!bLoaded)
    {
        UnLoad();
        return FALSE;
    }
    // A picture that loads but has a zero size, or a side over kMaxPictureSide, fails here and is
    // unloaded.
    if (!PrepareDC(m_pictureSize.cx, m_pictureSize.cy))
    {
        UnLoad();
        return FALSE;
    }
    return TRUE;
}

BOOL CPictureEx::LoadSinglePicture(const void* pData, size_t nSize)
{
    // The stream gets a copy: the caller's block is not the stream's to free.
    HGLOBAL hCopy = CopyToGlobal(pData, nSize);
    if (!hCopy)
        return FALSE;

    IStream* pStream = nullptr;
    if (FAILED(CreateStreamOnHGlobal(hCopy, TRUE, &pStream)) || !pStream)
    {
        GlobalFree(hCopy);
        return FALSE;
    }
    HRESULT hr = OleLoadPicture(pStream, (LONG)nSize, FALSE, IID_IPicture, (void**)&m_pPicture);
    pStream->Release();
    if (FAILED(hr) || !m_pPicture)
    {
        m_pPicture = nullptr;
        return FALSE;
    }
    return TRUE;
}

CPictureEx::GIFBlockTypes CPictureEx::GetNextBlock() const
{
    if (m_nCurrOffset >= m_nDataSize)
        return BLOCK_UNKNOWN;
    // The block type is read from the introducer byte. An extension's kind comes from the second
    // byte, which is read only when it lies inside the data.
    switch (m_pRawData[m_nCurrOffset])
    {
    case 0x21:
        if (m_nCurrOffset + 1 >= m_nDataSize)
            return BLOCK_UNKNOWN;
        switch (m_pRawData[m_nCurrOffset + 1])
        {
        case 0x01: return BLOCK_PLAINTEXT;
        case 0xF9: return BLOCK_CONTROLEXT;
        case 0xFE: return BLOCK_COMMEXT;
        case 0xFF: return BLOCK_APPEXT;
        default: return BLOCK_UNKNOWN;
        }
    case 0x2C: return BLOCK_IMAGE;
    case 0x3B: return BLOCK_TRAILER;
    default: return BLOCK_UNKNOWN;
    }
}

// Adds up each length-prefixed sub-block, counting its length byte, through the zero terminator.
// For example, the bytes 3 a b c 2 d e 0 give 4 + 3 + 1 = 8. If no terminator is found before the
// end of the data, the result is 0.
size_t CPictureEx::GetSubBlocksLen(size_t nOffset) const
{
    size_t nLen = 0;
    while (nOffset < m_nDataSize)
    {
        size_t n = m_pRawData[nOffset];
        // A length byte can point past the data. The final bounds check in GetNextBlockLen catches
        // that case.
        nLen += n + 1;
        if (n == 0)
            return nLen;
        nOffset += n + 1;
    }
    return 0;
}

size_t CPictureEx::GetNextBlockLen() const
{
    size_t nLen = 0;
    size_t nSubBlocks = 0;
    switch (GetNextBlock())
    {
    case BLOCK_APPEXT:
        // The fixed parts before the sub-blocks are: 14 bytes for an application extension, 2 for
        // a comment and 15 for plain text. A graphic control extension always has 8 bytes in all.
        nSubBlocks = GetSubBlocksLen(m_nCurrOffset + 14);
        nLen = nSubBlocks ? 14 + nSubBlocks : 0;
        break;
    case BLOCK_COMMEXT:
        nSubBlocks = GetSubBlocksLen(m_nCurrOffset + 2);
        nLen = nSubBlocks ? 2 + nSubBlocks : 0;
        break;
    case BLOCK_CONTROLEXT:
        nLen = 8;
        break;
    case BLOCK_PLAINTEXT:
        nSubBlocks = GetSubBlocksLen(m_nCurrOffset + 15);
        nLen = nSubBlocks ? 15 + nSubBlocks : 0;
        break;
    case BLOCK_IMAGE:
    {
        if (m_nCurrOffset + 10 > m_nDataSize)
            return 0;
        // An image block is made of a 10-byte descriptor, the local colour table sized from the
        // packed byte at +9, and one code-size byte, followed by the data sub-blocks.
        size_t nLocalCT = ColorTableSize(m_pRawData[m_nCurrOffset + 9]);
        nSubBlocks = GetSubBlocksLen(m_nCurrOffset + 10 + nLocalCT + 1);
        nLen = nSubBlocks ? 10 + nLocalCT + 1 + nSubBlocks : 0;
        break;
    }
    case BLOCK_TRAILER:
        nLen = 1;
        break;
    case BLOCK_UNKNOWN:
        return 0;
    }
    // Every block length passes this check, so skipping a block never moves the offset past the
    // data.
    if (nLen == 0 || m_nCurrOffset + nLen > m_nDataSize)
        return 0;
    return nLen;
}

BOOL CPictureEx::SkipNextBlock()
{
    size_t nLen = GetNextBlockLen();
    if (nLen == 0)
        return FALSE;
    m_nCurrOffset += nLen;
    return TRUE;
}

BOOL CPictureEx::SkipNextGraphicBlock()
{
    GIFBlockTypes block;
    // Application and comment extensions before a frame are skipped.
    while ((block = GetNextBlock()) == BLOCK_APPEXT || block == BLOCK_COMMEXT)
        if (!SkipNextBlock())
            return FALSE;
    if (block != BLOCK_CONTROLEXT && block != BLOCK_IMAGE && block != BLOCK_PLAINTEXT)
        return FALSE;
    if (block == BLOCK_CONTROLEXT)
    {
        // After a control extension, further extensions may come before the image or plain-text
        // block that closes the frame.
        while ((block = GetNextBlock()) == BLOCK_CONTROLEXT || block == BLOCK_APPEXT || block == BLOCK_COMMEXT)
            if (!SkipNextBlock())
                return FALSE;
        if (block != BLOCK_IMAGE && block != BLOCK_PLAINTEXT)
            return FALSE;
    }
    // Returns FALSE at the trailer, at an unknown block or at a cut-short block, which ends the
    // frame count.
    return SkipNextBlock();
}

HGLOBAL CPictureEx::GetNextGraphicBlock(size_t* pnBlockLen, UINT* pnDelay, SIZE* pBlockSize, SIZE* pBlockOffset,
                                        UINT* pnDisposal)
{
    *pnBlockLen = 0;
    *pnDelay = 0xFFFFFFFF;
    *pnDisposal = 0;
    pBlockSize->cx = pBlockSize->cy = 0;
    pBlockOffset->cx = pBlockOffset->cy = 0;

    GIFBlockTypes block;
    while ((block = GetNextBlock()) == BLOCK_APPEXT || block == BLOCK_COMMEXT)
        if (!SkipNextBlock())
            return nullptr;
    if (block != BLOCK_CONTROLEXT && block != BLOCK_IMAGE && block != BLOCK_PLAINTEXT)
        return nullptr;

    // The cut-out frame starts at its control extension if it has one, otherwise at its image
    // block.
    size_t nStart = m_nCurrOffset;
    if (block == BLOCK_CONTROLEXT)
    {
        if (GetNextBlockLen() == 0)
            return nullptr;
        const unsigned char* pControl = m_pRawData + m_nCurrOffset;
        *pnDelay = Word(pControl + 4);
        *pnDisposal = (pControl[3] >> 2) & 7;
    }

    // The frame runs through its first image or plain-text block, extensions included.
    for (;;)
    {
        // The control extension found above is skipped inside this loop along with any extensions
        // that follow it.
        block = GetNextBlock();
        if (block == BLOCK_IMAGE || block == BLOCK_PLAINTEXT)
            break;
        if (block != BLOCK_CONTROLEXT && block != BLOCK_APPEXT && block != BLOCK_COMMEXT)
            return nullptr;
        if (!SkipNextBlock())
            return nullptr;
    }
    // The image descriptor gives left, top, width and height at +1, +3, +5 and +7. A plain-text
    // frame keeps a zero size and offset.
    if (block == BLOCK_IMAGE && GetNextBlockLen() != 0)
    {
        const unsigned char* pImage = m_pRawData + m_nCurrOffset;
        pBlockOffset->cx = (LONG)Word(pImage + 1);
        pBlockOffset->cy = (LONG)Word(pImage + 3);
        pBlockSize->cx = (LONG)Word(pImage + 5);
        pBlockSize->cy = (LONG)Word(pImage + 7);
    }
    if (!SkipNextBlock())
        return nullptr;

    size_t nFrameBytes = m_nCurrOffset - nStart;
    size_t nHeader = kGifHeaderSize + m_nGlobalCTSize;
    // The frame is the file header plus the global table, then the frame's own bytes, then one
    // trailer byte. For example, 13 + 768 + 500 gives 1282 bytes.
    size_t nLen = nHeader + nFrameBytes + 1;
    HGLOBAL hFrame = GlobalAlloc(GMEM_FIXED, nLen);
    if (!hFrame)
        return nullptr;
    // A GMEM_FIXED handle is the block's address, so it can be written to without locking.
    unsigned char* pFrame = (unsigned char*)hFrame;
    memcpy(pFrame, m_pRawData, nHeader);
    memcpy(pFrame + nHeader, m_pRawData + nStart, nFrameBytes);
    pFrame[nLen - 1] = 0x3B;
    *pnBlockLen = nLen;
    return hFrame;
}

BOOL CPictureEx::PrepareDC(int nWidth, int nHeight)
{
    if (nWidth <= 0 || nHeight <= 0 || nWidth > kMaxPictureSide || nHeight > kMaxPictureSide)
        return FALSE;
    // The control is resized to the picture.
    SetWindowPos(nullptr, 0, 0, nWidth, nHeight, SWP_NOMOVE | SWP_NOZORDER);

    HDC hWinDC = ::GetDC(m_hWnd);
    if (!hWinDC)
        return FALSE;
    BOOL bMade = MakeSurface(hWinDC, nWidth, nHeight, &m_hMemDC, &m_hBitmap, &m_hOldBitmap);
    ::ReleaseDC(m_hWnd, hWinDC);
    if (!bMade)
        return FALSE;

    m_clrBackground = GetSysColor(COLOR_BTNFACE);
    RECT rc = {0, 0, nWidth, nHeight};
    // A system colour index plus one passed as a brush fills with that system colour. ClearSurface
    // uses m_clrBackground instead.
    FillRect(m_hMemDC, &rc, (HBRUSH)(INT_PTR)(COLOR_MENU + 1));
    m_bIsInitialized = TRUE;
    return TRUE;
}

BOOL CPictureEx::Draw()
{
    if (!m_bIsInitialized)
        return FALSE;

    if (m_bIsGIF && m_frames.size() > 1)
    {
        // One animation at a time: a second Draw while playing changes nothing.
        if (m_hThread.load())
            return FALSE;
        unsigned nThreadId = 0;
        // The thread starts suspended, so its handle is stored before it can run. That way the
        // exchange at the thread's end always finds the handle. For an animation, Draw returns
        // FALSE right away, whether or not the thread started.
        HANDLE hThread = (HANDLE)_beginthreadex(nullptr, 0, &CPictureEx::_ThreadAnimation, this, CREATE_SUSPENDED,
                                                &nThreadId);
        if (hThread)
        {
            m_hThread.store(hThread);
            ResumeThread(hThread);
        }
        return FALSE;
    }

    if (!m_pPicture)
        return FALSE;
    OLE_XSIZE_HIMETRIC hmWidth = 0;
    OLE_YSIZE_HIMETRIC hmHeight = 0;
    m_pPicture->get_Width(&hmWidth);
    m_pPicture->get_Height(&hmHeight);
    // The source rectangle starts at the picture's height and has a negative height, as
    // IPicture::Render expects for HIMETRIC so the picture comes out upright. Drawing goes to the
    // surface only, and OnPaint copies it to the window.
    if (FAILED(m_pPicture->Render(m_hMemDC, 0, 0, m_pictureSize.cx, m_pictureSize.cy, 0, hmHeight, hmWidth, -hmHeight,
                                  nullptr)))
        return FALSE;
    Invalidate(FALSE);
    return TRUE;
}

unsigned CPictureEx::_ThreadAnimation(void* pParam)
{
    CPictureEx* pPicture = (CPictureEx*)pParam;
    // m_bIsPlaying is TRUE only while the frame loop runs.
    pPicture->m_bIsPlaying = TRUE;
    pPicture->ThreadAnimation();
    pPicture->m_bIsPlaying = FALSE;
    // Whoever takes the handle closes it: the thread when it ends alone, Stop when it waits.
    HANDLE hThread = pPicture->m_hThread.exchange(nullptr);
    if (hThread)
        CloseHandle(hThread);
    return 0;
}

DWORD CPictureEx::FrameWaitTime(UINT nDelay)
{
    // Browsers show short or missing delays as a tenth of a second; so do we.
    if (nDelay < 5 || nDelay == 0xFFFFFFFF)
        return 100;
    return (DWORD)nDelay * 10;
}

void CPictureEx::ClearSurface(const RECT& rc)
{
    HBRUSH hBrush = CreateSolidBrush(m_clrBackground);
    if (hBrush)
    {
        FillRect(m_hMemDC, &rc, hBrush);
        DeleteObject((HGDIOBJ)hBrush);
    }
}

BOOL CPictureEx::SaveArea(const TFrame& frame)
{
    // A frame larger than the kept bitmap gets one that holds both.
    SIZE size = {std::max(m_dispSize.cx, frame.m_frameSize.cx), std::max(m_dispSize.cy, frame.m_frameSize.cy)};
    if (m_hDispMemDC && (size.cx != m_dispSize.cx || size.cy != m_dispSize.cy))
        FreeSavedArea();
    if (!m_hDispMemDC)
    {
        if (!MakeSurface(m_hMemDC, size.cx, size.cy, &m_hDispMemDC, &m_hDispMemBM, &m_hDispOldBM))
            return FALSE;
        m_dispSize = size;
    }
    // The area the frame will cover is copied from the surface into the top left of the saved
    // bitmap.
    BitBlt(m_hDispMemDC, 0, 0, frame.m_frameSize.cx, frame.m_frameSize.cy, m_hMemDC, frame.m_frameOffset.cx,
           frame.m_frameOffset.cy, SRCCOPY);
    return TRUE;
}

void CPictureEx::FreeSavedArea()
{
    FreeSurface(&m_hDispMemDC, &m_hDispMemBM, &m_hDispOldBM);
    m_dispSize.cx = m_dispSize.cy = 0;
    m_bDispSaved = FALSE;
}

void CPictureEx::DisposeFrame(const TFrame& frame)
{
    RECT rc = {frame.m_frameOffset.cx, frame.m_frameOffset.cy, frame.m_frameOffset.cx + frame.m_frameSize.cx,
               frame.m_frameOffset.cy + frame.m_frameSize.cy};
    switch (frame.m_nDisposal)
    {
    // Method 2 clears the frame's area to the background colour. Method 3 puts the saved area back
    // once and clears the flag. Any other method leaves the frame on the surface.
    case 2:
        ClearSurface(rc);
        break;
    case 3:
        if (m_bDispSaved)
        {
            BitBlt(m_hMemDC, rc.left, rc.top, frame.m_frameSize.cx, frame.m_frameSize.cy, m_hDispMemDC, 0, 0, SRCCOPY);
            m_bDispSaved = FALSE;
        }
        break;
    default:
        break;
    }
}

void CPictureEx::ThreadAnimation()
{
    // The frame on which a previous run stopped is disposed of before it shows again.
    if ((size_t)m_nCurrFrame < m_frames.size())
        DisposeFrame(m_frames[(size_t)m_nCurrFrame]);

    while (!m_bExitThread)
    {
        TFrame& frame = m_frames[(size_t)m_nCurrFrame];
        if (frame.m_pPicture)
        {
            // The area is saved before the frame is rendered, so restoring it removes exactly what
            // the frame drew.
            if (frame.m_nDisposal == 3 && !m_bDispSaved)
                m_bDispSaved = SaveArea(frame);
            OLE_XSIZE_HIMETRIC hmWidth = 0;
            OLE_YSIZE_HIMETRIC hmHeight = 0;
            frame.m_pPicture->get_Width(&hmWidth);
            frame.m_pPicture->get_Height(&hmHeight);
            if (SUCCEEDED(frame.m_pPicture->Render(m_hMemDC, frame.m_frameOffset.cx, frame.m_frameOffset.cy,
                                                   frame.m_frameSize.cx, frame.m_frameSize.cy, 0, hmHeight, hmWidth,
                                                   -hmHeight, nullptr)))
                Invalidate(FALSE);
        }

        // The exit flag is checked before and after the wait. Stop's event wakes the wait early,
        // so a stop takes effect without waiting out a long delay.
        if (m_bExitThread)
            break;
        WaitForSingleObject(m_hExitEvent, FrameWaitTime(frame.m_nDelay));
        if (m_bExitThread)
            break;

        DisposeFrame(frame);

        int nNext = m_nCurrFrame + 1;
        // After the last frame the whole surface is cleared, and play loops back to the first
        // frame.
        if ((size_t)nNext >= m_frames.size())
        {
            nNext = 0;
            RECT rc = {0, 0, m_pictureSize.cx, m_pictureSize.cy};
            ClearSurface(rc);
        }
        // m_nCurrFrame keeps its value after a stop, so a later Draw carries on from the frame
        // where play stopped.
        m_nCurrFrame = nNext;
    }
}

void CPictureEx::Stop()
{
    m_bIsPlaying = FALSE;
    m_bExitThread = TRUE;
    SetEvent(m_hExitEvent);
    // A handle is found only while the thread has not yet taken its own. The wait for the thread
    // lasts at most 5 seconds.
    HANDLE hThread = m_hThread.exchange(nullptr);
    if (hThread)
    {
        WaitForSingleObject(hThread, 5000);
        CloseHandle(hThread);
    }
    // The event and the flag are reset here, so a later Draw can start a new thread.
    ResetEvent(m_hExitEvent);
    m_bExitThread = FALSE;
}

void CPictureEx::UnLoad()
{
    // The thread is stopped first, so it never renders pictures or surfaces that are being freed
    // below.
    Stop();
    if (m_pPicture)
        m_pPicture->Release();
    m_pPicture = nullptr;
    for (TFrame& frame : m_frames)
        if (frame.m_pPicture)
            frame.m_pPicture->Release();
    m_frames.clear();

    // The drawing surface and the saved area are both freed, and their handles cleared.
    FreeSurface(&m_hMemDC, &m_hBitmap, &m_hOldBitmap);
    FreeSavedArea();

    m_pRawData = nullptr;
    m_nDataSize = 0;
    m_nCurrOffset = 0;
    m_nGlobalCTSize = 0;
    m_nCurrFrame = 0;
    m_bIsGIF = FALSE;
    m_bIsPlaying = FALSE;
    m_bExitThread = FALSE;
    m_bIsInitialized = FALSE;
    m_pictureSize.cx = m_pictureSize.cy = 0;
    m_clrBackground = RGB(255, 255, 255);
}

void CPictureEx::OnPaint()
{
    CPaintDC dc(this);
    // The surface is copied at the picture size. Before a successful load there is no surface, and
    // nothing is drawn.
    if (m_hMemDC)
        BitBlt(dc.GetSafeHdc(), 0, 0, m_pictureSize.cx, m_pictureSize.cy, m_hMemDC, 0, 0, SRCCOPY);
}

void CPictureEx::OnDestroy()
{
    // The thread calls Invalidate on this window, so it is stopped before the window goes away.
    Stop();
    CStatic::OnDestroy();
}
