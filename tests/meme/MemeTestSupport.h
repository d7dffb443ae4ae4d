/*
 * Gives tests control over random draws and a quick way to fill an object pool. ScriptedRandom
 * takes the place of the game's random source for as long as it lives, and MakePooler adds a
 * pooler with named templates to an object.
 */
#pragma once

#include <deque>
#include <memory>
#include <string>

#include "platform/content/Prefab.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "runtime/ObjectPooler.h"

namespace krovnik::test {

// Hands out scripted draws (then the lowest integer, the midpoint float) and counts every draw.
class ScriptedRandom final : public platform::RandomSource {
public:
    std::deque<int> ints;
    std::deque<float> floats;
    int intDraws = 0;
    int floatDraws = 0;

    // Registers a plain pointer that the destructor clears, so use one instance at a time:
    // destroying a second would leave the first unregistered.
    ScriptedRandom() { platform::Random::SetSource(this); }
    ~ScriptedRandom() override { platform::Random::SetSource(nullptr); }

    int Range(int minInclusive, int /*maxExclusive*/) override {
        ++intDraws;
        if (ints.empty()) {
            return minInclusive;
        }
        // Scripted values are returned as they are, without a check against the range.
        int v = ints.front();
        ints.pop_front();
        return v;
    }
    float Range(float minInclusive, float maxInclusive) override {
        ++floatDraws;
        if (floats.empty()) {
            return (minInclusive + maxInclusive) / 2;
        }
        float v = floats.front();
        floats.pop_front();
        return v;
    }
};

// A pooler on its own object with one template per name; `build` fills each copy.
inline ObjectPooler* MakePooler(platform::GameObject& holder, std::initializer_list<std::string> names,
                                const platform::Prefab::Builder& build = {}) {
    auto* pooler = holder.AddComponent<ObjectPooler>();
    for (const std::string& name : names) {
        // The builder is captured by value, so it outlives this call.
        pooler->ObjectTemplates.push_back({std::make_shared<platform::Prefab>(name,
                                                                              [build](platform::GameObject& root) {
                                                                                  // `build` may be empty, and the copy then stays a
                                                                                  // bare object.
                                                                                  if (build) {
                                                                                      build(root);
                                                                                  }
                                                                              }),
                                           1});
    }
    return pooler;
}

}  // namespace krovnik::test
