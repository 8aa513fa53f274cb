/*
 * A set of entry names kept as an open-addressed hash table with linear probing, each slot giving
 * its name's hash and where its name and source lie in one shared string. Hashes always have their
 * low bit set, so a zero hash marks an empty slot. Insert grows the table before it would pass
 * half full, which keeps an empty slot for probe to stop at. Reserve only records room until the
 * first Insert makes the table.
 */
#include "zip/writer/EntryNameSet.h"

#include <algorithm>
#include <bit>
#include <functional>

namespace kd {

std::size_t EntryNameSet::capacityFor(std::size_t count) {
    // For example, 20 names ask for 40 slots, rounded up to 64; fewer than 8 names still get 16.
    return std::bit_ceil(std::max<std::size_t>(16, 2 * count));
}

std::uint64_t EntryNameSet::hashOf(std::string_view name) {
    return static_cast<std::uint64_t>(std::hash<std::string_view>{}(name)) | 1;
}

std::size_t EntryNameSet::probe(std::string_view name, std::uint64_t hash) const {
    const std::size_t mask = slots_.size() - 1;
    // The search starts at the hash's low bits and wraps at the table's end.
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot& slot = slots_[i];
        if (slot.hash == 0 ||
            (slot.hash == hash && std::string_view(text_).substr(slot.offset, slot.length) == name))
            return i;
    }
}

void EntryNameSet::grow(std::size_t capacity) {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(capacity, Slot{});
    const std::size_t mask = capacity - 1;
    for (const Slot& slot : old) {
        if (slot.hash == 0)
            continue;
        // Stored names are distinct, so reinsertion needs only the kept hash, not a name
        // comparison.
        std::size_t i = slot.hash & mask;
        while (slots_[i].hash != 0)
            i = (i + 1) & mask;
        slots_[i] = slot;
    }
}

void EntryNameSet::Reserve(std::size_t count) {
    // A run that adds no name (nothing changed) does not pay for the room.
    reserved_ = std::max(reserved_, count);
    if (!slots_.empty() && capacityFor(reserved_) > slots_.size())
        grow(capacityFor(reserved_));
}

bool EntryNameSet::Contains(std::string_view name) const {
    return !slots_.empty() && slots_[probe(name, hashOf(name))].hash != 0;
}

std::optional<std::string_view> EntryNameSet::SourceOf(std::string_view name) const {
    if (slots_.empty())
        return std::nullopt;
    const Slot& slot = slots_[probe(name, hashOf(name))];
    if (slot.hash == 0)
        return std::nullopt;
    // The source is stored right behind the name.
    return std::string_view(text_).substr(slot.offset + slot.length, slot.sourceLength);
}

bool EntryNameSet::Insert(std::string_view name, std::string_view source) {
    // With 8 names in 16 slots, a ninth gives 18 > 16 and grows to 32 slots; the first Insert on
    // an empty table always grows.
    if (2 * (size_ + 1) > slots_.size())
        grow(capacityFor(std::max(reserved_, size_ + 1)));
    const std::uint64_t hash = hashOf(name);
    Slot& slot = slots_[probe(name, hash)];
    if (slot.hash != 0)
        return false;
    // Names hold at most 65535 bytes, paths far less than 4 GiB.
    slot = {hash, text_.size(), static_cast<std::uint32_t>(name.size()),
            static_cast<std::uint32_t>(source.size())};
    text_.append(name).append(source);
    ++size_;
    return true;
}

} // namespace kd
