// Counts the program's heap allocations (every operator new), so a benchmark can report those of its frames.
#pragma once

namespace bench {

// Allocations made since the program started.
long long HeapAllocations();

}  // namespace bench
