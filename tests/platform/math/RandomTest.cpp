// The seeded random source: the same numbers for a seed everywhere, and every range respected.
#include "platform/math/Random.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "platform/math/Vectors.h"

namespace engine {
namespace {

// The first outputs of the reference PCG32 generator for seed 42, stream 54: the sequence is the published one.
TEST(Random, MatchesTheReferenceSequence) {
    Random random(42);
    const uint32_t expected[] = {0xa15c02b7u, 0x7b47f409u, 0xba1d3330u, 0x83d2f293u, 0xbfa4784bu, 0xcbed606eu};
    // The integers are compared exactly, so a change to the seeding or to the output step shows up
    // at once.
    for (uint32_t value : expected) EXPECT_EQ(random.NextUInt(), value);
}

TEST(Random, SameSeedSameSequence) {
    Random a(7);
    Random b(7);
    Random other(8);
    int differences = 0;
    for (int i = 0; i < 100; ++i) {
        const float x = a.Value();
        EXPECT_EQ(x, b.Value());
        differences += x != other.Value() ? 1 : 0;
    }
    // A few equal floats from two seeds would be chance, so 91 differences in 100 draws are
    // enough.
    EXPECT_GT(differences, 90);
    // Reseeding after 100 draws must restore the full state, as if the generator were new.
    a.Seed(7);
    Random fresh(7);
    EXPECT_EQ(a.State(), fresh.State());
    EXPECT_EQ(a.Range(0, 1000), fresh.Range(0, 1000));
}

TEST(Random, RangesAreRespected) {
    Random random(1234);
    std::array<int, 6> counts{};
    float sum = 0.0f;
    for (int i = 0; i < 6000; ++i) {
        const float value = random.Value();
        EXPECT_GE(value, 0.0f);
        EXPECT_LE(value, 1.0f);
        sum += value;
        const float accel = random.Range(0.5f, 1.0f);  // both ends included
        EXPECT_GE(accel, 0.5f);
        EXPECT_LE(accel, 1.0f);
        const float steer = random.Range(-0.3f, 0.3f);
        EXPECT_GE(steer, -0.3f);
        EXPECT_LE(steer, 0.3f);
        // The integer form leaves out its upper end, unlike the float form above, so the faces are
        // 0 to 5.
        const int face = random.Range(0, 6);
        // These stop the test on failure because face is used as an array index next.
        ASSERT_GE(face, 0);
        ASSERT_LT(face, 6);
        ++counts[static_cast<size_t>(face)];
    }
    EXPECT_NEAR(sum / 6000.0f, 0.5f, 0.02f);
    // Each face is expected 6000 / 6 = 1000 times. The seed is fixed, so the counts repeat from
    // run to run.
    for (int count : counts) EXPECT_GT(count, 850);  // every face, roughly evenly
    EXPECT_EQ(random.Range(5, 5), 5);
    // An upper end at or below the lower one gives the lower one back.
    EXPECT_EQ(random.Range(5, 2), 5);
    EXPECT_EQ(random.Range(2.0f, 2.0f), 2.0f);
}

TEST(Random, ShapesHaveTheirLengths) {
    Random random(99);
    for (int i = 0; i < 1000; ++i) {
        EXPECT_LE(math::Magnitude(random.InsideUnitCircle()), 1.0f);
        EXPECT_LE(math::Magnitude(random.InsideUnitSphere()), 1.0f);
        EXPECT_NEAR(math::Magnitude(random.OnUnitSphere()), 1.0f, 1e-5f);
        const Quaternion q = random.RotationUniform();
        // dot(q, q) is the squared length; a rotation needs a unit quaternion.
        EXPECT_NEAR(std::sqrt(glm::dot(q, q)), 1.0f, 1e-5f);
    }
}

}  // namespace
}  // namespace engine
