// The world's grid broadphase against Bullet's own tree broadphase as the oracle: the same randomised boxes,
// moves, creations and destructions must give the same pairs after every update, and rays, sweeps and box
// queries the same proxies; the grid must also report each proxy once per query and build its pair array in
// the same order in two worlds given the same calls.
#include "platform/physics/internal/GridBroadphase.h"

#include <btBulletCollisionCommon.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <random>
#include <set>
#include <utility>
#include <vector>

namespace {

using engine::physics_internal::GridBroadphase;

struct Box {
    int id = 0;
    btVector3 min;
    btVector3 max;
    std::vector<btBroadphaseProxy*> proxies;  // one per broadphase under test, in their order
};

int IdOf(const btBroadphaseProxy* proxy) { return static_cast<const Box*>(proxy->m_clientObject)->id; }

// The world filters pairs through the cache's callback; this one refuses a fixed, id-based share of them.
struct EveryFifthPairRefused final : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
        return (IdOf(a) + IdOf(b)) % 5 != 0;
    }
};

// Records what a ray reports; set up the way Bullet's collision world sets up its ray callbacks.
struct RecordingRay final : btBroadphaseRayCallback {
    RecordingRay(const btVector3& from, const btVector3& to) {
        btVector3 direction = to - from;
        const btScalar length = direction.length();
        direction = length > 0 ? direction / length : btVector3(0, 0, 0);
        for (int i = 0; i < 3; ++i) {
            m_rayDirectionInverse[i] = direction[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / direction[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0;
        }
        m_lambda_max = length;
    }
    bool process(const btBroadphaseProxy* proxy) override {
        met.push_back(IdOf(proxy));
        return true;
    }
    std::vector<int> met;
};

struct RecordingBox final : btBroadphaseAabbCallback {
    bool process(const btBroadphaseProxy* proxy) override {
        met.push_back(IdOf(proxy));
        return true;
    }
    std::vector<int> met;
};

std::vector<std::pair<int, int>> PairsInOrder(btBroadphaseInterface& broadphase) {
    std::vector<std::pair<int, int>> pairs;
    const btBroadphasePairArray& array = broadphase.getOverlappingPairCache()->getOverlappingPairArray();
    for (int i = 0; i < array.size(); ++i) {
        const int a = IdOf(array[i].m_pProxy0);
        const int b = IdOf(array[i].m_pProxy1);
        pairs.emplace_back(std::min(a, b), std::max(a, b));
    }
    return pairs;
}

std::set<std::pair<int, int>> PairSet(btBroadphaseInterface& broadphase) {
    const auto pairs = PairsInOrder(broadphase);
    return {pairs.begin(), pairs.end()};
}

std::vector<int> Sorted(std::vector<int> ids) {
    std::sort(ids.begin(), ids.end());
    return ids;
}

bool HasRepeats(const std::vector<int>& ids) {
    const auto sorted = Sorted(ids);
    return std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end();
}

// A random world of boxes of every size the game makes (wheels' and triggers' boxes of centimetres, vehicles,
// sheds, boundary walls, the ground), driven through the same calls on every broadphase under test. Index 0 is
// the tree broadphase (the oracle) when there is one: it gets Bullet's forced exact box updates and a full
// clean-up of separated pairs in every update, so its pairs are exactly the overlapping ones.
class RandomWorld {
public:
    RandomWorld(std::vector<btBroadphaseInterface*> broadphases, btDbvtBroadphase* tree, unsigned seed)
        : broadphases_(std::move(broadphases)), tree_(tree), random_(seed) {
        if (tree_) tree_->m_cupdates = 100;
        for (btBroadphaseInterface* b : broadphases_) b->getOverlappingPairCache()->setOverlapFilterCallback(&filter_);
    }
    ~RandomWorld() {
        for (Box& box : boxes_) {
            if (!box.proxies.empty()) Destroy(box);
        }
    }

    void Create() {
        Box& box = boxes_.emplace_back();
        box.id = static_cast<int>(boxes_.size());
        RandomShape(box);
        for (btBroadphaseInterface* b : broadphases_) {
            box.proxies.push_back(b->createProxy(box.min, box.max, BOX_SHAPE_PROXYTYPE, &box, 1, -1, nullptr));
        }
    }

    void Destroy(Box& box) {
        for (std::size_t i = 0; i < broadphases_.size(); ++i) broadphases_[i]->destroyProxy(box.proxies[i], nullptr);
        box.proxies.clear();
    }

    // One round of the game's kind of change: most boxes drift a little, some jump, a few change size class,
    // a few are destroyed and made.
    void Round() {
        for (Box& box : boxes_) {
            if (box.proxies.empty()) continue;
            const float roll = Uniform(0, 1);
            if (roll < 0.03f) {
                Destroy(box);
                continue;
            }
            if (roll < 0.06f) {
                RandomShape(box);
            } else if (roll < 0.70f) {
                const btVector3 drift(Uniform(-1.5f, 1.5f), Uniform(-0.5f, 0.5f), Uniform(-1.5f, 1.5f));
                box.min += drift;
                box.max += drift;
            } else {
                continue;
            }
            SetBox(box);
        }
        for (int i = 0; i < 3; ++i) Create();
    }

    void UpdatePairs() {
        if (tree_) tree_->m_cid = 0;  // its clean-up then walks every pair from the first
        for (btBroadphaseInterface* b : broadphases_) b->calculateOverlappingPairs(nullptr);
    }

    // A random ray or sweep: across the world, vertical like a suspension ray, from far outside, or very long.
    void RandomRay(btVector3& from, btVector3& to, btVector3& sweepMin, btVector3& sweepMax) {
        const int kind = static_cast<int>(Uniform(0, 4));
        if (kind == 0) {
            from = RandomPoint();
            to = RandomPoint();
        } else if (kind == 1) {
            from = RandomPoint();
            to = from - btVector3(0, Uniform(0.5f, 3.0f), 0);
        } else if (kind == 2) {
            from = btVector3(Uniform(-1, 1), Uniform(-1, 1), Uniform(-1, 1)).normalized() * 3000.0f;
            to = RandomPoint();
        } else {
            from = RandomPoint();
            to = from + btVector3(Uniform(-1, 1), Uniform(-0.2f, 0.2f), Uniform(-1, 1)).normalized() * 20000.0f;
        }
        sweepMin = btVector3(0, 0, 0);
        sweepMax = btVector3(0, 0, 0);
        if (Uniform(0, 1) < 0.5f) {
            // A character's capsule or a body's sphere swept along the ray.
            const btVector3 half(Uniform(0.1f, 3), Uniform(0.1f, 3), Uniform(0.1f, 3));
            sweepMin = -half;
            sweepMax = half;
        }
    }

    btVector3 RandomPoint() { return {Uniform(-70, 70), Uniform(-6, 25), Uniform(-70, 70)}; }

    void RandomBox(btVector3& min, btVector3& max) {
        const btVector3 centre = RandomPoint();
        const btVector3 half(Uniform(0.2f, 12), Uniform(0.2f, 6), Uniform(0.2f, 12));
        min = centre - half;
        max = centre + half;
    }

    float Uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random_); }

private:
    void SetBox(Box& box) {
        for (std::size_t i = 0; i < broadphases_.size(); ++i) {
            if (broadphases_[i] == tree_) {
                tree_->setAabbForceUpdate(box.proxies[i], box.min, box.max, nullptr);
            } else {
                broadphases_[i]->setAabb(box.proxies[i], box.min, box.max, nullptr);
            }
        }
    }

    void RandomShape(Box& box) {
        const float kind = Uniform(0, 1);
        const btVector3 centre = RandomPoint();
        btVector3 half;
        if (kind < 0.45f) {
            half = btVector3(Uniform(0.05f, 0.6f), Uniform(0.05f, 0.6f), Uniform(0.05f, 0.6f));  // wheels, triggers
        } else if (kind < 0.80f) {
            half = btVector3(Uniform(0.8f, 3.0f), Uniform(0.8f, 2.0f), Uniform(1.0f, 5.0f));  // vehicles
        } else if (kind < 0.92f) {
            half = btVector3(Uniform(5, 12), Uniform(2, 6), Uniform(5, 12));  // sheds and barns
        } else if (kind < 0.97f) {
            half = btVector3(Uniform(100, 200), Uniform(10, 30), 1);  // boundary walls: large
        } else {
            half = btVector3(2000, 0.5f, 2000);  // the ground
        }
        box.min = centre - half;
        box.max = centre + half;
        const float align = Uniform(0, 1);
        if (align < 0.3f) {
            // Faces exactly on cell boundaries (lower faces of some boxes, upper faces of others), so boxes touch
            // there face to face.
            const float cell = GridBroadphase::kDefaultCellSize;
            for (int axis : {0, 2}) {
                const float width = box.max[axis] - box.min[axis];
                if (align < 0.15f) {
                    box.min[axis] = std::round(box.min[axis] / cell) * cell;
                    box.max[axis] = box.min[axis] + width;
                } else {
                    box.max[axis] = std::round(box.max[axis] / cell) * cell;
                    box.min[axis] = box.max[axis] - width;
                }
            }
        }
    }

    std::vector<btBroadphaseInterface*> broadphases_;
    btDbvtBroadphase* tree_;
    std::mt19937 random_;
    EveryFifthPairRefused filter_;
    std::deque<Box> boxes_;  // stable addresses: proxies point at their box
};

TEST(GridBroadphaseTest, MatchesBulletsTreeOnPairsRaysAndBoxQueries) {
    btDbvtBroadphase tree;
    GridBroadphase grid;
    RandomWorld world({&tree, &grid}, &tree, 12345);
    for (int i = 0; i < 150; ++i) world.Create();
    std::size_t pairsSeen = 0;
    std::size_t rayMeetings = 0;
    for (int round = 0; round < 60; ++round) {
        world.Round();
        world.UpdatePairs();
        const auto expected = PairSet(tree);
        ASSERT_EQ(PairSet(grid), expected) << "round " << round;
        ASSERT_EQ(PairsInOrder(grid).size(), expected.size()) << "a pair listed twice, round " << round;
        pairsSeen += expected.size();

        for (int r = 0; r < 30; ++r) {
            btVector3 from, to, sweepMin, sweepMax;
            world.RandomRay(from, to, sweepMin, sweepMax);
            RecordingRay byTree(from, to);
            RecordingRay byGrid(from, to);
            tree.rayTest(from, to, byTree, sweepMin, sweepMax);
            grid.rayTest(from, to, byGrid, sweepMin, sweepMax);
            ASSERT_FALSE(HasRepeats(byGrid.met)) << "round " << round << " ray " << r;
            ASSERT_EQ(Sorted(byGrid.met), Sorted(byTree.met)) << "round " << round << " ray " << r;
            rayMeetings += byTree.met.size();
        }
        for (int q = 0; q < 10; ++q) {
            btVector3 min, max;
            world.RandomBox(min, max);
            RecordingBox byTree;
            RecordingBox byGrid;
            tree.aabbTest(min, max, byTree);
            grid.aabbTest(min, max, byGrid);
            ASSERT_FALSE(HasRepeats(byGrid.met));
            ASSERT_EQ(Sorted(byGrid.met), Sorted(byTree.met)) << "round " << round << " query " << q;
        }
    }
    // The world was busy enough to mean something: many pairs, and rays that met many boxes.
    EXPECT_GT(pairsSeen, 60u * 50u);
    EXPECT_GT(rayMeetings, 60u * 30u);
}

TEST(GridBroadphaseTest, BoxesAndRaysOnCellEdgesAndCornersMatchBulletsTree) {
    // Boxes meeting face to face, edge to edge and corner to corner exactly on the boundaries of 8 m cells, and
    // rays through those edges and corners in every direction: whichever neighbouring cell the walk steps into
    // first, it must meet what Bullet's tree meets.
    const float c = GridBroadphase::kDefaultCellSize;
    std::deque<Box> boxes;
    const std::vector<std::pair<btVector3, btVector3>> shapes = {
        {{0, 0, 0}, {c, c, c}},                        // one whole cell
        {{c, 0, 0}, {2 * c, c, c}},                    // its neighbour, face to face
        {{c, c, 0}, {c + 2, c + 2, c}},                // touching the first along an edge only
        {{-2, c, 0}, {0, c + 2, c}},                   // the same edge from the other side
        {{c, c, c}, {c + 1, c + 1, c + 1}},            // corner to corner
        {{c - 1, -1, c - 1}, {c, 0, c}},               // the opposite corner of the cell
        {{-3 * c, -0.5f, -3 * c}, {3 * c, 0, 3 * c}},  // a slab the others stand on
    };
    btDbvtBroadphase tree;
    tree.m_cupdates = 100;
    GridBroadphase grid;
    for (const auto& [min, max] : shapes) {
        Box& box = boxes.emplace_back();
        box.id = static_cast<int>(boxes.size());
        box.min = min;
        box.max = max;
        box.proxies = {tree.createProxy(min, max, BOX_SHAPE_PROXYTYPE, &box, 1, -1, nullptr),
                       grid.createProxy(min, max, BOX_SHAPE_PROXYTYPE, &box, 1, -1, nullptr)};
    }
    tree.calculateOverlappingPairs(nullptr);
    grid.calculateOverlappingPairs(nullptr);
    EXPECT_EQ(PairSet(grid), PairSet(tree));
    EXPECT_TRUE(PairSet(grid).count({1, 2})) << "boxes face to face on a cell boundary are a pair";

    int rays = 0;
    for (const btVector3 corner : {btVector3(c, c, 0.5f * c), btVector3(c, c, c), btVector3(0, c, 0.5f * c),
                                   btVector3(c, 0, c), btVector3(0.5f * c, c, c)}) {
        for (float dx : {-1.0f, 0.0f, 1.0f}) {
            for (float dy : {-1.0f, 0.0f, 1.0f}) {
                for (float dz : {-1.0f, 0.0f, 1.0f}) {
                    // Rays of a cell's length and more (walked) and short ones (their few cells tested directly).
                    for (float reach : {4.0f, 0.5f}) {
                        const btVector3 direction(dx, dy, dz);
                        if (direction.length2() == 0) continue;
                        const btVector3 from = corner - direction * reach;
                        const btVector3 to = corner + direction * reach;
                        RecordingRay byTree(from, to);
                        RecordingRay byGrid(from, to);
                        tree.rayTest(from, to, byTree);
                        grid.rayTest(from, to, byGrid);
                        EXPECT_EQ(Sorted(byGrid.met), Sorted(byTree.met))
                            << "through (" << corner.x() << ", " << corner.y() << ", " << corner.z() << ") along ("
                            << dx << ", " << dy << ", " << dz << ")";
                        ++rays;
                    }
                }
            }
        }
    }
    EXPECT_EQ(rays, 5 * 26 * 2);
    for (Box& box : boxes) {
        tree.destroyProxy(box.proxies[0], nullptr);
        grid.destroyProxy(box.proxies[1], nullptr);
    }
}

TEST(GridBroadphaseTest, ARayShortenedByItsCallbackIsNotShownWhatLiesBeyond) {
    // Three boxes along the ray at 30, 10 and 50 m; the callback keeps the ray only up to the first one it is
    // shown (as a closest-hit search may), so the box at 50 m must not be reported.
    GridBroadphase grid;
    std::deque<Box> boxes;
    for (float at : {30.0f, 10.0f, 50.0f}) {
        Box& box = boxes.emplace_back();
        box.id = static_cast<int>(boxes.size());
        box.min = btVector3(at, -1, -1);
        box.max = btVector3(at + 1, 1, 1);
        box.proxies = {grid.createProxy(box.min, box.max, BOX_SHAPE_PROXYTYPE, &box, 1, -1, nullptr)};
    }
    struct Shortening final : btBroadphaseRayCallback {
        bool process(const btBroadphaseProxy* proxy) override {
            met.push_back(IdOf(proxy));
            m_lambda_max = std::min(m_lambda_max, proxy->m_aabbMax.x());
            return true;
        }
        std::vector<int> met;
    } ray;
    ray.m_rayDirectionInverse = btVector3(1, BT_LARGE_FLOAT, BT_LARGE_FLOAT);
    ray.m_signs[0] = ray.m_signs[1] = ray.m_signs[2] = 0;
    ray.m_lambda_max = 100;
    grid.rayTest(btVector3(0, 0, 0), btVector3(100, 0, 0), ray);
    EXPECT_EQ(Sorted(ray.met), (std::vector<int>{1, 2}));
    for (Box& box : boxes) grid.destroyProxy(box.proxies[0], nullptr);
}

TEST(GridBroadphaseTest, TwoWorldsGivenTheSameCallsBuildTheSamePairOrderAndRayOrder) {
    // The proxies of the two grids lie at different addresses; nothing may follow them.
    GridBroadphase first;
    GridBroadphase second;
    RandomWorld world({&first, &second}, nullptr, 777);
    for (int i = 0; i < 120; ++i) world.Create();
    for (int round = 0; round < 30; ++round) {
        world.Round();
        world.UpdatePairs();
        ASSERT_EQ(PairsInOrder(first), PairsInOrder(second)) << "round " << round;
        btVector3 from, to, sweepMin, sweepMax;
        world.RandomRay(from, to, sweepMin, sweepMax);
        RecordingRay a(from, to);
        RecordingRay b(from, to);
        first.rayTest(from, to, a, sweepMin, sweepMax);
        second.rayTest(from, to, b, sweepMin, sweepMax);
        ASSERT_EQ(a.met, b.met);
    }
}

TEST(GridBroadphaseTest, LargeBoxesStayOutOfTheGridAndEmptiedCellsAreForgotten) {
    GridBroadphase grid;
    Box ground{1, {-2000, -1, -2000}, {2000, 0, 2000}, {}};
    Box tractor{2, {-1.5f, 0, -2.5f}, {1.5f, 3, 2.5f}, {}};
    btBroadphaseProxy* groundProxy =
        grid.createProxy(ground.min, ground.max, BOX_SHAPE_PROXYTYPE, &ground, 1, -1, nullptr);
    btBroadphaseProxy* tractorProxy =
        grid.createProxy(tractor.min, tractor.max, BOX_SHAPE_PROXYTYPE, &tractor, 1, -1, nullptr);
    grid.calculateOverlappingPairs(nullptr);
    EXPECT_EQ(grid.largeProxyCount(), 1);
    EXPECT_LE(grid.occupiedCellCount(), 8u);  // the tractor's cells only, not the ground's quarter million
    EXPECT_EQ(PairSet(grid), (std::set<std::pair<int, int>>{{1, 2}}));

    // Driven 1 km away and back, it is listed only where it is: the cells it left are gone.
    for (int i = 1; i <= 1000; ++i) {
        const btVector3 at(static_cast<float>(i), 0, 0);
        grid.setAabb(tractorProxy, tractor.min + at, tractor.max + at, nullptr);
        grid.calculateOverlappingPairs(nullptr);
    }
    EXPECT_LE(grid.occupiedCellCount(), 8u);
    grid.destroyProxy(tractorProxy, nullptr);
    EXPECT_EQ(grid.occupiedCellCount(), 0u);
    EXPECT_EQ(grid.getOverlappingPairCache()->getNumOverlappingPairs(), 0);
    grid.destroyProxy(groundProxy, nullptr);
    // Emptied, the pool restarts its ids, so a world built again numbers its proxies as the first time.
    grid.resetPool(nullptr);
    btBroadphaseProxy* again =
        grid.createProxy(tractor.min, tractor.max, BOX_SHAPE_PROXYTYPE, &tractor, 1, -1, nullptr);
    EXPECT_EQ(again->getUid(), 1);
    grid.destroyProxy(again, nullptr);
}

TEST(GridBroadphaseTest, DestroyingAnObjectInContactFreesItsContactThroughTheDispatcher) {
    // Two boxes resting in each other in Bullet's own collision world, with the grid as its broadphase.
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    GridBroadphase grid;
    btCollisionWorld world(&dispatcher, &grid, &configuration);
    btBoxShape shape(btVector3(1, 1, 1));
    btCollisionObject a;
    btCollisionObject b;
    a.setCollisionShape(&shape);
    b.setCollisionShape(&shape);
    b.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(1.5f, 0, 0)));
    world.addCollisionObject(&a);
    world.addCollisionObject(&b);
    world.performDiscreteCollisionDetection();
    ASSERT_EQ(grid.getOverlappingPairCache()->getNumOverlappingPairs(), 1);
    ASSERT_EQ(dispatcher.getNumManifolds(), 1);

    world.removeCollisionObject(&b);
    EXPECT_EQ(grid.getOverlappingPairCache()->getNumOverlappingPairs(), 0);
    EXPECT_EQ(dispatcher.getNumManifolds(), 0);
    world.performDiscreteCollisionDetection();
    world.removeCollisionObject(&a);
}

}  // namespace
