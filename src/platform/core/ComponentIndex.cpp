// The index of scene components by class: adding in scene order and dropping the destroyed.
#include "platform/core/ComponentIndex.h"

#include "platform/core/Component.h"

namespace engine {

void ComponentIndex::Add(const Entry& entry, std::type_index concrete) {
    ClassBucket*& bucket = byClass_[concrete];
    if (!bucket) {
        buckets_.push_back(std::make_unique<ClassBucket>());
        bucket = buckets_.back().get();
    }
    Bucket& entries = bucket->entries;
    // Nearly always the newest object's newest component; a component added to an older object goes in its place.
    if (entries.empty() || entries.back() < entry) {
        entries.push_back(entry);
    } else {
        entries.insert(std::upper_bound(entries.begin(), entries.end(), entry), entry);
    }
}

void ComponentIndex::RemoveDestroyed() {
    for (const auto& bucket : buckets_) {
        std::erase_if(bucket->entries, [](const Entry& entry) { return entry.component->destroyed_; });
    }
}

}  // namespace engine
