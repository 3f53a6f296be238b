// The broadphase's table of occupied cells: open addressing on the cell coordinates, linear probing.
#include "platform/physics/internal/GridCellTable.h"

namespace engine::physics_internal {

namespace {

constexpr std::size_t kInitialSlots = 64;

// Mixes the three coordinates into a well-spread 64-bit value (the finaliser of a 64-bit mixing hash), so that
// neighbouring cells land far apart and probes stay short.
std::uint64_t HashOf(const CellCoord& cell) {
    std::uint64_t h = static_cast<std::uint32_t>(cell.x);
    h = h * 0x9E3779B97F4A7C15ull ^ static_cast<std::uint32_t>(cell.y);
    h = h * 0x9E3779B97F4A7C15ull ^ static_cast<std::uint32_t>(cell.z);
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ull;
    h ^= h >> 33;
    return h;
}

}  // namespace

std::size_t GridCellTable::IndexOf(const CellCoord& cell) const {
    return static_cast<std::size_t>(HashOf(cell)) & mask_;
}

std::uint32_t GridCellTable::Find(const CellCoord& cell) const {
    if (count_ == 0) return kNone;
    for (std::size_t i = IndexOf(cell);; i = (i + 1) & mask_) {
        const Slot& slot = slots_[i];
        if (slot.head == kNone) return kNone;
        if (slot.cell == cell) return slot.head;
    }
}

void GridCellTable::Set(const CellCoord& cell, std::uint32_t head) {
    // At most half full, so every probe ends at a free slot soon.
    if ((count_ + 1) * 2 > slots_.size()) Grow();
    std::size_t i = IndexOf(cell);
    for (;; i = (i + 1) & mask_) {
        Slot& slot = slots_[i];
        if (slot.head == kNone) break;
        if (slot.cell == cell) {
            slot.head = head;
            return;
        }
    }
    slots_[i] = Slot{cell, head};
    ++count_;
}

void GridCellTable::Erase(const CellCoord& cell) {
    if (count_ == 0) return;
    std::size_t i = IndexOf(cell);
    for (;; i = (i + 1) & mask_) {
        if (slots_[i].head == kNone) return;
        if (slots_[i].cell == cell) break;
    }
    // Backward shift: later slots of the same probe run move up into the hole, so lookups never need markers
    // of erased slots. A slot stays where it is when its home lies cyclically within (hole, slot].
    std::size_t j = i;
    for (;;) {
        j = (j + 1) & mask_;
        if (slots_[j].head == kNone) break;
        const std::size_t home = IndexOf(slots_[j].cell);
        const bool staysPut = (i <= j) ? (i < home && home <= j) : (i < home || home <= j);
        if (staysPut) continue;
        slots_[i] = slots_[j];
        i = j;
    }
    slots_[i] = Slot{};
    --count_;
}

void GridCellTable::Grow() {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(old.empty() ? kInitialSlots : old.size() * 2, Slot{});
    mask_ = slots_.size() - 1;
    for (const Slot& slot : old) {
        if (slot.head == kNone) continue;
        std::size_t i = IndexOf(slot.cell);
        while (slots_[i].head != kNone) i = (i + 1) & mask_;
        slots_[i] = slot;
    }
}

void GridCellTable::Clear() {
    slots_.clear();
    mask_ = 0;
    count_ = 0;
}

}  // namespace engine::physics_internal
