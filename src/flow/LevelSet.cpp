/*
 * Builds an episode's levels from its folder of numbered files. Awake collects the file names that
 * are plain numbers, sorts them, builds each as a child of this object and hands it to CheckLevel,
 * which refuses a level by throwing. The exception is caught for each file, so the level is
 * destroyed, the error logged and the next file tried. CheckLevel looks at the name and the Level
 * component first, then walks the bodies once, comparing each rigid one with those before it.
 */
#include "flow/LevelSet.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <utility>
#include <vector>

#include "flow/Level.h"
#include "gameplay/BirdKind.h"
#include "gameplay/WorldBounds.h"
#include "platform/content/Assets.h"
#include "platform/content/ContentError.h"
#include "platform/content/Fields.h"
#include "platform/content/Prefab.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/Rigidbody2D.h"

namespace krovnik {

using namespace platform;

void LevelSet::Describe(Fields<LevelSet>& f) {
    f("Folder", &LevelSet::Folder);
    f("World", &LevelSet::World);
}

namespace {

std::string PathOf(const Transform& t, const Transform& root) {
    // Builds the path from the root downwards: "B" under "A" under the root gives "/A/B", and the
    // root itself gives "/". The object must lie under `root`, as the recursion ends only there.
    return &t == &root ? "/" : (t.parent() == &root ? "" : PathOf(*t.parent(), root)) + "/" + t.gameObject().name();
}

std::string Point(Vector3 p) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "(%g, %g)", p.x, p.y);
    return buf;
}

// Whether the world point `p` lies inside the body's circle or box.
bool Inside(Vector3 p, const GameObject& body) {
    // Taken into the body's own space, so that offset, radius and size can be compared directly,
    // even for a turned box.
    Vector3 local = body.transform().InverseTransformPoint(p);
    std::vector<Collider2D*> colliders;
    body.GetComponents(colliders);
    for (const Collider2D* c : colliders) {
        Vector2 d{local.x - c->Offset.x, local.y - c->Offset.y};
        if (const auto* circle = dynamic_cast<const CircleCollider2D*>(c)) {
            // Strictly less, here and for the box: a point exactly on the edge is not inside, so
            // bodies may touch there.
            if (d.x * d.x + d.y * d.y < circle->Radius * circle->Radius) {
                return true;
            }
        } else if (const auto* box = dynamic_cast<const BoxCollider2D*>(c)) {
            if (std::fabs(d.x) < box->Size.x * 0.5f && std::fabs(d.y) < box->Size.y * 0.5f) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace

void LevelSet::CheckLevel(const GameObject& level, const std::string& file, const std::string& number,
                          const WorldBounds* world) {
    // Each call throws, so the code after a failed check does not run; the use of `roster` after
    // its null check relies on this.
    auto fail = [&file](const std::string& path, const std::string& component, const std::string& field,
                        std::string problem) {
        throw ContentError({file, path, component, field}, std::move(problem));
    };
    if (level.name() != number) {
        fail("/", "", "name",
             "the level of file " + number + ".json must be named \"" + number + "\", not \"" + level.name() + "\"");
    }
    const Level* roster = level.GetComponent<Level>();
    if (roster == nullptr) {
        fail("/", "", "components", "a level needs a Level component on its root");
    }
    if (LevelBirdCount(*roster) == 0) {
        fail("/", "Level", "", "the level gives no bird");
    }
    // Unrated (both 0), or the third star above the second.
    if ((roster->TwoStarScore != 0 || roster->ThreeStarScore != 0) &&
        !(roster->TwoStarScore > 0 && roster->ThreeStarScore > roster->TwoStarScore)) {
        // Scores of 0 and 500, 500 and 0, or 500 and 500 end here; 500 and 501 pass.
        fail("/", "Level", "ThreeStarScore",
             "the third star's score (" + std::to_string(roster->ThreeStarScore) + ") must lie above the second's (" +
                 std::to_string(roster->TwoStarScore) + "), both above 0");
    }
    std::vector<Transform*> all;
    level.GetComponentsInChildren<Transform>(all, true);
    std::vector<const GameObject*> bodies;
    int count = 0;
    for (const Transform* t : all) {
        const GameObject& obj = t->gameObject();
        bool rigid = obj.GetComponent<Rigidbody2D>() != nullptr;
        // An object with a collider but no rigid body still counts towards the limit and must lie
        // in the world; it is only left out of the overlap test below.
        if (!rigid && obj.GetComponent<Collider2D>() == nullptr) {
            continue;
        }
        if (++count > MaxBodies) {
            fail("/", "", "", "more than " + std::to_string(MaxBodies) + " bodies");
        }
        // Only the body's position is tested, so its shape may reach over the border.
        if (world != nullptr && !world->Contains(t->position())) {
            fail(PathOf(*t, level.transform()), "", "transform.position",
                 "the body at " + Point(t->position()) + " lies outside the world, from " +
                     Point({world->Min.x, world->Min.y, 0}) + " to " + Point({world->Max.x, world->Max.y, 0}));
        }
        if (!rigid) {
            continue;
        }
        for (const GameObject* other : bodies) {
            // Tested both ways, because a small body can lie inside a large one whose own centre
            // is outside the small one. At the limit of 300 rigid bodies this makes 44,850 pairs,
            // which the limit on bodies keeps affordable.
            if (Inside(t->position(), *other) || Inside(other->transform().position(), obj)) {
                fail(PathOf(*t, level.transform()), "", "transform.position",
                     "the body lies on " + PathOf(other->transform(), level.transform()) + " (at " +
                         Point(t->position()) + ")");
            }
        }
        bodies.push_back(&obj);
    }
}

void LevelSet::Awake() {
    std::filesystem::path dir;
    try {
        dir = Assets::PathOf(Folder, "");
    } catch (const std::exception& e) {
        Log::Error("Level folder '" + Folder + "': " + e.what());
        return;
    }
    std::vector<std::pair<int, std::string>> files;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        const std::filesystem::path& p = entry.path();
        std::string stem = p.stem().string();
        // At most eight digits, so the conversion to int below cannot overflow. "12" is taken,
        // while "012", "0" and "12b" are passed over without an error.
        bool number = !stem.empty() && stem.size() < 9 && stem.front() != '0' &&
                      std::all_of(stem.begin(), stem.end(), [](char c) { return c >= '0' && c <= '9'; });
        if (p.extension() == ".json" && number) {
            files.emplace_back(std::stoi(stem), stem);
        }
    }
    if (ec) {
        Log::Error("Level folder '" + Folder + "' cannot be read: " + ec.message());
        return;
    }
    // A directory is listed in no particular order, and the children's order becomes the play
    // order. Sorting by the number puts 2 before 10, which sorting by text would not.
    std::sort(files.begin(), files.end());
    for (const auto& [number, stem] : files) {
        // A broken level file costs that level, not the episode.
        GameObject* level = nullptr;
        try {
            const std::string name = Folder + "/" + stem;
            if (auto prefab = Assets::LoadOnce<Prefab>(name)) {
                // Inactive until it is played, whatever the file says.
                level = prefab->Build(gameObject().scene(), &transform());
                CheckLevel(*level, Assets::DisplayPath(Assets::PathOf(name, ".json")), stem, World);
            }
        } catch (const std::exception& e) {
            // A level that was built but then refused is already a child of this object and must
            // go, or it would stand among the playable ones. If the failure came before the build
            // finished, the pointer is still null.
            if (level != nullptr) {
                Object::DestroyImmediate(level);
            }
            Log::Error(e.what());
        }
    }
}

}  // namespace krovnik
