#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "platform/content/Prefab.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/Vector.h"

namespace krovnik::platform {
template <class T>
class Fields;
class ContentErrorContext;
}  // namespace krovnik::platform

namespace krovnik {

// One kind of pooled object: the template and how many copies to make up front (0 is allowed).
struct Pool {
    std::shared_ptr<platform::Prefab> Template;
    int Buffer = 0;

    static void Describe(platform::Fields<Pool>& f);
};

// Ready-made copies of templates, asked for by the template's name (exact, case-sensitive). A copy is free
// while it is not active in the hierarchy; users give it back by deactivating it, wherever it lies. A pool
// that runs dry grows by one copy per request and never shrinks; the pool never resets or destroys copies.
//
// Entries are scanned in order. Entries whose template name repeats an earlier one are refused when the pools
// are built (one error line); entries without a template are skipped with an error line.
class ObjectPooler : public platform::Behaviour {
public:
    ObjectPooler();

    // The pooler of the current scene: the last one created.
    static inline platform::Ref<ObjectPooler> Instance;

    std::vector<Pool> ObjectTemplates;

    static void Describe(platform::Fields<ObjectPooler>& f);
    // A scene file whose pooler repeats a template name fails to load, naming the entry.
    void Validate(const platform::ContentErrorContext& at) const;

    // A free copy (the oldest first), else a new one; neither activated nor moved. None for an unknown name.
    platform::GameObject* GetPooledObject(std::string_view objectName);

    // Take a copy, place it (position, then rotation from Euler degrees), then activate it. An unknown name
    // logs "Object '<name>' is not assigned in ObjectPooler" and activates nothing; an out parameter is
    // written first, so it is none then.
    platform::GameObject* Instantiate(std::string_view objectName);
    void Instantiate(std::string_view objectName, platform::Vector3 position);
    void Instantiate(std::string_view objectName, platform::Vector3 position, platform::GameObject*& go);
    void Instantiate(std::string_view objectName, platform::Vector3 position, platform::Vector3 rotation);
    void Instantiate(std::string_view objectName, platform::Vector3 position, platform::Vector3 rotation,
                     platform::GameObject*& go);

protected:
    void Awake() override;
    // Builds the pools.
    void Start() override;

private:
    void BuildPools();
    void PoolObject(platform::GameObject* obj);
    // Debug listing, one info line "<name> <count>" per name; bound by name for a debug button.
    void CountPooledObjects();
    platform::GameObject* Take(std::string_view objectName, const platform::Vector3* position,
                               const platform::Vector3* rotation, platform::GameObject** go);
    bool Usable(std::size_t entry) const;

    platform::Ref<platform::GameObject> _containerObject;
    std::vector<std::vector<platform::Ref<platform::GameObject>>> _pooledObjects;
    std::vector<bool> _refused;  // per entry: no template, or a repeated name
};

}  // namespace krovnik
