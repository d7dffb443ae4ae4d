/*
 * Races eight threads for a singleton made on first request, then disposes of it and expects the
 * next request to build another. Both tests share the two counters. The racing test has to be the
 * first to touch Catalog, since it expects a total of exactly one construction.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <thread>
#include <vector>

#include "runtime/Singleton.h"

using krovnik::Singleton;

namespace {

std::atomic<int> g_constructed{0};
std::atomic<int> g_disposed{0};

class Catalog : public Singleton<Catalog> {
    friend class Singleton<Catalog>;
    Catalog() { ++g_constructed; }

protected:
    void OnDispose() override { ++g_disposed; }
};

TEST(SingletonTest, ThreadsRacingForTheInstanceGetOneObjectMadeOnce) {
    constexpr int kThreads = 8;
    std::vector<Catalog*> seen(kThreads);
    std::latch go(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&, i] {
            // Holds every thread until all eight have arrived, so that the calls to Instance
            // overlap.
            go.arrive_and_wait();
            seen[static_cast<std::size_t>(i)] = &Catalog::Instance();
        });
    }
    for (auto& t : threads) {
        t.join();
    }
    EXPECT_EQ(g_constructed.load(), 1);
    for (Catalog* c : seen) {
        EXPECT_EQ(c, seen[0]);
    }
}

TEST(SingletonTest, DisposeRunsOnDisposeAndTheNextRequestMakesAFreshOne) {
    Catalog& first = Catalog::Instance();
    // A snapshot, because the total depends on whether an earlier test already built the instance.
    int made = g_constructed.load();
    first.Dispose();
    EXPECT_EQ(g_disposed.load(), 1);
    Catalog& second = Catalog::Instance();
    EXPECT_NE(&second, &first);
    EXPECT_EQ(g_constructed.load(), made + 1);
    EXPECT_EQ(&Catalog::Instance(), &second);
}

// Only T (and its friend Singleton<T>) can make a T.
static_assert(!std::is_default_constructible_v<Catalog>);

}  // namespace
