#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace krovnik::platform {

class GameObject;

// Owns its scene objects. Roots are kept in creation order; tags are indexed for fast tag searches.
class Scene {
public:
    explicit Scene(std::string name);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return _name; }
    // A new object in this scene; active, but its lifecycle runs only once the scene is loaded.
    GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
    const std::vector<GameObject*>& roots() const { return _roots; }
    std::size_t objectCount() const { return _objects.size(); }
    // False while the scene is being built by a load: nothing gets Awake before the whole scene stands.
    bool isLoaded() const { return _loaded; }

    GameObject* FindByPath(std::string_view path) const;
    GameObject* FindActiveByName(std::string_view name) const;
    void AppendTagged(std::string_view tag, std::vector<GameObject*>& out) const;

    template <class F>
    void ForEachObject(F&& f) const {
        for (const auto& o : _objects) {
            f(*o);
        }
    }

private:
    friend class GameObject;
    friend class Transform;
    friend class SceneManager;
    friend class Lifecycle;

    void Adopt(std::unique_ptr<GameObject> obj);
    std::unique_ptr<GameObject> Release(GameObject* obj);
    void AddRoot(GameObject* obj);
    void RemoveRoot(GameObject* obj);
    void IndexTag(GameObject* obj);
    void UnindexTag(GameObject* obj);

    std::string _name;
    std::vector<std::unique_ptr<GameObject>> _objects;
    std::vector<GameObject*> _roots;
    struct Tagged {
        std::string tag;
        std::vector<GameObject*> all;  // in order of creation
        // The active ones, as of the change count `seen`: worked out again only after something changed.
        mutable std::vector<GameObject*> active;
        mutable std::uint64_t seen = ~std::uint64_t{0};
    };
    std::vector<Tagged> _tagged;
    bool _loaded = true;
};

}  // namespace krovnik::platform
