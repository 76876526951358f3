#pragma once
// Bytes in a global memory block with an IStream over them: how pictures held in memory
// reach GDI+.
#include <windows.h>
#include <objidl.h>

#include <cstddef>
#include <span>
#include <vector>

class MemoryStream {
public:
    MemoryStream() = default;
    ~MemoryStream() { Free(); }
    // One owner for the block and the stream: a copy would free them twice.
    MemoryStream(const MemoryStream&) = delete;
    MemoryStream& operator=(const MemoryStream&) = delete;

    // Releases the stream and the block; the object is empty afterwards.
    void Free();
    // copy: a stream that reads a copy of `bytes`. Otherwise an empty stream that grows
    // when written to. Null when the memory or the stream cannot be had.
    IStream* CreateStream(std::span<const std::byte> bytes, bool copy = true);
    // The stream of the last CreateStream (not AddRef'd); null when empty.
    IStream* GetStream() const { return stream_; }
    // The size of the block, which may exceed what was copied or written; 0 when empty.
    size_t GetSize() const;
    // A copy of the whole block.
    std::vector<std::byte> ToBytes() const;

private:
    HGLOBAL Block() const;

    HGLOBAL memory_ = nullptr;   // the copy's block, which this object frees
    IStream* stream_ = nullptr;  // one reference, released by Free
};
