#pragma once
// Names packed one after the other, each followed by a NUL, in chunks that
// never move: a name's place stays valid as more are added, a name costs its
// own length plus one, and growth copies nothing (no spare half either: a
// chunk is at most MAX_CHUNK). The folders of a walk, its stack of folders to
// enter, the files of a scan and the candidates of a clean all keep their
// names here.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace sovex::platform {

using NativeChar = std::filesystem::path::value_type;
using NativeString = std::filesystem::path::string_type;
using NativeStringView = std::basic_string_view<NativeChar>;

class PackedNames final {
public:
    // Where a name lies; names added one after the other in the same chunk
    // are contiguous, each ending at its NUL.
    struct Place {
        std::uint32_t chunk = 0;
        std::uint32_t offset = 0;
    };

    Place add(NativeStringView name)
    {
        const std::size_t need = name.size() + 1;
        if (used_ == 0 || room(chunks_[used_ - 1]) < need)
            open_chunk(need);
        NativeString& chunk = chunks_[used_ - 1];
        const Place place {std::uint32_t(used_ - 1), std::uint32_t(chunk.size())};
        chunk.append(name);
        chunk.push_back(NativeChar(0));
        return place;
    }

    const NativeChar* c_str(Place at) const { return chunks_[at.chunk].data() + at.offset; }
    NativeStringView view(Place at) const { return NativeStringView(c_str(at)); }
    NativeStringView view(Place at, std::size_t length) const { return NativeStringView(c_str(at), length); }

    // Forgets the name at `from` and every one added after it.
    void truncate(Place from)
    {
        chunks_[from.chunk].resize(from.offset);
        // One emptied chunk is kept for the next names: a stack that goes up
        // and down across a chunk's end allocates nothing each time.
        chunks_.resize(std::min(chunks_.size(), std::size_t(from.chunk) + 2));
        if (chunks_.size() > std::size_t(from.chunk) + 1)
            chunks_[from.chunk + 1].clear();
        used_ = std::size_t(from.chunk) + 1;
    }

    void clear()
    {
        chunks_.clear();
        used_ = 0;
    }

    std::size_t memory_bytes() const
    {
        std::size_t bytes = chunks_.capacity() * sizeof(NativeString);
        for (const NativeString& chunk : chunks_)
            bytes += chunk.capacity() * sizeof(NativeChar);
        return bytes;
    }

private:
    // The first chunk is small (most walks are), each next one twice the last.
    static constexpr std::size_t FIRST_CHUNK = 1024;
    static constexpr std::size_t MAX_CHUNK = 256 * 1024;

    static std::size_t room(const NativeString& chunk) { return chunk.capacity() - chunk.size(); }

    void open_chunk(std::size_t need)
    {
        const std::size_t wanted = std::max(
            need, used_ == 0 ? FIRST_CHUNK : std::min(MAX_CHUNK, chunks_[used_ - 1].capacity() * 2));
        // A kept chunk serves when it is big enough; a copied list's may be a
        // short string whose characters would move with the vector.
        if (used_ < chunks_.size() && chunks_[used_].capacity() >= std::max(need, FIRST_CHUNK)) {
            ++used_;
            return;
        }
        chunks_.resize(used_);
        chunks_.emplace_back();
        chunks_.back().reserve(wanted);
        ++used_;
    }

    std::vector<NativeString> chunks_;
    std::size_t used_ = 0;  // chunks holding names; one more may wait, empty
};

}  // namespace sovex::platform
