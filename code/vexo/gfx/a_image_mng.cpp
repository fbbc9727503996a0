// JNG pictures, decoded through libmng from the file held in memory.
#include "gfx/a_image.h"

#include "platform/clock.h"
#include "util/a_log.h"

#include <libmng.h>

#include <cstdlib>
#include <cstring>
#include <unordered_set>

namespace {

namespace codec = platform::image_codec;

// What the callbacks of one decode share. Each decode has its own, so decoding stays re-entrant.
struct MngReader {
    const uint8_t* data = nullptr;
    size_t size = 0;
    size_t offset = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> canvas; // BGRA8 rows, width x 4 bytes each
};

MngReader& readerOf(mng_handle handle)
{
    return *static_cast<MngReader*>(mng_get_userdata(handle));
}

// Every block the library takes during one decode. Some damaged streams make it lose blocks it
// allocated; whatever is left after its cleanup is freed here. The allocation callbacks carry no
// handle, so the current decode's set is reached per thread.
class MngArena {
public:
    MngArena() { t_current = this; }
    ~MngArena()
    {
        for (void* block : m_blocks)
            std::free(block);
        t_current = nullptr;
    }
    MngArena(const MngArena&) = delete;
    MngArena& operator=(const MngArena&) = delete;

    static MngArena* current() { return t_current; }
    std::unordered_set<void*>& blocks() { return m_blocks; }

private:
    static thread_local MngArena* t_current;
    std::unordered_set<void*> m_blocks;
};

thread_local MngArena* MngArena::t_current = nullptr;

// The library sizes its own buffers from the file's header; a hostile header must not make it
// allocate without bound.
mng_ptr MNG_DECL allocZeroed(mng_size_t length)
{
    MngArena* arena = MngArena::current();
    if (!arena || length == 0 || length > codec::kMaxPixelBytes)
        return nullptr;
    void* block = std::calloc(1, length);
    if (block)
        arena->blocks().insert(block);
    return block;
}

void MNG_DECL freeMemory(mng_ptr pointer, mng_size_t)
{
    if (MngArena* arena = MngArena::current())
        arena->blocks().erase(pointer);
    std::free(pointer);
}

mng_bool MNG_DECL openStream(mng_handle) { return MNG_TRUE; }
mng_bool MNG_DECL closeStream(mng_handle) { return MNG_TRUE; }

mng_bool MNG_DECL readData(mng_handle handle, mng_ptr buffer, mng_uint32 length, mng_uint32p read)
{
    MngReader& reader = readerOf(handle);
    const size_t left = reader.size - reader.offset;
    const size_t count = length < left ? length : left;
    if (count)
        std::memcpy(buffer, reader.data + reader.offset, count);
    reader.offset += count;
    *read = static_cast<mng_uint32>(count);
    return MNG_TRUE;
}

mng_bool MNG_DECL processHeader(mng_handle, mng_uint32 width, mng_uint32 height)
{
    return width > 0 && height > 0 && width <= codec::kMaxSide && height <= codec::kMaxSide
        && codec::storageSize(codec::PixelFormat::A8R8G8B8, width, height) != 0;
}

mng_ptr MNG_DECL canvasLine(mng_handle handle, mng_uint32 line)
{
    MngReader& reader = readerOf(handle);
    if (reader.canvas.empty())
        return nullptr;
    // The library asks only for rows of the picture it announced; a stray row lands on the last.
    const size_t row = line < reader.height ? line : reader.height - 1;
    return reader.canvas.data() + row * reader.width * 4;
}

mng_uint32 MNG_DECL tickCount(mng_handle) { return platform::clock::tickCountMs(); }
mng_bool MNG_DECL setTimer(mng_handle, mng_uint32) { return MNG_TRUE; }
mng_bool MNG_DECL refresh(mng_handle, mng_uint32, mng_uint32, mng_uint32, mng_uint32)
{
    return MNG_TRUE;
}

bool setUp(mng_handle handle)
{
    return mng_setcb_openstream(handle, openStream) == MNG_NOERROR
        && mng_setcb_closestream(handle, closeStream) == MNG_NOERROR
        && mng_setcb_readdata(handle, readData) == MNG_NOERROR
        && mng_setcb_processheader(handle, processHeader) == MNG_NOERROR
        && mng_setcb_getcanvasline(handle, canvasLine) == MNG_NOERROR
        && mng_setcb_gettickcount(handle, tickCount) == MNG_NOERROR
        && mng_setcb_settimer(handle, setTimer) == MNG_NOERROR
        && mng_setcb_refresh(handle, refresh) == MNG_NOERROR;
}

} // namespace

bool aImage::decodeJng(const uint8_t* data, size_t size, platform::image_codec::Picture& out)
{
    const MngArena arena;
    MngReader reader;
    reader.data = data;
    reader.size = data ? size : 0;

    mng_handle handle = mng_initialize(&reader, allocZeroed, freeMemory, MNG_NULL);
    if (!handle || !setUp(handle) || mng_read(handle) != MNG_NOERROR) {
        if (handle)
            mng_cleanup(&handle);
        a_log("aImage::createFromMNG - mnglib init/read error!");
        return false;
    }

    reader.width = mng_get_imagewidth(handle);
    reader.height = mng_get_imageheight(handle);
    bool ok = processHeader(handle, reader.width, reader.height);
    if (ok) {
        reader.canvas.assign(size_t(reader.width) * reader.height * 4, 0);
        const mng_retcode shown = mng_set_canvasstyle(handle, MNG_CANVAS_BGRA8) == MNG_NOERROR
            ? mng_display(handle)
            : MNG_INVALIDHANDLE;
        // An animation stops after its first frame and asks for a timer: that frame is the picture.
        ok = shown == MNG_NOERROR || shown == MNG_NEEDTIMERWAIT;
    }
    mng_cleanup(&handle);
    if (!ok) {
        a_log("aImage::createFromMNG - mnglib init/read error!");
        return false;
    }

    // BGRA8 bytes are the ARGB words of the engine in memory order.
    out.width = reader.width;
    out.height = reader.height;
    out.format = platform::image_codec::PixelFormat::A8R8G8B8;
    out.pixels = std::move(reader.canvas);
    return true;
}
