#include "memory_stream.h"

#include <cstring>

void MemoryStream::Free() {
    // The stream goes first: it may still point into the block. A growing stream owns
    // its block and frees it with its last reference, so memory_ is null for it.
    if (stream_) stream_->Release();
    stream_ = nullptr;
    if (memory_) GlobalFree(memory_);
    memory_ = nullptr;
}

IStream* MemoryStream::CreateStream(std::span<const std::byte> bytes, bool copy) {
    Free();
    // A stream over a block of no bytes would read whatever the allocator left there:
    // a copy of nothing is an empty stream instead.
    if (!copy || bytes.empty()) {
        HGLOBAL grown = GlobalAlloc(GMEM_MOVEABLE, 0);
        if (!grown) return nullptr;
        if (FAILED(CreateStreamOnHGlobal(grown, TRUE, &stream_))) {
            GlobalFree(grown);
            stream_ = nullptr;
        }
        return stream_;
    }
    memory_ = GlobalAlloc(GMEM_FIXED, bytes.size());
    if (!memory_) return nullptr;
    void* p = GlobalLock(memory_);
    if (!p) {
        Free();
        return nullptr;
    }
    memcpy(p, bytes.data(), bytes.size());
    GlobalUnlock(memory_);
    if (FAILED(CreateStreamOnHGlobal(memory_, FALSE, &stream_))) stream_ = nullptr;
    return stream_;
}

HGLOBAL MemoryStream::Block() const {
    if (memory_) return memory_;
    // A growing stream may have moved its block; ask it for the current one.
    HGLOBAL grown = nullptr;
    if (stream_ && SUCCEEDED(GetHGlobalFromStream(stream_, &grown))) return grown;
    return nullptr;
}

size_t MemoryStream::GetSize() const {
    HGLOBAL block = Block();
    return block ? GlobalSize(block) : 0;
}

std::vector<std::byte> MemoryStream::ToBytes() const {
    HGLOBAL block = Block();
    size_t size = block ? GlobalSize(block) : 0;
    std::vector<std::byte> bytes(size);
    if (size == 0) return bytes;
    const void* p = GlobalLock(block);
    if (!p) return {};
    memcpy(bytes.data(), p, size);
    GlobalUnlock(block);
    return bytes;
}
