// The file picker double: answers through the main-thread queue like the real pickers.
#include "support/TestFilePicker.h"

namespace engine {

void TestFilePicker::PickFile(const std::string& mimeFilter, Done done) {
    requests_.push_back(mimeFilter);
    queue_.Post([done = std::move(done), result = result_]() mutable {
        if (done) done(std::move(result));
    });
}

}  // namespace engine
