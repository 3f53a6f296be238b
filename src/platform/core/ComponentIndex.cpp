// The index of scene components by class: adding in scene order and taking out the freed.
#include "platform/core/ComponentIndex.h"

namespace engine {

void ComponentIndex::Add(const Entry& entry, std::type_index concrete) {
    ClassBucket*& bucket = byClass_[concrete];
    if (!bucket) {
        buckets_.push_back(std::make_unique<ClassBucket>());
        bucket = buckets_.back().get();
    }
    // Nearly always the newest object's newest component; a component added to an older object goes in its place.
    bucket->entries.Insert(entry);
}

void ComponentIndex::Remove(const Entry& entry, std::type_index concrete) {
    const auto it = byClass_.find(concrete);
    if (it != byClass_.end()) it->second->entries.Remove(entry);
}

}  // namespace engine
