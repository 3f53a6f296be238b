// The engine's index of scene components by class, so that a find by type or interface costs what it finds
// (and the number of component classes), not the size of the scene: a thousand vehicles set up in linear time.
#pragma once

#include "platform/core/TombstoneList.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace engine {

class Component;

// Components are kept in buckets by their concrete class, each bucket in scene order: the order of their objects'
// creation, then the order on the object. A query for a base class or an interface decides once per bucket
// whether that class is one (by a cast of one member) and remembers it, so later queries read only the buckets
// that match. Destroyed components stay listed, marked, until they are freed at the end of the frame; then each
// leaves a tombstone (a null component) that readers pass over, swept out when a quarter of its bucket is dead.
class ComponentIndex {
public:
    // Where a component stands in scene order.
    struct Entry {
        std::uint64_t objectOrder;     // creation order of its object
        std::uint64_t componentOrder;  // creation order of the component
        Component* component;          // null once freed (a tombstone)
        bool operator<(const Entry& other) const {
            return objectOrder != other.objectOrder ? objectOrder < other.objectOrder
                                                    : componentOrder < other.componentOrder;
        }
        bool IsLive() const { return component != nullptr; }
        void Bury() { component = nullptr; }
    };
    using Bucket = TombstoneList<Entry>;

    // Adds a component of a scene object (templates are never indexed); `concrete` is its dynamic class.
    void Add(const Entry& entry, std::type_index concrete);
    // Takes out a component added with `entry`'s orders (call before its memory is freed): costs a search of its
    // class's bucket, not a walk of the index.
    void Remove(const Entry& entry, std::type_index concrete);

    // The buckets whose class is a T, in the order the classes first appeared. Invalidated by the next Add.
    template <typename T>
    const std::vector<const Bucket*>& BucketsOf() {
        Query& query = queries_[std::type_index(typeid(T))];
        // Classes seen since the last query of T, and those that had no member to test then.
        for (; query.seen < buckets_.size(); ++query.seen) query.undecided.push_back(query.seen);
        std::erase_if(query.undecided, [&](std::size_t index) {
            const Bucket& bucket = buckets_[index]->entries;
            const auto member = std::find_if(bucket.begin(), bucket.end(), [](const Entry& e) { return e.IsLive(); });
            if (member == bucket.end()) return false;
            if (dynamic_cast<T*>(member->component)) query.matches.push_back(&bucket);
            return true;
        });
        return query.matches;
    }

private:
    struct ClassBucket {
        Bucket entries;
    };
    struct Query {
        std::vector<const Bucket*> matches;
        std::vector<std::size_t> undecided;  // buckets not yet tested (they had no live member)
        std::size_t seen = 0;                // buckets_ looked at so far
    };

    std::vector<std::unique_ptr<ClassBucket>> buckets_;
    std::unordered_map<std::type_index, ClassBucket*> byClass_;
    std::unordered_map<std::type_index, Query> queries_;
};

}  // namespace engine
