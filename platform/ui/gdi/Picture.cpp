// The picture object over a decoded image, and a stream over global memory.
#include "Picture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>
#include "CRefCounted.h"
#include "GdiImpl.h"
#include "GlobalMemory.h"

const IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IStream = {0x5056A001, 0x7E11, 0x4C2A, {0x9A, 0x01, 0x50, 0x61, 0x72, 0x76, 0x65, 0x6C}};
const IID IID_IPicture = {0x5056A002, 0x7E11, 0x4C2A, {0x9A, 0x02, 0x50, 0x61, 0x72, 0x76, 0x65, 0x6C}};

namespace {

// The interface lookup of a reference-counted object that offers one interface.
template <class I>
class CUnknownImpl : public CRefCounted<I>
{
public:
    // Holds only a reference to iid, so callers pass an IID that outlives the object, as the
    // globals above do.
    explicit CUnknownImpl(const IID& iid) : m_iid(iid) {}

    // Answers IUnknown and the single interface given at construction, adding a reference that the
    // caller must release.
    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv) return E_POINTER;
        if (riid == IID_IUnknown || riid == m_iid)
        {
            this->AddRef();
            *ppv = static_cast<I*>(this);
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }

private:
    const IID& m_iid;
};

class CHGlobalStream : public CUnknownImpl<IStream>
{
public:
    CHGlobalStream(HGLOBAL h, bool deleteOnRelease)
        : CUnknownImpl<IStream>(IID_IStream), m_hGlobal(h), m_bDelete(deleteOnRelease)
    {
    }


    // Copies from the current position up to the end of the block and advances by what was copied.
    // For example, with size 10, position 8 and cb 5, it copies 2 bytes, leaves the position at 10
    // and returns S_FALSE. Reading at or past the end copies nothing and also returns S_FALSE.
    HRESULT Read(void* pv, ULONG cb, ULONG* pcbRead) override
    {
        if (pcbRead) *pcbRead = 0;
        if (!pv && cb) return E_POINTER;
        size_t size = GlobalSize(m_hGlobal);
        const char* data = (const char*)GlobalLock(m_hGlobal);
        if (!data) return E_FAIL;
        size_t n = m_pos < size ? std::min<size_t>(cb, size - m_pos) : 0;
        if (n) std::memcpy(pv, data + m_pos, n);
        GlobalUnlock(m_hGlobal);
        m_pos += n;
        if (pcbRead) *pcbRead = (ULONG)n;
        return n < cb ? S_FALSE : S_OK;
    }

    HRESULT Write(const void* pv, ULONG cb, ULONG* pcbWritten) override
    {
        if (pcbWritten) *pcbWritten = 0;
        if (!pv && cb) return E_POINTER;
        size_t size = GlobalSize(m_hGlobal);
        // Writing beyond the end first grows the block to m_pos + cb, zero-filled, so a seek past
        // the end followed by a write leaves zeros in the gap.
        if (m_pos + cb > size && !GlobalReAlloc(m_hGlobal, m_pos + cb, GMEM_ZEROINIT)) return E_OUTOFMEMORY;
        char* data = (char*)GlobalLock(m_hGlobal);
        if (!data) return E_FAIL;
        std::memcpy(data + m_pos, pv, cb);
        GlobalUnlock(m_hGlobal);
        m_pos += cb;
        if (pcbWritten) *pcbWritten = cb;
        return S_OK;
    }

    // The position may be set past the end, where reads return nothing, but never before zero. An
    // unknown origin gives STG_E_INVALIDFUNCTION.
    HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) override
    {
        int64_t base = origin == STREAM_SEEK_SET ? 0
                       : origin == STREAM_SEEK_CUR ? (int64_t)m_pos
                       : origin == STREAM_SEEK_END ? (int64_t)GlobalSize(m_hGlobal)
                                                   : -1;
        if (base < 0) return STG_E_INVALIDFUNCTION;
        int64_t pos = base + move.QuadPart;
        if (pos < 0) return STG_E_INVALIDFUNCTION;
        m_pos = (size_t)pos;
        if (newPosition) newPosition->QuadPart = (ULONGLONG)pos;
        return S_OK;
    }

private:
    // The destructor is private, so the stream goes only through its reference count. It frees the
    // block only when asked to at creation.
    ~CHGlobalStream() override
    {
        if (m_bDelete) GlobalFree(m_hGlobal);
    }

    HGLOBAL m_hGlobal;
    bool m_bDelete;
    size_t m_pos = 0;
};

class CPictureObject : public CUnknownImpl<IPicture>
{
public:
    explicit CPictureObject(gdi::Image&& image) : CUnknownImpl<IPicture>(IID_IPicture), m_image(std::move(image))
    {
        // The same 96 dots per inch the DCs report, so the extent converts back to the pixel size.
        m_hmWidth = MulDiv(m_image.width, 2540, 96);
        m_hmHeight = MulDiv(m_image.height, 2540, 96);
        // A picture whose pixels are either opaque or transparent (a GIF's) keeps its opaque runs:
        // drawn at its own size, as an animation draws a frame each tick, only they are copied.
        bool bBinary = !m_image.pixels.empty();
        for (uint32_t p : m_image.pixels)
            bBinary = bBinary && ((p >> 24) == 0 || (p >> 24) == 255);
        if (bBinary)
            m_runs = OpaqueRuns(m_image);
        m_bBinary = bBinary;
    }


    HRESULT get_Width(OLE_XSIZE_HIMETRIC* width) override
    {
        if (!width) return E_POINTER;
        *width = m_hmWidth;
        return S_OK;
    }
    HRESULT get_Height(OLE_YSIZE_HIMETRIC* height) override
    {
        if (!height) return E_POINTER;
        *height = m_hmHeight;
        return S_OK;
    }

    // The source rectangle is in HIMETRIC with y counted up from the bottom. The usual
    // whole-picture call passes ySrc = height and cySrc = -height. A zero size on either side
    // returns E_INVALIDARG, and a box wholly outside the bitmap returns S_OK with nothing drawn.
    HRESULT Render(HDC hdc, LONG x, LONG y, LONG cx, LONG cy, OLE_XPOS_HIMETRIC xSrc, OLE_YPOS_HIMETRIC ySrc,
                   OLE_XSIZE_HIMETRIC cxSrc, OLE_YSIZE_HIMETRIC cySrc, const RECT* bounds) override
    {
        gdi::DC* dc = gdi::LookUpDC(hdc);
        if (!dc || !dc->bitmap) return E_INVALIDARG;
        if (cx == 0 || cy == 0 || cxSrc == 0 || cySrc == 0) return E_INVALIDARG;
        gdi::Bitmap* b = dc->bitmap;
        const int W = m_image.width, H = m_image.height;
        // Normalising with min and max turns a negative cx or cy into a proper box, which is then
        // clipped to the bitmap while its lock is held.
        int l = std::min(x, x + cx), r = std::max(x, x + cx);
        int t = std::min(y, y + cy), btm = std::max(y, y + cy);
        std::lock_guard<std::mutex> g(b->lock);
        l = std::max(l, 0);
        t = std::max(t, 0);
        r = std::min(r, b->width);
        btm = std::min(btm, b->height);
        if (l >= r || t >= btm) return S_OK;
        cairo_surface_flush(b->surface);
        // This case means the whole picture, unscaled and upright, at its own pixel size. Only
        // then do destination and source pixels map one to one.
        const bool bOwnSize =
            cx == W && cy == H && xSrc == 0 && cxSrc == m_hmWidth && ySrc == m_hmHeight && cySrc == -m_hmHeight;
        if (bOwnSize && m_bBinary)
        {
            // Opaque runs are copied straight over, since Over would replace those pixels anyway.
            // The transparent gaps between runs are never touched, which matches what Over leaves.
            for (const Run& run : m_runs)
            {
                int dy = y + run.y;
                int x0 = std::max(x + run.x0, l), x1 = std::min(x + run.x1, r);
                if (dy < t || dy >= btm || x0 >= x1) continue;
                // x0 may have been clipped right of x + run.x, so the source column is taken as x0
                // - x to stay aligned.
                std::memcpy(b->Row(dy) + x0, &m_image.pixels[(size_t)run.y * W + (x0 - x)],
                            (size_t)(x1 - x0) * sizeof(uint32_t));
            }
            cairo_surface_mark_dirty(b->surface);
            return S_OK;
        }
        if (bOwnSize)
        {
            // The whole picture at its own size, as an animation draws each frame: pixel for pixel.
            for (int dy = t; dy < btm; ++dy)
            {
                const uint32_t* srow = &m_image.pixels[(size_t)(dy - y) * W];
                uint32_t* drow = b->Row(dy);
                for (int dx = l; dx < r; ++dx)
                    drow[dx] = gdi::Over(srow[dx - x], drow[dx]);
            }
            cairo_surface_mark_dirty(b->surface);
            return S_OK;
        }
        // This is the general case, nearest-neighbour sampling at each destination pixel's centre.
        // A negative cx or cy makes u or v run backwards, mirroring the picture.
        for (int dy = t; dy < btm; ++dy)
        {
            // Centre of the destination pixel, mapped into the source in HIMETRIC, then to a row.
            double v = (dy - y + 0.5) / cy;
            double yh = ySrc + v * cySrc;
            // Subtracting yh from the height turns bottom-up HIMETRIC into a top-down row. For
            // example, with H 100, height 2646, ySrc 2646, cySrc -2646 and cy 100, the first row
            // gives v = 0.005, yh ≈ 2632.8, and (2646 - 2632.8) * 100 / 2646 ≈ 0.5, so sy is 0.
            int sy = (int)std::floor((m_hmHeight - yh) * H / m_hmHeight);
            if (sy < 0 || sy >= H) continue;
            const uint32_t* srow = &m_image.pixels[(size_t)sy * W];
            uint32_t* drow = b->Row(dy);
            for (int dx = l; dx < r; ++dx)
            {
                double u = (dx - x + 0.5) / cx;
                // With xSrc 0, cxSrc equal to the width and cx equal to W, column dx - x = 10
                // gives u = 10.5/W, so sx = floor(10.5) = 10.
                int sx = (int)std::floor((xSrc + u * cxSrc) * W / m_hmWidth);
                if (sx < 0 || sx >= W) continue;
                // Transparent pixels of the picture leave what is below.
                drow[dx] = gdi::Over(srow[sx], drow[dx]);
            }
        }
        cairo_surface_mark_dirty(b->surface);
        return S_OK;
    }

private:
    // A row's stretch of opaque pixels, [x0, x1).
    struct Run
    {
        int y, x0, x1;
    };

    // Scans each row for maximal stretches of nonzero alpha. In a binary picture these are exactly
    // its alpha-255 pixels, stored as [x0, x1) with their row.
    static std::vector<Run> OpaqueRuns(const gdi::Image& image)
    {
        std::vector<Run> runs;
        for (int y = 0; y < image.height; ++y)
        {
            const uint32_t* row = &image.pixels[(size_t)y * image.width];
            for (int x = 0; x < image.width;)
            {
                if ((row[x] >> 24) == 0) { ++x; continue; }
                int x0 = x;
                while (x < image.width && (row[x] >> 24) != 0) ++x;
                runs.push_back(Run{y, x0, x});
            }
        }
        return runs;
    }

    gdi::Image m_image;
    bool m_bBinary = false;  // every pixel opaque or transparent
    std::vector<Run> m_runs;  // the opaque ones of such a picture
    LONG m_hmWidth = 0;
    LONG m_hmHeight = 0;
};

}  // namespace

// A null h gets a new empty moveable block. An existing handle is checked by locking it once, and
// a failed lock gives E_INVALIDARG. The new stream starts at position 0.
HRESULT CreateStreamOnHGlobal(HGLOBAL h, BOOL deleteOnRelease, LPSTREAM* stream)
{
    if (!stream) return E_INVALIDARG;
    *stream = nullptr;
    if (!h)
    {
        h = GlobalAlloc(GMEM_MOVEABLE, 0);
        if (!h) return E_OUTOFMEMORY;
    }
    else if (!GlobalLock(h))
        return E_INVALIDARG;  // not a live block
    else
        GlobalUnlock(h);
    *stream = new CHGlobalStream(h, deleteOnRelease != FALSE);
    return S_OK;
}

// runMode is ignored. A positive size reads at most that many bytes with a single Read. Otherwise
// the whole stream is read in 64 KiB chunks. Bytes that don't decode, or that decode to an empty
// image, give CTL_E_INVALIDPICTURE.
HRESULT OleLoadPicture(LPSTREAM stream, LONG size, BOOL runMode, REFIID riid, void** ppv)
{
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (!stream) return E_POINTER;
    if (!(riid == IID_IPicture || riid == IID_IUnknown)) return E_NOINTERFACE;
    std::vector<unsigned char> bytes;
    if (size > 0)
    {
        bytes.resize((size_t)size);
        ULONG got = 0;
        stream->Read(bytes.data(), (ULONG)size, &got);
        // A short stream just gives fewer bytes, and the decoder decides whether they make a
        // picture.
        bytes.resize(got);
    }
    else
    {
        unsigned char chunk[65536];
        ULONG got = 0;
        do
        {
            got = 0;
            stream->Read(chunk, sizeof chunk, &got);
            bytes.insert(bytes.end(), chunk, chunk + got);
        } while (got == sizeof chunk);
    }
    gdi::Image image;
    if (!gdi::DecodeImage(bytes.data(), bytes.size(), image) || image.width <= 0 || image.height <= 0)
        return CTL_E_INVALIDPICTURE;
    *ppv = static_cast<IPicture*>(new CPictureObject(std::move(image)));
    return S_OK;
}
