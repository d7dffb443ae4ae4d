/*
 * Reads level text from disk and turns it into a built, checked level in the game scene. Read caps
 * the size while it reads, and Place measures its text again, since a caller may hand it text from
 * elsewhere. Place parses the text, picks a group under /LevelsRoot, builds the level there and
 * checks it. Only a level that passes is handed to LevelManager or, when there is no manager,
 * swapped in for its namesake here.
 */
#include "editor/LevelFile.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>

#include "flow/LevelManager.h"
#include "flow/LevelSet.h"
#include "platform/content/Content.h"
#include "platform/content/ContentError.h"
#include "platform/content/Prefab.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"

namespace krovnik {

using namespace platform;

namespace {
constexpr const char* kPlayersGroup = "Players";
}  // namespace

// The limit of six characters keeps std::stoi in range, since the largest name that reaches it is
// "999999". "12" gives 12, while "012", "+5" and "1a" give -1.
int LevelFile::NumberOf(const std::string& rootName) {
    if (rootName == "0") {
        return 0;
    }
    // As the level list finds levels: plain digits, no sign or leading zero.
    if (rootName.empty() || rootName.size() > 6 || rootName.front() == '0') {
        return -1;
    }
    for (char c : rootName) {
        if (c < '0' || c > '9') {
            return -1;
        }
    }
    return std::stoi(rootName);
}

GameObject& LevelFile::Place(std::string_view text, const std::string& file, Scene& scene, bool asPlayers) {
    if (text.size() > MaxBytes) {
        throw ContentError({file, "", "", ""}, "the file is too large (" + std::to_string(text.size()) +
                                                   " bytes; a level file holds at most " + std::to_string(MaxBytes) +
                                                   ")");
    }
    std::shared_ptr<Prefab> prefab = Content::PrefabFromText(text, "", file);
    // With asPlayers the root's own name is not looked at, so a root named "12" and one that is no
    // number both pass as 0.
    const int number = asPlayers ? 0 : NumberOf(prefab->name());
    if (number < 0) {
        throw ContentError({file, "/", "", "name"},
                           "a level is named by its number (\"12\", or \"0\" for a player's level), not \"" +
                               prefab->name().substr(0, 40) + "\"");
    }
    GameObject* groups = GameObject::Find("/LevelsRoot");
    // The child count matters as much as the root, because GetChild(0) below needs a first group.
    if (groups == nullptr || groups->transform().childCount() == 0) {
        throw ContentError({file, "", "", ""}, "the game scene has no level groups to hold it");
    }
    // The group of its episode, else the first. A player's level (0) has a group of its own, so that no map
    // shows a button for it; it is checked against the first episode's world.
    Transform* first = groups->transform().GetChild(0);
    Transform* group = nullptr;
    if (number == 0) {
        group = groups->transform().Find(kPlayersGroup);
        if (group == nullptr) {
            group = &GameObject::Create(kPlayersGroup, &groups->transform())->transform();
        }
    } else {
        group = groups->transform().Find("Episode" + std::to_string(LevelManager::EpisodeOf(number)));
    }
    if (group == nullptr) {
        group = first;
    }
    // The bounds come from the chosen group's own LevelSet if it has one, else from the first
    // group's. A players' group created above is given no LevelSet here, so it falls back to the
    // first.
    auto* set = first->gameObject().GetComponent<LevelSet>();
    if (auto* own = group->gameObject().GetComponent<LevelSet>()) {
        set = own;
    }
    GameObject* level = prefab->Build(scene, group);
    // The rename has to come before the check and the swap below, as both go by level->name().
    if (asPlayers) {
        level->SetName("0");
    }
    // A namesake already in the group has not been touched yet, so a failed check removes just the
    // new level, and the caller gets the original exception.
    try {
        LevelSet::CheckLevel(*level, file, level->name(), set != nullptr ? set->World : nullptr);
    } catch (...) {
        Object::DestroyImmediate(level);
        throw;
    }
    if (LevelManager::Instance) {
        LevelManager::Instance->PutLevel(*level);
    } else {
        // The new level is already a child of this group under the same name, hence the pointer
        // comparison. The break ends the walk as soon as a child is destroyed.
        for (Transform* other : group->children()) {
            if (&other->gameObject() != level && other->gameObject().name() == level->name()) {
                Object::DestroyImmediate(&other->gameObject());
                break;
            }
        }
    }
    return *level;
}

std::string LevelFile::Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw ContentError({path, "", "", ""}, "the file cannot be read");
    }
    std::string text;
    char buf[16384];
    // A short last read sets the fail state, yet gcount() still counts its bytes, so the second
    // condition keeps them. With the cap tested after each chunk, text grows at most one buffer
    // past MaxBytes; exactly 262144 bytes still pass.
    while (in.read(buf, sizeof buf) || in.gcount() > 0) {
        text.append(buf, static_cast<std::size_t>(in.gcount()));
        if (text.size() > MaxBytes) {
            throw ContentError({path, "", "", ""}, "the file is too large (a level file holds at most " +
                                                       std::to_string(MaxBytes) + " bytes)");
        }
    }
    // End of file ends the loop too, so bad() is what tells a read error from a complete file.
    if (in.bad()) {
        throw ContentError({path, "", "", ""}, "the file cannot be read");
    }
    return text;
}

}  // namespace krovnik
