/*
 * Packs file paths and stamps into large text chunks and reads them back by 32-bit offsets. Adding
 * a file stores its folder's path once, found again through a hash index, and appends a record
 * that names the folder by number. Finishing reads the chunks from the start to find the records,
 * sorts them and gives each folder its range in that order. Reading a file, spotting repeats and
 * searching by name need the sorted order, so they come after it; a folder can be looked up as
 * soon as it is added.
 */
#include "engine/planned_list.hpp"
#include "engine/keyed_error.hpp"

#include "platform/platform.hpp"

#include <algorithm>
#include <cstring>
#include <functional>
#include <stdexcept>

namespace sovex {

namespace {

using platform::NativeChar;
using platform::NativeString;
using platform::NativeStringView;

constexpr std::size_t FOLDER_UNITS = sizeof(std::uint32_t) / sizeof(NativeChar);
// Must match the count of numbers add packs and file reads, since finish skips this many to reach
// the next record.
constexpr std::size_t STAMP_NUMBERS = 6;

// Seven bits to a unit, the high bit set on all but the last.
void put_number(NativeString& out, std::uint64_t value)
{
    // 300 goes out as 0xAC (its low seven bits, 44, with the high bit) and then 0x02; zero still
    // takes one unit.
    while (value >= 0x80) {
        out += NativeChar((value & 0x7F) | 0x80);
        value >>= 7;
    }
    out += NativeChar(value);
}

// Leaves the pointer just past the number, ready for the next one. Nothing bounds the read, so it
// must start where put_number started writing.
std::uint64_t take_number(const NativeChar*& at)
{
    std::uint64_t value = 0;
    for (int shift = 0;; shift += 7) {
        const auto unit = static_cast<std::uint64_t>(static_cast<std::make_unsigned_t<NativeChar>>(*at++));
        value |= (unit & 0x7F) << shift;
        if ((unit & 0x80) == 0)
            return value;
    }
}

// Small magnitudes, either sign, in few units.
std::uint64_t zigzag(std::int64_t value)
{
    // The shift by 63 gives all ones for a negative value and zero otherwise: 0, -1, 1, -2 become
    // 0, 1, 2, 3.
    return (std::uint64_t(value) << 1) ^ std::uint64_t(value >> 63);
}
std::int64_t unzigzag(std::uint64_t value)
{
    return std::int64_t(value >> 1) ^ -std::int64_t(value & 1);
}

// The status change is mostly the last change or close to it: kept as the
// difference (wrapping, so any value comes back).
std::uint64_t change_base(std::int64_t modified)
{
    // Multiplied unsigned, so that an extreme time wraps instead of overflowing. A status change 5
    // ns after the modification's full second is stored as 5.
    return std::uint64_t(modified) * std::uint64_t(platform::NS_PER_SECOND);
}

// Looks at the path as given, because normalizing would fold the dots away before they could be
// refused. A NUL would cut the stored text short, as it is read up to the first one.
bool plain_absolute(const std::filesystem::path& path)
{
    if (!path.is_absolute() || !path.has_filename())
        return false;
    for (const std::filesystem::path& part : path) {
        if (part == "." || part == "..")
            return false;
    }
    return path.native().find(NativeChar(0)) == NativeString::npos;
}

}  // namespace

NativeString PlannedList::folder_key(const std::filesystem::path& folder)
{
    // The added name makes "/a/b" and "/a/b/" both normalize to "/a/b/x"; dropping that one unit
    // leaves "/a/b/" for either.
    NativeString key = (folder / "x").lexically_normal().native();
    key.pop_back();
    return key;
}

// May open a new chunk, so callers fetch the last chunk only afterwards. Room left in the old one
// stays unused.
std::uint32_t PlannedList::reserve(std::size_t units)
{
    if (units > CHUNK)
        throw KeyedError("plan_path_too_long", {}, "a path in the plan is too long");
    if (chunks_.empty() || CHUNK - chunks_.back().size() < units) {
        // UINT32_MAX / CHUNK is 16383 chunks, which keeps each offset within 32 bits and below
        // NONE.
        if (chunks_.size() >= UINT32_MAX / CHUNK)
            throw KeyedError("plan_too_large", {}, "the plan is too large");
        chunks_.emplace_back();
        // The full capacity up front keeps appends from moving the text that names and keys point
        // into.
        chunks_.back().reserve(CHUNK);
    }
    return std::uint32_t((chunks_.size() - 1) * CHUNK + chunks_.back().size());
}

void PlannedList::grow_index()
{
    std::vector<std::uint32_t> index(std::max<std::size_t>(64, index_.size() * 2), NONE);
    const std::size_t mask = index.size() - 1;
    for (std::uint32_t folder = 0; folder < folders_.size(); ++folder) {
        std::size_t slot = std::hash<NativeStringView>()(folder_key(folder)) & mask;
        while (index[slot] != NONE)
            slot = (slot + 1) & mask;
        index[slot] = folder;
    }
    index_ = std::move(index);
}

std::uint32_t PlannedList::find_folder(NativeStringView key) const
{
    if (index_.empty())
        return NONE;
    const std::size_t mask = index_.size() - 1;
    // Ends at the first empty slot, which exists because intern_folder keeps at least half the
    // slots empty.
    for (std::size_t slot = std::hash<NativeStringView>()(key) & mask; index_[slot] != NONE; slot = (slot + 1) & mask) {
        if (folder_key(index_[slot]) == key)
            return index_[slot];
    }
    return NONE;
}

std::uint32_t PlannedList::intern_folder(NativeStringView key)
{
    if (const std::uint32_t known = find_folder(key); known != NONE)
        return known;
    // Grown before a slot is sought, since growing places the folders anew: the 33rd folder turns
    // 64 slots into 128.
    if (folders_.size() * 2 >= index_.size())
        grow_index();
    // Throws before the folder gets a number, so the index never points at a path that was not
    // stored.
    const std::uint32_t offset = reserve(key.size() + 1);
    chunks_.back().append(key);
    chunks_.back().push_back(NativeChar(0));
    const auto folder = std::uint32_t(folders_.size());
    folders_.push_back({offset});
    const std::size_t mask = index_.size() - 1;
    std::size_t slot = std::hash<NativeStringView>()(key) & mask;
    while (index_[slot] != NONE)
        slot = (slot + 1) & mask;
    index_[slot] = folder;
    return folder;
}

void PlannedList::add(const std::filesystem::path& path, const platform::EntryStamp& stamp)
{
    if (!plain_absolute(path))
        throw std::invalid_argument("'" + platform::path_to_utf8_lossy(path) + "' is not an absolute path without . or ..");
    const std::filesystem::path normal = path.lexically_normal();
    const std::uint32_t folder = intern_folder(folder_key(normal.parent_path()));
    const std::filesystem::path file_name = normal.filename();  // kept: native() refers into it
    const NativeString& name = file_name.native();

    scratch_.clear();
    put_number(scratch_, stamp.size);
    put_number(scratch_, zigzag(stamp.modified));
    put_number(scratch_, stamp.modified_ns);
    // Relative to the modified time, so file must have read that one before this.
    put_number(scratch_, std::uint64_t(stamp.status_changed) - change_base(stamp.modified));
    put_number(scratch_, stamp.id.volume);
    put_number(scratch_, stamp.id.index);
    // The stamp is packed first to know its length: one reservation for the whole record keeps it
    // within a single chunk.
    reserve(FOLDER_UNITS + name.size() + 1 + scratch_.size());
    NativeString& chunk = chunks_.back();
    NativeChar units[FOLDER_UNITS];
    std::memcpy(units, &folder, sizeof folder);
    chunk.append(units, FOLDER_UNITS);
    chunk.append(name);
    chunk.push_back(NativeChar(0));
    chunk.append(scratch_);
    ++records_;
}

std::uint32_t PlannedList::folder_of(std::uint32_t offset) const
{
    std::uint32_t folder = 0;
    std::memcpy(&folder, record(offset), sizeof folder);
    return folder;
}

NativeStringView PlannedList::name_of(std::uint32_t offset) const
{
    return NativeStringView(record(offset) + FOLDER_UNITS);
}

NativeStringView PlannedList::folder_key(std::uint32_t folder) const
{
    return NativeStringView(record(folders_[folder].key));
}

void PlannedList::finish()
{
    // Only now is the count known: the index is made at its exact size.
    order_.assign(records_, 0);
    // Folders were stored in the order of their numbers, so their offsets rise and one counter
    // tells a path from a record without a marker.
    std::size_t next_folder_key = 0;
    std::size_t at = 0;
    for (std::size_t chunk = 0; chunk < chunks_.size(); ++chunk) {
        const NativeChar* const data = chunks_[chunk].data();
        for (std::size_t pos = 0; pos < chunks_[chunk].size();) {
            const auto offset = std::uint32_t(chunk * CHUNK + pos);
            if (next_folder_key < folders_.size() && folders_[next_folder_key].key == offset) {
                // A folder's path, added before the first record naming it.
                pos += NativeStringView(data + pos).size() + 1;
                ++next_folder_key;
                continue;
            }
            order_[at++] = offset;
            const NativeChar* cursor = data + pos + FOLDER_UNITS;
            cursor += NativeStringView(cursor).size() + 1;
            for (std::size_t number = 0; number < STAMP_NUMBERS; ++number)
                take_number(cursor);
            pos = std::size_t(cursor - data);
        }
    }
    // find_file's binary search needs this name order, and repeats needs equal names side by side.
    std::sort(order_.begin(), order_.end(), [this](std::uint32_t left, std::uint32_t right) {
        const std::uint32_t left_folder = folder_of(left);
        const std::uint32_t right_folder = folder_of(right);
        if (left_folder != right_folder)
            return left_folder < right_folder;
        const int names = name_of(left).compare(name_of(right));
        return names != 0 ? names < 0 : left < right;  // a name's earliest line first
    });
    for (Folder& folder : folders_)
        folder.first = folder.end = 0;
    for (std::size_t index = 0; index < order_.size();) {
        const std::uint32_t folder = folder_of(order_[index]);
        folders_[folder].first = std::uint32_t(index);
        while (index < order_.size() && folder_of(order_[index]) == folder)
            ++index;
        folders_[folder].end = std::uint32_t(index);
    }
}

PlannedList::File PlannedList::file(std::size_t at) const
{
    const std::uint32_t offset = order_[at];
    File file {folder_of(offset), name_of(offset), {}};
    const NativeChar* cursor = record(offset) + FOLDER_UNITS + file.name.size() + 1;
    platform::EntryStamp& stamp = file.stamp;
    stamp.size = take_number(cursor);
    stamp.modified = unzigzag(take_number(cursor));
    stamp.modified_ns = std::uint32_t(take_number(cursor));
    stamp.status_changed = std::int64_t(take_number(cursor) + change_base(stamp.modified));
    stamp.id.volume = take_number(cursor);
    stamp.id.index = take_number(cursor);
    return file;
}

bool PlannedList::repeats(std::size_t at) const
{
    return at > 0 && folder_of(order_[at]) == folder_of(order_[at - 1])
        && name_of(order_[at]) == name_of(order_[at - 1]);
}

std::size_t PlannedList::find_file(std::uint32_t folder, NativeStringView name) const
{
    const auto first = order_.begin() + folders_[folder].first;
    const auto end = order_.begin() + folders_[folder].end;
    // Stops at the first name not below the one sought: with a, b, b at 4 to 6, asking for b gives
    // 5, the earliest line.
    const auto found = std::partition_point(first, end, [&](std::uint32_t offset) { return name_of(offset) < name; });
    return found != end && name_of(*found) == name ? std::size_t(found - order_.begin()) : NONE;
}

std::size_t PlannedList::memory_bytes() const
{
    // Counts capacity, not size, because each chunk takes its full room from the start.
    std::size_t bytes = sizeof(*this) + chunks_.capacity() * sizeof(NativeString)
        + order_.capacity() * sizeof(std::uint32_t) + folders_.capacity() * sizeof(Folder)
        + index_.capacity() * sizeof(std::uint32_t) + scratch_.capacity() * sizeof(NativeChar);
    for (const NativeString& chunk : chunks_)
        bytes += chunk.capacity() * sizeof(NativeChar);
    return bytes;
}

}  // namespace sovex
