// Inside the physics layer only: the occupied cells of the broadphase's hashed grid, each cell's integer
// coordinates mapped to the first entry of the list of proxies in it. Open addressing with linear probing; a
// cell that empties is erased at once (backward shift), so the table holds only what is occupied now.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine::physics_internal {

// Integer coordinates of one cell of the grid (cell = floor(position / cell size) on each axis).
struct CellCoord {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t z = 0;
    friend bool operator==(const CellCoord&, const CellCoord&) = default;
};

class GridCellTable {
public:
    static constexpr std::uint32_t kNone = 0xffffffffu;

    // The first entry of the cell's list, or kNone when nothing is in the cell. Costs one hash and a short probe.
    std::uint32_t Find(const CellCoord& cell) const;
    // Makes `head` (not kNone) the cell's first entry, adding the cell when it was empty.
    void Set(const CellCoord& cell, std::uint32_t head);
    // Forgets the cell (its list has emptied); nothing happens when it is not there.
    void Erase(const CellCoord& cell);

    // Every occupied cell's coordinates and first entry, in no promised order (callers must not depend on it).
    template <typename Visit>
    void ForEach(Visit&& visit) const {
        for (const Slot& slot : slots_) {
            if (slot.head != kNone) visit(slot.cell, slot.head);
        }
    }

    std::size_t size() const { return count_; }
    std::size_t capacity() const { return slots_.size(); }
    void Clear();

private:
    struct Slot {
        CellCoord cell;
        std::uint32_t head = kNone;  // kNone marks a free slot
    };

    std::size_t IndexOf(const CellCoord& cell) const;
    void Grow();

    std::vector<Slot> slots_;
    std::size_t mask_ = 0;
    std::size_t count_ = 0;
};

}  // namespace engine::physics_internal
