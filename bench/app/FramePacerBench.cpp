// The frame-rate cap: frames paced at each offered cap, with a little work per frame, reach the cap and no
// more. The counters give the frames per second reached and the slowest frame seen.
#include "app/FramePacer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace village {
namespace {

void BM_FrameRateCap(benchmark::State& state) {
    const int cap = static_cast<int>(state.range(0));
    FramePacer pacer;
    pacer.SetCap(cap);
    pacer.Start();
    int frames = 0;
    float longest = 0.0f;
    const auto start = FramePacer::Clock::now();
    for (auto _ : state) {
        // Some work of a frame, well under the frame's time.
        std::this_thread::sleep_for(std::chrono::microseconds(2000));
        const float seconds = pacer.WaitForNextFrame();
        if (frames > 0) longest = std::max(longest, seconds);
        ++frames;
    }
    const float elapsed = std::chrono::duration<float>(FramePacer::Clock::now() - start).count();
    state.counters["fps"] = static_cast<double>(frames) / elapsed;
    state.counters["cap"] = cap;
    state.counters["longest_ms"] = longest * 1000.0f;
}
BENCHMARK(BM_FrameRateCap)->Arg(30)->Arg(60)->Arg(120)->Iterations(240)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace village

BENCHMARK_MAIN();
