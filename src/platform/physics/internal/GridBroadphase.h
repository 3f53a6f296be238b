// Inside the physics layer only: the physics world's broadphase, a uniform hashed grid whose cost per query and
// per moving proxy does not grow with the number of proxies (Bullet's tree broadphase descends ~log2(N) levels of
// cold nodes for every short suspension ray). Proxies too large for the grid live in a list every query tests.
#pragma once

#include "platform/physics/internal/GridCellTable.h"

#include <btBulletCollisionCommon.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

namespace engine::physics_internal {

// Every proxy is listed in each cell its bounding box touches; the cells live in a hash table keyed by their
// integer coordinates, so only occupied cells cost memory and a lookup costs the same at any N.
//
// Contract kept from Bullet's broadphases (btBroadphaseInterface):
// - Pairs go into a btHashedOverlappingPairCache owned here, through its addOverlappingPair (which asks the
//   cache's filter, i.e. the world's collision filtering) and removeOverlappingPair (which frees the pair's
//   collision algorithm through the dispatcher). They are brought up to date in calculateOverlappingPairs:
//   pairs of moved proxies that no longer overlap are removed, then the moved proxies' new overlaps are added.
//   Bounding boxes touching on a face count as overlapping, as in Bullet's own test. createProxy and setAabb
//   only record the box: a proxy's new pairs appear at the next calculateOverlappingPairs, which Bullet's
//   collision world calls in every step before it collides the pairs (Bullet's tree adds them at once).
// - destroyProxy removes the proxy's pairs through the dispatcher at once.
// - rayTest reports to the callback each proxy whose box, grown by the swept shape's aabbMin/aabbMax, the ray
//   from rayFrom along the callback's m_rayDirectionInverse meets within [0, m_lambda_max], once per query.
//   A callback that shortens m_lambda_max is not shown proxies beyond the shortened ray.
// - aabbTest reports each proxy whose box touches the query box, once per query.
// Queries report in the order of unique ids (not front to back).
//
// Determinism: nothing depends on pointer values, on the hash table's order or on the grid's layout. Moved
// proxies are handled in id order, each one's new pairs are added in id order and queries report in id order,
// so two worlds given the same calls build the same pair array in the same order.
//
// Single-threaded: queries stamp the proxies they meet, so two queries must not run at once.
class GridBroadphase final : public btBroadphaseInterface {
public:
    // Edge of a cell, metres. About the length of the largest vehicle: a car, tractor or truck touches one to
    // eight cells, a suspension ray one or two, and a cell rarely holds more than one vehicle's proxies (its body
    // and its trigger volumes).
    static constexpr float kDefaultCellSize = 8.0f;
    // A proxy spanning more cells than this on some axis (ground, terrain, the village's boundary walls) is kept
    // in the list of large proxies instead of the grid.
    static constexpr int kMaxCellsPerAxis = 4;

    explicit GridBroadphase(float cellSize = kDefaultCellSize);
    ~GridBroadphase() override;
    GridBroadphase(const GridBroadphase&) = delete;
    GridBroadphase& operator=(const GridBroadphase&) = delete;

    btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType, void* userPtr,
                                   int collisionFilterGroup, int collisionFilterMask,
                                   btDispatcher* dispatcher) override;
    void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                 btDispatcher* dispatcher) override;
    void getAabb(btBroadphaseProxy* proxy, btVector3& aabbMin, btVector3& aabbMax) const override;

    void rayTest(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& rayCallback,
                 const btVector3& aabbMin = btVector3(0, 0, 0), const btVector3& aabbMax = btVector3(0, 0, 0)) override;
    void aabbTest(const btVector3& aabbMin, const btVector3& aabbMax, btBroadphaseAabbCallback& callback) override;

    void calculateOverlappingPairs(btDispatcher* dispatcher) override;

    btOverlappingPairCache* getOverlappingPairCache() override;
    const btOverlappingPairCache* getOverlappingPairCache() const override;

    // The box around every proxy (zero size at the origin when there is none). Walks all proxies.
    void getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const override;
    // With no proxy left, forgets the grid's memory and restarts the unique ids from 1; otherwise does nothing.
    void resetPool(btDispatcher* dispatcher) override;
    // One log line: proxies, large proxies, occupied cells, pairs.
    void printStats() override;

    // For tests and statistics.
    float cellSize() const { return cellSize_; }
    int proxyCount() const { return static_cast<int>(all_.size()); }
    int largeProxyCount() const { return static_cast<int>(large_.size()); }
    std::size_t occupiedCellCount() const { return cells_.size(); }

private:
    static constexpr std::uint32_t kNone = GridCellTable::kNone;

    struct Proxy : btBroadphaseProxy {
        CellCoord lo;  // the cells it is listed in, inclusive (when inGrid)
        CellCoord hi;
        std::uint32_t firstEntry = kNone;  // its cell entries, chained by Entry::nextOfProxy
        std::int32_t allIndex = -1;        // place in all_
        std::int32_t largeIndex = -1;      // place in large_, or -1
        std::int32_t movedIndex = -1;      // place in moved_, or -1 when unmoved since the last pair update
        std::uint32_t stamp = 0;           // the last query that met it
        bool inGrid = false;
    };

    // One proxy listed in one cell: a node of the cell's list and of the proxy's own chain.
    struct Entry {
        Proxy* proxy = nullptr;
        std::uint32_t prev = kNone;
        std::uint32_t next = kNone;
        std::uint32_t nextOfProxy = kNone;
        CellCoord cell;
    };

    // Cell range of a box; false when the box is too large for the grid, not finite or beyond its coordinates.
    bool CellRangeOf(const btVector3& aabbMin, const btVector3& aabbMax, CellCoord& lo, CellCoord& hi) const;
    void Place(Proxy& proxy);
    void Unplace(Proxy& proxy);
    void ListInCell(Proxy& proxy, const CellCoord& cell);
    void UnlistEntry(std::uint32_t entry);
    void MoveCells(Proxy& proxy, const CellCoord& lo, const CellCoord& hi);
    void AddLarge(Proxy& proxy);
    void RemoveLarge(Proxy& proxy);
    void MarkMoved(Proxy& proxy);
    void GrowBounds(const CellCoord& lo, const CellCoord& hi);
    void RecomputeBounds();
    std::uint32_t AllocateEntry();
    std::uint32_t NextStamp();

    void RemoveSeparatedPairs(btDispatcher* dispatcher);
    void AddPairsOf(Proxy& proxy);

    struct RayQuery;
    void TestRay(Proxy& proxy, RayQuery& query);
    bool TestShortRay(RayQuery& query);
    void WalkRayCells(RayQuery& query);
    void TestRayInCells(RayQuery& query, const std::int64_t lo[3], const std::int64_t hi[3]);
    template <typename Test>
    void FindInBox(const btVector3& aabbMin, const btVector3& aabbMax, Test& test);

    float cellSize_;
    double inverseCellSize_;
    std::unique_ptr<btHashedOverlappingPairCache> pairCache_;
    GridCellTable cells_;
    std::vector<Entry> entries_;
    std::uint32_t freeEntry_ = kNone;
    std::deque<Proxy> proxyStore_;  // stable addresses; freed proxies are reused
    std::vector<Proxy*> freeProxies_;
    std::vector<Proxy*> all_;
    std::vector<Proxy*> large_;
    std::vector<Proxy*> moved_;
    std::vector<Proxy*> candidates_;  // of the pair update
    std::vector<Proxy*> queryHits_;   // of a ray or box query
    int lastUid_ = 0;
    std::uint32_t stamp_ = 0;
    // Cells occupied by grid proxies lie within [boundsLo_, boundsHi_] (may be larger than needed until the
    // next recomputation); rays are walked only there.
    bool hasBounds_ = false;
    bool boundsStale_ = false;
    CellCoord boundsLo_;
    CellCoord boundsHi_;
    std::uint32_t pairUpdates_ = 0;
};

}  // namespace engine::physics_internal
