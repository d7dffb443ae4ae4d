/*
 * Compares a falling pyramid of boxes in plain Box2D with the same pyramid made of the engine's
 * components; the difference is the cost of the component layer. Both take their box positions
 * from ForEachBox and use the same step, friction, density and ground. Each iteration builds a new
 * world with the timer paused, takes one uncounted step, times 1,000 more and tears the world down
 * paused again.
 */
#include <benchmark/benchmark.h>

#include <box2d/box2d.h>
#include "AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <vector>

#include "platform/app/Application.h"
#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/Rigidbody2D.h"

using namespace krovnik::platform;

namespace {

// 1,000 steps of 0.02 s are 20 simulated seconds, long enough to include both the fall and the
// standing pile.
constexpr int kSteps = 1000;
constexpr float kDt = 0.02f;
constexpr float kFriction = 0.6f;

// Rows of base, base - 1, ... boxes of 1 x 1, a little apart, each row dropping 0.25 onto the one below.
template <class F>
void ForEachBox(int base, F&& place) {
    // The rows add up to base * (base + 1) / 2 boxes: 210 for a base of 20 and 820 for 40.
    for (int row = 0; row < base; ++row) {
        int count = base - row;
        for (int i = 0; i < count; ++i) {
            // Centres the row on zero: three boxes stand at -1.125, 0 and 1.125, which leaves
            // 0.125 between neighbours.
            float x = (static_cast<float>(i) - static_cast<float>(count - 1) * 0.5f) * 1.125f;
            // The lowest centre is at 0.75, so its underside is 0.25 above the ground at zero.
            // Rows 1.25 apart leave the same gap between boxes one unit high.
            float y = 0.75f + static_cast<float>(row) * 1.25f;
            place(x, y);
        }
    }
}

// One iteration is 1,000 steps: its milliseconds read as microseconds per step.
void Report(benchmark::State& state, std::int64_t allocations) {
    state.counters["allocs_per_step"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations() * kSteps);
}

void RawPyramid(benchmark::State& state) {
    int base = static_cast<int>(state.range(0));
    std::int64_t allocations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<b2World>(b2Vec2(0.0f, -9.81f));
        // A pile at rest would otherwise fall asleep and later steps would cost almost nothing.
        // The component version turns sleeping off too.
        world->SetAllowSleeping(false);
        b2BodyDef groundDef;
        groundDef.position.Set(0.0f, -0.5f);
        b2PolygonShape groundShape;
        // SetAsBox takes half sizes, so this is 200 x 1 with its top at zero, the same as the
        // component ground's Size.
        groundShape.SetAsBox(100.0f, 0.5f);
        world->CreateBody(&groundDef)->CreateFixture(&groundShape, 0.0f)->SetFriction(kFriction);
        b2PolygonShape box;
        box.SetAsBox(0.5f, 0.5f);
        ForEachBox(base, [&](float x, float y) {
            b2BodyDef def;
            def.type = b2_dynamicBody;
            def.position.Set(x, y);
            b2FixtureDef fd;
            fd.shape = &box;
            fd.density = 1.0f;
            fd.friction = kFriction;
            world->CreateBody(&def)->CreateFixture(&fd);
        });
        world->Step(kDt, 8, 3);  // as the components' first step, outside the count
        std::int64_t before = krovnik::bench::Allocations();
        state.ResumeTiming();
        for (int i = 0; i < kSteps; ++i) {
            world->Step(kDt, 8, 3);
        }
        state.PauseTiming();
        // Read before the world is destroyed, and added up over the iterations because Report
        // divides by all their steps.
        allocations += krovnik::bench::Allocations() - before;
        benchmark::DoNotOptimize(world->GetBodyList()->GetPosition());
        world.reset();
        state.ResumeTiming();
    }
    Report(state, allocations);
}

void ComponentPyramid(benchmark::State& state) {
    int base = static_cast<int>(state.range(0));
    std::int64_t allocations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        AppOptions options;
        options.headless = true;
        options.seed = 1;
        options.dataDir = std::filesystem::temp_directory_path() / "krovnik-bench-data";
        auto app = std::make_unique<Application>(options);
        Physics2D::SetAllowSleeping(false);
        GameObject* ground = GameObject::Create("Ground");
        // Objects are configured while inactive and switched on last, so that physics meets them
        // with position, size and friction already set.
        ground->SetActive(false);
        ground->transform().SetPosition(Vector2{0.0f, -0.5f});
        auto* groundBox = ground->AddComponent<BoxCollider2D>();
        groundBox->Size = {200.0f, 1.0f};
        groundBox->Friction = kFriction;
        ground->SetActive(true);
        ForEachBox(base, [&](float x, float y) {
            GameObject* go = GameObject::Create("Box");
            go->SetActive(false);
            go->transform().SetPosition(Vector2{x, y});
            // Takes the mass from the collider's density, as the plain fixtures do with their
            // density of 1.
            go->AddComponent<Rigidbody2D>()->UseAutoMass = true;
            auto* c = go->AddComponent<BoxCollider2D>();
            c->Friction = kFriction;
            c->Density = 1.0f;
            go->SetActive(true);
        });
        Physics2D::Simulate(kDt);  // first step outside the count: buffers reach their size
        std::int64_t before = krovnik::bench::Allocations();
        state.ResumeTiming();
        for (int i = 0; i < kSteps; ++i) {
            Physics2D::Simulate(kDt);
        }
        state.PauseTiming();
        allocations += krovnik::bench::Allocations() - before;
        // Ends this Application before the next iteration makes another, and outside the timed
        // part.
        app.reset();
        state.ResumeTiming();
    }
    Report(state, allocations);
}

}  // namespace

BENCHMARK(RawPyramid)->Arg(20)->Arg(40)->Unit(benchmark::kMillisecond);
BENCHMARK(ComponentPyramid)->Arg(20)->Arg(40)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
