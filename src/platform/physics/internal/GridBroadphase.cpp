// The physics world's broadphase: a uniform hashed grid with a list of large proxies (see GridBroadphase.h).
#include "platform/physics/internal/GridBroadphase.h"

#include "platform/core/Log.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine::physics_internal {

namespace {

// Boxes are listed in the cells within this fraction of a cell around them (8 mm at 8 m cells), so a ray
// passing exactly through a cell's edge or corner, whichever neighbour the walk steps into, meets every box
// that touches that point, and float rounding of a box's bounds cannot hide it from a query.
constexpr double kCellMargin = 1e-3;
// Cell coordinates stay well inside 32 bits (at 8 m cells, ±8 million km); boxes beyond are large proxies.
constexpr double kMaxCellCoord = 1 << 30;
// How often (in pair updates) the bounds of the occupied cells are recomputed after proxies left cells.
constexpr std::uint32_t kBoundsRefreshPeriod = 64;
// A ray direction component whose inverse is at least this large is taken as zero (Bullet writes
// BT_LARGE_FLOAT = 1e30 as the inverse of a zero component).
constexpr double kZeroDirectionInverse = 1e18;

bool Overlaps(const btVector3& minA, const btVector3& maxA, const btVector3& minB, const btVector3& maxB) {
    return minA.x() <= maxB.x() && maxA.x() >= minB.x() && minA.y() <= maxB.y() && maxA.y() >= minB.y() &&
           minA.z() <= maxB.z() && maxA.z() >= minB.z();
}

bool SameBox(const btVector3& minA, const btVector3& maxA, const btVector3& minB, const btVector3& maxB) {
    // x, y, z only: Bullet leaves the fourth component of its vectors undefined.
    return minA.x() == minB.x() && minA.y() == minB.y() && minA.z() == minB.z() && maxA.x() == maxB.x() &&
           maxA.y() == maxB.y() && maxA.z() == maxB.z();
}

bool Contains(const CellCoord& lo, const CellCoord& hi, const CellCoord& c) {
    return c.x >= lo.x && c.x <= hi.x && c.y >= lo.y && c.y <= hi.y && c.z >= lo.z && c.z <= hi.z;
}

std::int32_t Axis(const CellCoord& c, int axis) { return axis == 0 ? c.x : (axis == 1 ? c.y : c.z); }

template <typename Visit>
void ForEachCell(const CellCoord& lo, const CellCoord& hi, Visit&& visit) {
    for (std::int32_t x = lo.x; x <= hi.x; ++x) {
        for (std::int32_t y = lo.y; y <= hi.y; ++y) {
            for (std::int32_t z = lo.z; z <= hi.z; ++z) visit(CellCoord{x, y, z});
        }
    }
}

bool ByUid(const btBroadphaseProxy* a, const btBroadphaseProxy* b) { return a->m_uniqueId < b->m_uniqueId; }

}  // namespace

// One ray or sweep: Bullet's ray data and the stamp that marks the proxies this query has met.
struct GridBroadphase::RayQuery {
    const btVector3& from;
    btBroadphaseRayCallback& callback;
    const btVector3& aabbMin;
    const btVector3& aabbMax;
    std::uint32_t stamp;
};

GridBroadphase::GridBroadphase(float cellSize)
    : cellSize_(cellSize > 0.0f ? cellSize : kDefaultCellSize),
      inverseCellSize_(1.0 / static_cast<double>(cellSize_)),
      pairCache_(std::make_unique<btHashedOverlappingPairCache>()) {}

GridBroadphase::~GridBroadphase() = default;

// ---- proxies ----

btBroadphaseProxy* GridBroadphase::createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int /*shapeType*/,
                                               void* userPtr, int collisionFilterGroup, int collisionFilterMask,
                                               btDispatcher* /*dispatcher*/) {
    Proxy* proxy = nullptr;
    if (!freeProxies_.empty()) {
        proxy = freeProxies_.back();
        freeProxies_.pop_back();
        *proxy = Proxy();
    } else {
        proxy = &proxyStore_.emplace_back();
    }
    proxy->m_clientObject = userPtr;
    proxy->m_collisionFilterGroup = collisionFilterGroup;
    proxy->m_collisionFilterMask = collisionFilterMask;
    proxy->m_aabbMin = aabbMin;
    proxy->m_aabbMax = aabbMax;
    proxy->m_uniqueId = ++lastUid_;
    proxy->allIndex = static_cast<std::int32_t>(all_.size());
    all_.push_back(proxy);
    Place(*proxy);
    // Its pairs are found at the next pair update, with every other box where it is by then.
    MarkMoved(*proxy);
    return proxy;
}

void GridBroadphase::destroyProxy(btBroadphaseProxy* absProxy, btDispatcher* dispatcher) {
    Proxy& proxy = *static_cast<Proxy*>(absProxy);
    Unplace(proxy);
    if (proxy.movedIndex >= 0) {
        Proxy* last = moved_.back();
        moved_[static_cast<std::size_t>(proxy.movedIndex)] = last;
        last->movedIndex = proxy.movedIndex;
        moved_.pop_back();
    }
    Proxy* last = all_.back();
    all_[static_cast<std::size_t>(proxy.allIndex)] = last;
    last->allIndex = proxy.allIndex;
    all_.pop_back();
    pairCache_->removeOverlappingPairsContainingProxy(&proxy, dispatcher);
    proxy = Proxy();
    freeProxies_.push_back(&proxy);
}

void GridBroadphase::setAabb(btBroadphaseProxy* absProxy, const btVector3& aabbMin, const btVector3& aabbMax,
                             btDispatcher* /*dispatcher*/) {
    Proxy& proxy = *static_cast<Proxy*>(absProxy);
    // Bullet sets every object's box in every step; a box that did not change costs only this comparison.
    if (SameBox(proxy.m_aabbMin, proxy.m_aabbMax, aabbMin, aabbMax)) return;
    proxy.m_aabbMin = aabbMin;
    proxy.m_aabbMax = aabbMax;
    Place(proxy);
    MarkMoved(proxy);
}

void GridBroadphase::getAabb(btBroadphaseProxy* proxy, btVector3& aabbMin, btVector3& aabbMax) const {
    aabbMin = proxy->m_aabbMin;
    aabbMax = proxy->m_aabbMax;
}

bool GridBroadphase::CellRangeOf(const btVector3& aabbMin, const btVector3& aabbMax, CellCoord& lo,
                                 CellCoord& hi) const {
    std::int32_t low[3];
    std::int32_t high[3];
    for (int axis = 0; axis < 3; ++axis) {
        const double l = std::floor(static_cast<double>(aabbMin[axis]) * inverseCellSize_ - kCellMargin);
        double h = std::floor(static_cast<double>(aabbMax[axis]) * inverseCellSize_ + kCellMargin);
        // The negated tests also refuse NaN.
        if (!(l >= -kMaxCellCoord && l <= kMaxCellCoord && h >= -kMaxCellCoord && h <= kMaxCellCoord)) return false;
        h = std::max(h, l);  // an inverted box meets nothing; it is listed in one cell all the same
        if (h - l + 1.0 > kMaxCellsPerAxis) return false;
        low[axis] = static_cast<std::int32_t>(l);
        high[axis] = static_cast<std::int32_t>(h);
    }
    lo = {low[0], low[1], low[2]};
    hi = {high[0], high[1], high[2]};
    return true;
}

// Puts the proxy where its present box belongs: in the cells of its range (changing only the cells that differ
// from where it was listed) or in the list of large proxies.
void GridBroadphase::Place(Proxy& proxy) {
    CellCoord lo;
    CellCoord hi;
    if (!CellRangeOf(proxy.m_aabbMin, proxy.m_aabbMax, lo, hi)) {
        if (proxy.inGrid) Unplace(proxy);
        if (proxy.largeIndex < 0) AddLarge(proxy);
        return;
    }
    if (proxy.largeIndex >= 0) RemoveLarge(proxy);
    if (!proxy.inGrid) {
        ForEachCell(lo, hi, [&](const CellCoord& cell) { ListInCell(proxy, cell); });
        proxy.inGrid = true;
    } else if (!(lo == proxy.lo && hi == proxy.hi)) {
        MoveCells(proxy, lo, hi);
    } else {
        return;
    }
    proxy.lo = lo;
    proxy.hi = hi;
    GrowBounds(lo, hi);
}

void GridBroadphase::Unplace(Proxy& proxy) {
    if (proxy.largeIndex >= 0) RemoveLarge(proxy);
    if (!proxy.inGrid) return;
    std::uint32_t entry = proxy.firstEntry;
    while (entry != kNone) {
        const std::uint32_t next = entries_[entry].nextOfProxy;
        UnlistEntry(entry);
        entry = next;
    }
    proxy.firstEntry = kNone;
    proxy.inGrid = false;
    boundsStale_ = true;
}

void GridBroadphase::MoveCells(Proxy& proxy, const CellCoord& lo, const CellCoord& hi) {
    // Leave the cells outside the new range...
    std::uint32_t* link = &proxy.firstEntry;
    while (*link != kNone) {
        const std::uint32_t entry = *link;
        if (Contains(lo, hi, entries_[entry].cell)) {
            link = &entries_[entry].nextOfProxy;
        } else {
            *link = entries_[entry].nextOfProxy;
            UnlistEntry(entry);
        }
    }
    // ...and join those of the new range it was not in.
    ForEachCell(lo, hi, [&](const CellCoord& cell) {
        if (!Contains(proxy.lo, proxy.hi, cell)) ListInCell(proxy, cell);
    });
    boundsStale_ = true;
}

void GridBroadphase::ListInCell(Proxy& proxy, const CellCoord& cell) {
    const std::uint32_t entry = AllocateEntry();
    // entries_ may have grown: take references only after allocating.
    Entry& e = entries_[entry];
    const std::uint32_t head = cells_.Find(cell);
    e.proxy = &proxy;
    e.cell = cell;
    e.prev = kNone;
    e.next = head;
    e.nextOfProxy = proxy.firstEntry;
    proxy.firstEntry = entry;
    if (head != kNone) entries_[head].prev = entry;
    cells_.Set(cell, entry);
}

// Takes the entry out of its cell's list (erasing the cell when it empties) and frees it; the caller unlinks it
// from the proxy's chain.
void GridBroadphase::UnlistEntry(std::uint32_t entry) {
    Entry& e = entries_[entry];
    if (e.prev != kNone) {
        entries_[e.prev].next = e.next;
    } else if (e.next != kNone) {
        cells_.Set(e.cell, e.next);
    } else {
        cells_.Erase(e.cell);
    }
    if (e.next != kNone) entries_[e.next].prev = e.prev;
    e = Entry();
    e.nextOfProxy = freeEntry_;
    freeEntry_ = entry;
}

std::uint32_t GridBroadphase::AllocateEntry() {
    if (freeEntry_ != kNone) {
        const std::uint32_t entry = freeEntry_;
        freeEntry_ = entries_[entry].nextOfProxy;
        return entry;
    }
    entries_.emplace_back();
    return static_cast<std::uint32_t>(entries_.size() - 1);
}

void GridBroadphase::AddLarge(Proxy& proxy) {
    proxy.largeIndex = static_cast<std::int32_t>(large_.size());
    large_.push_back(&proxy);
}

void GridBroadphase::RemoveLarge(Proxy& proxy) {
    // The list's order matters to nothing: every query and pair update sorts what it finds by id.
    Proxy* last = large_.back();
    large_[static_cast<std::size_t>(proxy.largeIndex)] = last;
    last->largeIndex = proxy.largeIndex;
    large_.pop_back();
    proxy.largeIndex = -1;
}

void GridBroadphase::MarkMoved(Proxy& proxy) {
    if (proxy.movedIndex >= 0) return;
    proxy.movedIndex = static_cast<std::int32_t>(moved_.size());
    moved_.push_back(&proxy);
}

void GridBroadphase::GrowBounds(const CellCoord& lo, const CellCoord& hi) {
    if (!hasBounds_) {
        boundsLo_ = lo;
        boundsHi_ = hi;
        hasBounds_ = true;
        return;
    }
    boundsLo_ = {std::min(boundsLo_.x, lo.x), std::min(boundsLo_.y, lo.y), std::min(boundsLo_.z, lo.z)};
    boundsHi_ = {std::max(boundsHi_.x, hi.x), std::max(boundsHi_.y, hi.y), std::max(boundsHi_.z, hi.z)};
}

void GridBroadphase::RecomputeBounds() {
    hasBounds_ = false;
    for (const Proxy* proxy : all_) {
        if (proxy->inGrid) GrowBounds(proxy->lo, proxy->hi);
    }
    boundsStale_ = false;
}

std::uint32_t GridBroadphase::NextStamp() {
    if (++stamp_ == 0) {
        // Wrapped after four billion queries: clear the old stamps so none is taken for this query's.
        for (Proxy* proxy : all_) proxy->stamp = 0;
        stamp_ = 1;
    }
    return stamp_;
}

// ---- pairs ----

void GridBroadphase::calculateOverlappingPairs(btDispatcher* dispatcher) {
    if (boundsStale_ && ++pairUpdates_ % kBoundsRefreshPeriod == 0) RecomputeBounds();
    if (moved_.empty()) return;
    std::sort(moved_.begin(), moved_.end(), ByUid);
    RemoveSeparatedPairs(dispatcher);
    for (Proxy* proxy : moved_) AddPairsOf(*proxy);
    for (Proxy* proxy : moved_) proxy->movedIndex = -1;
    moved_.clear();
}

// Pairs where one side moved and the boxes no longer touch. The cache fills a removed pair's place with its last
// pair, so that place is looked at again.
void GridBroadphase::RemoveSeparatedPairs(btDispatcher* dispatcher) {
    btBroadphasePairArray& pairs = pairCache_->getOverlappingPairArray();
    for (int i = 0; i < pairs.size();) {
        auto* a = static_cast<Proxy*>(pairs[i].m_pProxy0);
        auto* b = static_cast<Proxy*>(pairs[i].m_pProxy1);
        if ((a->movedIndex >= 0 || b->movedIndex >= 0) &&
            !Overlaps(a->m_aabbMin, a->m_aabbMax, b->m_aabbMin, b->m_aabbMax)) {
            pairCache_->removeOverlappingPair(a, b, dispatcher);
            continue;
        }
        ++i;
    }
}

// The moved proxy's overlaps, added in id order. A moved proxy of a lower id has been handled already and so
// has every pair it makes with this one.
void GridBroadphase::AddPairsOf(Proxy& proxy) {
    const std::uint32_t stamp = NextStamp();
    proxy.stamp = stamp;
    candidates_.clear();
    auto consider = [&](Proxy& other) {
        if (other.stamp == stamp) return;
        other.stamp = stamp;
        if (other.movedIndex >= 0 && other.m_uniqueId < proxy.m_uniqueId) return;
        if (Overlaps(proxy.m_aabbMin, proxy.m_aabbMax, other.m_aabbMin, other.m_aabbMax)) {
            candidates_.push_back(&other);
        }
    };
    for (Proxy* other : large_) consider(*other);
    if (proxy.inGrid) {
        ForEachCell(proxy.lo, proxy.hi, [&](const CellCoord& cell) {
            for (std::uint32_t e = cells_.Find(cell); e != kNone; e = entries_[e].next) consider(*entries_[e].proxy);
        });
    } else {
        // A large proxy that moved meets anything: rare (the ground and the terrain stand still).
        for (Proxy* other : all_) consider(*other);
    }
    std::sort(candidates_.begin(), candidates_.end(), ByUid);
    // The cache asks the world's filter and keeps a pair that is already there.
    for (Proxy* other : candidates_) pairCache_->addOverlappingPair(&proxy, other);
}

btOverlappingPairCache* GridBroadphase::getOverlappingPairCache() { return pairCache_.get(); }
const btOverlappingPairCache* GridBroadphase::getOverlappingPairCache() const { return pairCache_.get(); }

// ---- queries ----

void GridBroadphase::TestRay(Proxy& proxy, RayQuery& query) {
    if (proxy.stamp == query.stamp) return;
    proxy.stamp = query.stamp;
    // The swept shape's box meets the proxy's box when its reference point meets the proxy's box grown by it.
    const btVector3 bounds[2] = {proxy.m_aabbMin - query.aabbMax, proxy.m_aabbMax - query.aabbMin};
    btScalar entry = 1.0f;
    if (btRayAabb2(query.from, query.callback.m_rayDirectionInverse, query.callback.m_signs, bounds, entry, 0.0f,
                   query.callback.m_lambda_max)) {
        queryHits_.push_back(&proxy);
    }
}

void GridBroadphase::rayTest(const btVector3& rayFrom, const btVector3& /*rayTo*/, btBroadphaseRayCallback& rayCallback,
                             const btVector3& aabbMin, const btVector3& aabbMax) {
    RayQuery query{rayFrom, rayCallback, aabbMin, aabbMax, NextStamp()};
    const btScalar lambdaMax = rayCallback.m_lambda_max;
    queryHits_.clear();
    for (std::size_t i = 0; i < large_.size(); ++i) TestRay(*large_[i], query);
    if (hasBounds_ && !TestShortRay(query)) WalkRayCells(query);
    // Reported in id order, so that which of two equally near hits a callback keeps never depends on the grid's
    // layout. A callback may shorten the ray as it goes: what lies beyond the shortened ray is not reported.
    std::sort(queryHits_.begin(), queryHits_.end(), ByUid);
    for (Proxy* proxy : queryHits_) {
        if (rayCallback.m_lambda_max < lambdaMax) {
            const btVector3 bounds[2] = {proxy->m_aabbMin - aabbMax, proxy->m_aabbMax - aabbMin};
            btScalar entry = 1.0f;
            if (!btRayAabb2(rayFrom, rayCallback.m_rayDirectionInverse, rayCallback.m_signs, bounds, entry, 0.0f,
                            rayCallback.m_lambda_max)) {
                continue;
            }
        }
        rayCallback.process(proxy);
    }
}

// Most rays are short (suspension rays, a wheel's ground probes): the box around the whole ray or sweep covers at
// most two cells on each axis. Those cells are tested directly, without the walk's set-up. False, leaving the
// ray to the walk, for longer rays.
bool GridBroadphase::TestShortRay(RayQuery& query) {
    const btBroadphaseRayCallback& callback = query.callback;
    const double length = callback.m_lambda_max;
    if (!(length >= 0.0 && length <= cellSize_)) return false;
    std::int64_t lo[3];
    std::int64_t hi[3];
    for (int axis = 0; axis < 3; ++axis) {
        const double inverse = callback.m_rayDirectionInverse[axis];
        if (std::isnan(inverse)) return false;
        const double from = query.from[axis];
        const double to = std::abs(inverse) >= kZeroDirectionInverse ? from : from + length / inverse;
        const double low = (std::min(from, to) + query.aabbMin[axis]) * inverseCellSize_;
        const double high = (std::max(from, to) + query.aabbMax[axis]) * inverseCellSize_;
        if (!(low >= -kMaxCellCoord && high <= kMaxCellCoord && high - low < 1.0)) return false;
        lo[axis] = static_cast<std::int64_t>(std::floor(low));
        hi[axis] = static_cast<std::int64_t>(std::floor(high));
    }
    TestRayInCells(query, lo, hi);
    return true;
}

void GridBroadphase::TestRayInCells(RayQuery& query, const std::int64_t lo[3], const std::int64_t hi[3]) {
    // Only cells inside the occupied bounds can hold anything.
    const std::int64_t x0 = std::max<std::int64_t>(lo[0], boundsLo_.x);
    const std::int64_t x1 = std::min<std::int64_t>(hi[0], boundsHi_.x);
    const std::int64_t y0 = std::max<std::int64_t>(lo[1], boundsLo_.y);
    const std::int64_t y1 = std::min<std::int64_t>(hi[1], boundsHi_.y);
    const std::int64_t z0 = std::max<std::int64_t>(lo[2], boundsLo_.z);
    const std::int64_t z1 = std::min<std::int64_t>(hi[2], boundsHi_.z);
    for (std::int64_t x = x0; x <= x1; ++x) {
        for (std::int64_t y = y0; y <= y1; ++y) {
            for (std::int64_t z = z0; z <= z1; ++z) {
                const CellCoord cell{static_cast<std::int32_t>(x), static_cast<std::int32_t>(y),
                                     static_cast<std::int32_t>(z)};
                for (std::uint32_t e = cells_.Find(cell); e != kNone; e = entries_[e].next) {
                    TestRay(*entries_[e].proxy, query);
                }
            }
        }
    }
}

// A 3D DDA of the ray's reference point through the grid, in cell units. The swept shape's box, wherever the
// reference point is inside cell c, lies within the cells c + [offLo, offHi]; the walk visits that block at the
// start and then, at each step into a neighbouring cell, only the block's new face. Thin rays have a block of one
// cell: exactly the cells the ray crosses.
void GridBroadphase::WalkRayCells(RayQuery& query) {
    const btBroadphaseRayCallback& callback = query.callback;
    double origin[3];
    double direction[3];
    std::int64_t offLo[3];
    std::int64_t offHi[3];
    std::int64_t refLo[3];
    std::int64_t refHi[3];
    for (int axis = 0; axis < 3; ++axis) {
        const double inverse = callback.m_rayDirectionInverse[axis];
        const double sweepMin = static_cast<double>(query.aabbMin[axis]) * inverseCellSize_;
        const double sweepMax = static_cast<double>(query.aabbMax[axis]) * inverseCellSize_;
        origin[axis] = static_cast<double>(query.from[axis]) * inverseCellSize_;
        if (!std::isfinite(origin[axis]) || std::isnan(inverse) || !std::isfinite(sweepMin) ||
            !std::isfinite(sweepMax) || std::abs(sweepMax - sweepMin) > kMaxCellCoord) {
            return;  // no meaningful ray: Bullet's own slab test would meet nothing either
        }
        direction[axis] = std::abs(inverse) >= kZeroDirectionInverse ? 0.0 : inverseCellSize_ / inverse;
        offLo[axis] = static_cast<std::int64_t>(std::floor(sweepMin));
        offHi[axis] = static_cast<std::int64_t>(std::ceil(sweepMax));
        // Reference cells whose block can reach an occupied cell.
        refLo[axis] = static_cast<std::int64_t>(Axis(boundsLo_, axis)) - offHi[axis];
        refHi[axis] = static_cast<std::int64_t>(Axis(boundsHi_, axis)) - offLo[axis];
    }
    // Clip the ray to the box of those reference cells: a ray from far outside starts where it enters it.
    double t0 = 0.0;
    double t1 = callback.m_lambda_max;
    for (int axis = 0; axis < 3; ++axis) {
        const double lo = static_cast<double>(refLo[axis]);
        const double hi = static_cast<double>(refHi[axis] + 1);
        if (direction[axis] == 0.0) {
            if (origin[axis] < lo || origin[axis] >= hi) return;
            continue;
        }
        double enter = (lo - origin[axis]) / direction[axis];
        double exit = (hi - origin[axis]) / direction[axis];
        if (enter > exit) std::swap(enter, exit);
        t0 = std::max(t0, enter);
        t1 = std::min(t1, exit);
    }
    if (!(t0 <= t1)) return;

    std::int64_t cell[3];
    int step[3];
    double next[3];
    for (int axis = 0; axis < 3; ++axis) {
        const double at = std::floor(origin[axis] + t0 * direction[axis]);
        cell[axis] = std::clamp(static_cast<std::int64_t>(at), refLo[axis], refHi[axis]);
        step[axis] = direction[axis] > 0.0 ? 1 : (direction[axis] < 0.0 ? -1 : 0);
        next[axis] = step[axis] == 0 ? std::numeric_limits<double>::infinity()
                                     : (static_cast<double>(cell[axis] + (step[axis] > 0 ? 1 : 0)) - origin[axis]) /
                                           direction[axis];
    }
    std::int64_t lo[3] = {cell[0] + offLo[0], cell[1] + offLo[1], cell[2] + offLo[2]};
    std::int64_t hi[3] = {cell[0] + offHi[0], cell[1] + offHi[1], cell[2] + offHi[2]};
    TestRayInCells(query, lo, hi);
    for (;;) {
        const int axis = next[0] <= next[1] ? (next[0] <= next[2] ? 0 : 2) : (next[1] <= next[2] ? 1 : 2);
        if (step[axis] == 0 || !(next[axis] <= t1)) break;
        cell[axis] += step[axis];
        if (cell[axis] < refLo[axis] || cell[axis] > refHi[axis]) break;
        next[axis] = (static_cast<double>(cell[axis] + (step[axis] > 0 ? 1 : 0)) - origin[axis]) / direction[axis];
        for (int a = 0; a < 3; ++a) {
            lo[a] = cell[a] + offLo[a];
            hi[a] = cell[a] + offHi[a];
        }
        // Only the block's face on the side the walk moved to is new.
        if (step[axis] > 0) {
            lo[axis] = hi[axis];
        } else {
            hi[axis] = lo[axis];
        }
        TestRayInCells(query, lo, hi);
    }
}

void GridBroadphase::aabbTest(const btVector3& aabbMin, const btVector3& aabbMax, btBroadphaseAabbCallback& callback) {
    const std::uint32_t stamp = NextStamp();
    auto test = [&](Proxy& proxy) {
        if (proxy.stamp == stamp) return;
        proxy.stamp = stamp;
        if (Overlaps(aabbMin, aabbMax, proxy.m_aabbMin, proxy.m_aabbMax)) queryHits_.push_back(&proxy);
    };
    queryHits_.clear();
    for (std::size_t i = 0; i < large_.size(); ++i) test(*large_[i]);
    if (hasBounds_) FindInBox(aabbMin, aabbMax, test);
    // Reported in id order, whatever the grid's layout.
    std::sort(queryHits_.begin(), queryHits_.end(), ByUid);
    for (Proxy* proxy : queryHits_) callback.process(proxy);
}

template <typename Test>
void GridBroadphase::FindInBox(const btVector3& aabbMin, const btVector3& aabbMax, Test& test) {
    double lo[3];
    double hi[3];
    double cellCount = 1.0;
    for (int axis = 0; axis < 3; ++axis) {
        lo[axis] = std::max(std::floor(static_cast<double>(aabbMin[axis]) * inverseCellSize_ - kCellMargin),
                            static_cast<double>(Axis(boundsLo_, axis)));
        hi[axis] = std::min(std::floor(static_cast<double>(aabbMax[axis]) * inverseCellSize_ + kCellMargin),
                            static_cast<double>(Axis(boundsHi_, axis)));
        if (!(lo[axis] <= hi[axis])) return;  // outside the occupied cells, or not a number
        cellCount *= hi[axis] - lo[axis] + 1.0;
    }
    if (cellCount > static_cast<double>(all_.size()) + 64.0) {
        // A query box over more cells than there are proxies: testing every proxy costs less.
        for (std::size_t i = 0; i < all_.size(); ++i) {
            if (all_[i]->inGrid) test(*all_[i]);
        }
        return;
    }
    const CellCoord from{static_cast<std::int32_t>(lo[0]), static_cast<std::int32_t>(lo[1]),
                         static_cast<std::int32_t>(lo[2])};
    const CellCoord to{static_cast<std::int32_t>(hi[0]), static_cast<std::int32_t>(hi[1]),
                       static_cast<std::int32_t>(hi[2])};
    ForEachCell(from, to, [&](const CellCoord& cell) {
        for (std::uint32_t e = cells_.Find(cell); e != kNone; e = entries_[e].next) test(*entries_[e].proxy);
    });
}

// ---- upkeep ----

void GridBroadphase::getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const {
    if (all_.empty()) {
        aabbMin.setValue(0, 0, 0);
        aabbMax.setValue(0, 0, 0);
        return;
    }
    aabbMin = all_.front()->m_aabbMin;
    aabbMax = all_.front()->m_aabbMax;
    for (const Proxy* proxy : all_) {
        aabbMin.setMin(proxy->m_aabbMin);
        aabbMax.setMax(proxy->m_aabbMax);
    }
}

void GridBroadphase::resetPool(btDispatcher* /*dispatcher*/) {
    if (!all_.empty()) return;
    cells_.Clear();
    entries_.clear();
    freeEntry_ = kNone;
    proxyStore_.clear();
    freeProxies_.clear();
    large_.clear();
    moved_.clear();
    lastUid_ = 0;
    stamp_ = 0;
    hasBounds_ = false;
    boundsStale_ = false;
    pairUpdates_ = 0;
}

void GridBroadphase::printStats() {
    log::Info("Grid broadphase: {0} proxies ({1} large), {2} occupied cells of {3} m, {4} pairs", all_.size(),
              large_.size(), cells_.size(), cellSize_, pairCache_->getNumOverlappingPairs());
}

}  // namespace engine::physics_internal
