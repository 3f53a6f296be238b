// The engine's registry: each engine keeps its own entries, a single instance reads as missing once destroyed,
// and a test puts a stand-in in place of an entry.
#include "platform/core/Engine.h"

#include <gtest/gtest.h>

#include <string>

namespace engine {
namespace {

struct Counter {
    int value = 0;
};

class Holder : public Behaviour {};

TEST(RegistryTest, EachEngineKeepsItsOwnEntriesAndASingleReadsMissingOnceDestroyed) {
    Engine first;
    Engine second;
    first.registry().Get<Counter>().value = 3;
    EXPECT_EQ(second.registry().Find<Counter>(), nullptr);  // nothing asked for it there yet
    EXPECT_EQ(second.registry().Get<Counter>().value, 0);   // made value-initialised at first use
    EXPECT_EQ(first.registry().Get<Counter>().value, 3);

    Holder& holder = first.CreateObject("Holder").AddComponent<Holder>();
    first.registry().Single<Holder>() = Ref<Holder>(&holder);
    EXPECT_EQ(first.registry().Single<Holder>().get(), &holder);
    EXPECT_FALSE(second.registry().Single<Holder>());
    first.Destroy(holder.gameObject());
    EXPECT_FALSE(first.registry().Single<Holder>());  // at once, before the memory goes at the frame's end
    first.Frame(0.02f);
    EXPECT_FALSE(first.registry().Single<Holder>());
}

TEST(RegistryTest, ProvidePutsAStandInInPlaceOfTheEntry) {
    Engine world;
    world.registry().Get<std::string>() = "real";
    std::string& standIn = world.registry().Provide<std::string>("stand-in");
    EXPECT_EQ(world.registry().Get<std::string>(), "stand-in");
    EXPECT_EQ(&world.registry().Get<std::string>(), &standIn);
    world.registry().Clear();
    EXPECT_EQ(world.registry().Find<std::string>(), nullptr);
}

}  // namespace
}  // namespace engine
