// A list kept in a fixed order from which a removal leaves a tombstone in place, swept out once the tombstones
// pass a quarter of the list: removing one entry costs a binary search, not a walk of the whole list.
#pragma once

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace engine {

// `Entry` is ordered by its operator<, on keys that stay valid when the entry is buried (creation numbers, never
// the target's fields: the target may be freed), and provides `bool IsLive() const` and `void Bury()`. Readers
// skip the entries that are not live. Keys are unique. Removing (and the sweep it may start) moves entries:
// never remove while walking the list.
template <typename Entry>
class TombstoneList {
public:
    using const_iterator = typename std::vector<Entry>::const_iterator;
    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }
    // Entries, tombstones included.
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    const Entry& operator[](std::size_t index) const { return entries_[index]; }
    std::size_t tombstones() const { return tombstones_; }

    // Adds in order: at the end when it comes after every entry (new objects and components are the newest),
    // else in its place.
    void Insert(Entry entry) {
        if (entries_.empty() || entries_.back() < entry) {
            entries_.push_back(std::move(entry));
            return;
        }
        const auto at = std::upper_bound(entries_.begin(), entries_.end(), entry);
        entries_.insert(at, std::move(entry));
    }
    // Adds entries given in order, each to its place: only the part of the list from the first one's place on
    // moves (new components of an early execution order among many of later orders are the rare case).
    void Merge(const std::vector<Entry>& sorted) {
        if (sorted.empty()) return;
        const auto from = std::upper_bound(entries_.begin(), entries_.end(), sorted.front()) - entries_.begin();
        const auto oldSize = static_cast<std::ptrdiff_t>(entries_.size());
        entries_.insert(entries_.end(), sorted.begin(), sorted.end());
        std::inplace_merge(entries_.begin() + from, entries_.begin() + oldSize, entries_.end());
    }
    // Buries the live entry ordered equal to `key`; false when there is none. May sweep the list.
    bool Remove(const Entry& key) {
        const auto at = std::lower_bound(entries_.begin(), entries_.end(), key);
        if (at == entries_.end() || key < *at || !at->IsLive()) return false;
        at->Bury();
        ++tombstones_;
        if (tombstones_ * 4 > entries_.size()) Sweep();
        return true;
    }
    // Drops every entry, buried or not.
    void Clear() {
        entries_.clear();
        tombstones_ = 0;
    }

private:
    void Sweep() {
        std::erase_if(entries_, [](const Entry& entry) { return !entry.IsLive(); });
        tombstones_ = 0;
    }

    std::vector<Entry> entries_;
    std::size_t tombstones_ = 0;
};

}  // namespace engine
