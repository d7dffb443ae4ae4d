/*
 * Builds live objects from the JSON of scene and prefab files. BuildSceneFromText and the build
 * function kept in each Prefab both drive a FileBuild: BuildEntry and Fill create objects depth
 * first and read their fields, then Finish runs the work that had to wait, since a reference may
 * name an object further down the file. Prefab instances go through Assets::Load, which calls
 * LoadPrefab on a cache miss, so files can nest. A problem ends the build with a ContentError that
 * tells the file and the place in it.
 */
#include "platform/content/Content.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <utility>
#include <vector>

#include "platform/content/Assets.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/content/ContentError.h"
#include "platform/content/ContentJson.h"
#include "platform/content/Fields.h"
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/JsonText.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"

namespace krovnik::platform {

namespace {

std::string JoinPath(const std::string& parent, const std::string& name) {
    // Both "" (above a scene's roots) and "/" (a prefab's root) count as the top, so "Pig" becomes
    // "/Pig" under either, while "/Pig" and "Eye" give "/Pig/Eye".
    return (parent.empty() || parent == "/") ? "/" + name : parent + "/" + name;
}

std::string ReadFile(const std::filesystem::path& path, const std::string& display) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw ContentError({display, "", "", ""}, "cannot be read");
    }
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Decides which keys an object may have and who applies its name and active flag. Only an Instance
// takes prefab and overrides. A PrefabRoot's name and active flag are read by PrefabFromText and
// given to the Prefab, so Fill lets them be.
enum class EntryKind { Plain, Instance, PrefabRoot };

// One reading of one file: builds its objects, then resolves its references and runs the validation hooks.
class FileBuild final : public ContentResolver {
public:
    FileBuild(std::string file, Scene& scene, GameObject* prefabRoot)
        : _file(std::move(file)), _scene(scene), _root(prefabRoot) {}

    // An entry of "objects" or "children": a plain object or a prefab instance.
    void BuildEntry(const Json& j, GameObject* parent, const std::string& parentPath, const std::string& field) {
        // Here and below, the code after a call of Expected or Fail relies on that call not
        // returning: the lookup of "prefab" needs an object.
        if (!j.is_object()) {
            At(parentPath, field).Expected("an object", j);
        }
        auto prefabKey = j.find("prefab");
        if (prefabKey == j.end()) {
            std::string name = NameOf(j, parentPath, field, "GameObject");
            GameObject* obj = _scene.CreateObject(name, parent);
            Fill(*obj, j, JoinPath(parentPath, name), EntryKind::Plain);
            return;
        }
        FieldReader at = At(parentPath, field + ".prefab");
        if (!prefabKey->is_string()) {
            at.Expected("a prefab name", *prefabKey);
        }
        std::shared_ptr<Prefab> prefab;
        try {
            prefab = Assets::Load<Prefab>(prefabKey->get<std::string>());
        } catch (const ContentError& e) {
            // An error without a file (a bad name, an unknown asset) passes on only its problem,
            // as this entry is the place to mend. One from inside the prefab's file keeps its
            // whole text, so that the message names that file too.
            at.Fail(e.where().file.empty() ? e.problem() : e.what());
        }
        // Without a "name" key the prefab's name serves for the path in messages only; Fill then
        // leaves the object's name as Instantiate made it.
        std::string name = NameOf(j, parentPath, field, prefab->name());
        GameObject* obj = prefab->Instantiate(_scene, parent != nullptr ? &parent->transform() : nullptr);
        Fill(*obj, j, JoinPath(parentPath, name), EntryKind::Instance);
    }

    // Applies one JSON object to an object that already exists. The keys are checked before
    // anything is applied, so an unknown key leaves this object untouched. Overrides come last and
    // therefore see the components and children that this same entry added to the instance.
    // Children go back through BuildEntry, so the recursion is as deep as the file's nesting.
    void Fill(GameObject& obj, const Json& j, const std::string& path, EntryKind kind) {
        if (!j.is_object()) {
            At(path, "").Expected("an object", j);
        }
        for (const auto& [key, value] : j.items()) {
            static constexpr std::string_view common[] = {"name",      "tag",        "active",
                                                          "transform", "components", "children"};
            bool known = std::find(std::begin(common), std::end(common), key) != std::end(common) ||
                         (kind == EntryKind::Instance && (key == "prefab" || key == "overrides"));
            if (!known) {
                At(path, key).Fail(kind == EntryKind::PrefabRoot || kind == EntryKind::Plain
                                       ? "unknown key (an object has name, tag, active, transform, components, "
                                         "children; a prefab instance also prefab and overrides)"
                                       : "unknown key (a prefab instance has prefab, name, tag, active, "
                                         "transform, components, children, overrides)");
            }
        }
        if (kind != EntryKind::PrefabRoot) {
            if (auto it = j.find("name"); it != j.end()) {
                obj.SetName(it->get<std::string>());  // checked by NameOf
            }
        }
        // The active flag is left to the next step, which a prefab's root skips.
        ReadProperties(obj, j, path, /*withActive=*/false);
        if (kind != EntryKind::PrefabRoot) {
            // Before its contents: an inactive object's components never wake during the build.
            if (auto it = j.find("active"); it != j.end()) {
                obj.SetActive(ReadBool(*it, At(path, "active")));
            }
        }
        if (auto it = j.find("components"); it != j.end()) {
            ReadComponents(obj, *it, path);
        }
        if (auto it = j.find("children"); it != j.end()) {
            if (!it->is_array()) {
                At(path, "children").Expected("an array", *it);
            }
            for (std::size_t i = 0; i < it->size(); ++i) {
                BuildEntry((*it)[i], &obj, path, "children[" + std::to_string(i) + "]");
            }
        }
        // Needs no test of the kind: for anything but an instance the key was refused above.
        if (auto it = j.find("overrides"); it != j.end()) {
            ReadOverrides(obj, *it, path);
        }
    }

    // Call once, after the last entry. Required components are checked only now because a later
    // entry of the same list may supply what an earlier one needs. Validation comes last, so a
    // hook can count on resolved references and on the required components being there.
    void Finish() {
        // Resolution may not add work, but a validation hook may read what resolution set.
        for (std::size_t i = 0; i < _deferred.size(); ++i) {
            _deferred[i].second(_deferred[i].first);
        }
        for (const auto& [component, where] : _needing) {
            // Of finds a type here because a component is listed only after its type was looked up
            // in the registry; clearing the registry during a build would break this.
            for (const auto& [need, present] : ComponentRegistry::Of(*component)->needs) {
                if (!present(component->gameObject())) {
                    throw ContentError(where, "needs a " + ContentTypeName(need) + " on its object");
                }
            }
        }
        for (const auto& [component, where] : _validations) {
            ContentErrorContext context(where);
            ComponentRegistry::Of(*component)->validate(*component, context);
        }
    }

    // Follows a path of names, one part per turn, and returns nullptr when a part is not found. A
    // null cur stands for the level above a scene's roots, where Child searches the roots. In a
    // scene, "../Bird" from the root object Pig goes up to that level and then finds the root
    // Bird. In a prefab file, a leading '/' means the copy's root, and "/" alone is that root
    // itself.
    GameObject* FindObject(const GameObject& from, std::string_view path) const override {
        if (path.empty()) {
            return nullptr;
        }
        GameObject* cur = const_cast<GameObject*>(&from);
        if (path.front() == '/') {
            path.remove_prefix(1);
            cur = _root;  // in a scene, the first element names a root
            if (path.empty()) {
                return cur;
            }
        }
        while (true) {
            std::size_t slash = path.find('/');
            std::string_view part = path.substr(0, slash);
            // Comes from a doubled or trailing slash, as in "Body/".
            if (part.empty()) {
                return nullptr;
            }
            if (part == "..") {
                // A prefab's paths stay inside its own copy, even when that copy hangs below other
                // objects. In a scene there is nothing above the level of the roots.
                if (cur == nullptr || cur == _root) {
                    return nullptr;
                }
                Transform* up = cur->transform().parent();
                if (up == nullptr && _root != nullptr) {
                    return nullptr;
                }
                cur = up != nullptr ? &up->gameObject() : nullptr;  // above a root: the scene's roots
            } else if (part != ".") {
                cur = Child(cur, part);
                if (cur == nullptr) {
                    return nullptr;
                }
            }
            if (slash == std::string_view::npos) {
                return cur;
            }
            path.remove_prefix(slash + 1);
        }
    }

    void Defer(const FieldReader& at, std::function<void(const FieldReader&)> work) override {
        // The reader is copied, as the caller's may be a local that is gone when Finish runs the
        // work.
        _deferred.emplace_back(at, std::move(work));
    }

private:
    FieldReader At(const std::string& path, const std::string& field, const std::string& component = {},
                   GameObject* holder = nullptr) {
        return FieldReader({_file, path, component, field}, holder, this);
    }

    // Looks one level down only. Among siblings of the same name the first wins, so the later ones
    // cannot be reached by path.
    GameObject* Child(GameObject* parent, std::string_view name) const {
        if (parent == nullptr) {
            for (GameObject* r : _scene.roots()) {
                if (r->name() == name) {
                    return r;
                }
            }
            return nullptr;
        }
        for (Transform* c : parent->transform().children()) {
            if (c->gameObject().name() == name) {
                return &c->gameObject();
            }
        }
        return nullptr;
    }

    // Checks the name before an object is created or renamed with it. A '/' would make the object
    // unreachable, since FindObject would look for "A/B" as B below A.
    std::string NameOf(const Json& j, const std::string& parentPath, const std::string& field,
                       const std::string& fallback) {
        auto it = j.find("name");
        if (it == j.end()) {
            return fallback;
        }
        // An entry passes its own field, which gives "objects[2].name"; an override passes none,
        // which gives "name".
        FieldReader at = At(parentPath, field.empty() ? "name" : field + ".name");
        if (!it->is_string() || it->get_ref<const std::string&>().empty()) {
            at.Expected("a non-empty string", *it);
        }
        if (it->get_ref<const std::string&>().find('/') != std::string::npos) {
            at.Fail("a name may not hold '/' (it separates object paths)");
        }
        return it->get<std::string>();
    }

    static bool ReadBool(const Json& j, const FieldReader& at) {
        bool b = false;
        FieldKind<bool>::Read(j, b, at);
        return b;
    }

    // tag and transform (and, for overrides, name and active).
    void ReadProperties(GameObject& obj, const Json& j, const std::string& path, bool withActive) {
        if (auto it = j.find("tag"); it != j.end()) {
            std::string tag;
            FieldKind<std::string>::Read(*it, tag, At(path, "tag"));
            obj.SetTag(tag);
        }
        if (auto it = j.find("transform"); it != j.end()) {
            ReadTransform(obj.transform(), *it, path);
        }
        if (withActive) {
            if (auto it = j.find("active"); it != j.end()) {
                obj.SetActive(ReadBool(*it, At(path, "active")));
            }
        }
    }

    // Sets only the parts that are present. An override with just a position therefore keeps the
    // rotation and scale that the prefab gave.
    void ReadTransform(Transform& t, const Json& j, const std::string& path) {
        if (!j.is_object()) {
            At(path, "transform").Expected("an object with position, rotation, scale", j);
        }
        for (const auto& [key, value] : j.items()) {
            FieldReader at = At(path, "transform." + key);
            if (key == "position") {
                Vector3 p;
                FieldKind<Vector3>::Read(value, p, at.Within(kPositions));
                t.SetLocalPosition(p);
            } else if (key == "rotation") {
                Quaternion q;
                FieldKind<Quaternion>::Read(value, q, at);
                t.SetLocalRotation(q);
            } else if (key == "scale") {
                // A scale may be negative, which mirrors the object, so its range reaches as far
                // below zero as above.
                FieldReader scaled = at.Within({-kLengths.max, kLengths.max});
                if (value.is_number()) {
                    // One number goes to all three axes: 2 gives (2, 2, 2).
                    float s = 1;
                    content_detail::ReadNumber(value, s, scaled);
                    t.SetLocalScale({s, s, s});
                } else {
                    // Starts at 1 so that z stays 1 when only x and y are given: [2, 3] gives (2,
                    // 3, 1).
                    float f[3] = {1, 1, 1};
                    content_detail::ReadFloats(value, f, 2, 3, "a number, [x, y] or [x, y, z]", scaled);
                    t.SetLocalScale({f[0], f[1], f[2]});
                }
            } else {
                at.Fail("unknown key (a transform has position, rotation, scale)");
            }
        }
    }

    // The reference holds for the whole build, because the registry's entries do not move.
    const ComponentRegistry::Type& TypeNamed(const Json& name, const FieldReader& at) {
        if (!name.is_string()) {
            at.Expected("a component type name", name);
        }
        const auto* type = ComponentRegistry::Find(name.get_ref<const std::string&>());
        if (type == nullptr) {
            at.Fail("unknown component " + JsonPreview(name));
        }
        return *type;
    }

    // Sets fields by name on a component that exists already. With inEntry the JSON comes from a
    // "components" list, where "type" names the component and is no field. In an override the
    // type's name is the outer key, so "type" is treated as a field like the others. "enabled" is
    // kept back until the fields are read, so a component is switched on with its values in place.
    void ReadFields(Component& c, const ComponentRegistry::Type& type, const Json& fields, const std::string& path,
                    bool inEntry) {
        for (const auto& [key, value] : fields.items()) {
            if ((inEntry && key == "type") || key == "enabled") {
                continue;
            }
            FieldReader at({_file, path, type.name, key}, &c.gameObject(), this);
            if (!type.read(c, key, value, at)) {
                at.Fail("unknown field");
            }
        }
        ReadEnabled(c, fields, {_file, path, type.name, "enabled"});
    }

    void ReadEnabled(Component& c, const Json& fields, ContentLocation where) {
        auto it = fields.find("enabled");
        if (it == fields.end()) {
            return;
        }
        FieldReader at(std::move(where), nullptr, this);
        bool on = ReadBool(*it, at);
        // Only a Behaviour can be switched. On another component the key is an error, even when
        // its value is true.
        auto* b = dynamic_cast<Behaviour*>(&c);
        if (b == nullptr) {
            at.Fail("this component has no enabled flag");
        }
        b->SetEnabled(on);
    }

    void ReadComponents(GameObject& obj, const Json& list, const std::string& path) {
        if (!list.is_array()) {
            At(path, "components").Expected("an array", list);
        }
        // The components that earlier entries of this list have taken. If A requires B, adding A
        // brings a B along, and a following "B" entry fills that one; a second "B" entry finds it
        // claimed and adds another. On a prefab instance the list starts empty too, so an entry
        // first changes the prefab's own component of that type instead of adding a second.
        std::vector<const Component*> claimed;
        for (std::size_t i = 0; i < list.size(); ++i) {
            const Json& entry = list[i];
            std::string field = "components[" + std::to_string(i) + "]";
            if (!entry.is_object()) {
                At(path, field).Expected("an object with a \"type\"", entry);
            }
            auto typeKey = entry.find("type");
            if (typeKey == entry.end()) {
                At(path, field).Fail("a component needs a \"type\"");
            }
            const ComponentRegistry::Type& type = TypeNamed(*typeKey, At(path, field + ".type"));
            // A component that another one required (and so already added) takes the entry's fields.
            Component* c = nullptr;
            for (const auto& existing : obj.components()) {
                const Component& candidate = *existing;
                // Compares the exact class, so a component of a derived class does not take the
                // entry.
                if (std::type_index(typeid(candidate)) == type.type &&
                    std::find(claimed.begin(), claimed.end(), existing.get()) == claimed.end()) {
                    c = existing.get();
                    break;
                }
            }
            if (c == nullptr) {
                c = type.add(obj);
            }
            claimed.push_back(c);
            ReadFields(*c, type, entry, path, true);
            // Only noted here; Finish does the checks. The location is stored along with the
            // component because the JSON entry is out of reach by then.
            if (!type.needs.empty()) {
                _needing.emplace_back(c, ContentLocation{_file, path, type.name, ""});
            }
            if (type.validate) {
                _validations.emplace_back(c, ContentLocation{_file, path, type.name, ""});
            }
        }
    }

    // Changes objects inside a prefab instance. Each key is a path from the instance, with "" for
    // the instance itself. Each value may hold name, tag, transform and active, and component type
    // names with the fields to change.
    void ReadOverrides(GameObject& instance, const Json& overrides, const std::string& path) {
        if (!overrides.is_object()) {
            At(path, "overrides").Expected("an object of relative paths", overrides);
        }
        // Targets first: the paths name the prefab's objects, before any override renames one.
        struct Target {
            GameObject* object;
            const Json* changes;
            std::string path;
        };
        std::vector<Target> targets;
        for (const auto& [relative, changes] : overrides.items()) {
            FieldReader at = At(path, "overrides[\"" + relative + "\"]");
            GameObject* target = relative.empty() ? &instance : FindObject(instance, relative);
            // A path with ".." or a leading '/' can lead out of the instance, so the object found
            // must be the instance or lie below it.
            if (target == nullptr || (target != &instance && !target->transform().IsChildOf(&instance.transform()))) {
                at.Fail("no object at path \"" + relative + "\" in this instance");
            }
            if (!changes.is_object()) {
                at.Expected("an object", changes);
            }
            std::string targetPath = path;
            if (target != &instance) {
                // Builds the path shown in messages. For an instance at "/Pig" and the key
                // "./Body/Eye", the "." adds nothing and the result is "/Pig/Body/Eye".
                for (std::string_view rest = relative; !rest.empty();) {
                    std::size_t slash = rest.find('/');
                    std::string part(rest.substr(0, slash));
                    if (part != ".") {
                        targetPath = JoinPath(targetPath, part);
                    }
                    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
                }
            }
            targets.push_back({target, &changes, targetPath});
        }
        for (const auto& [target, changes, targetPath] : targets) {
            for (const auto& [key, value] : changes->items()) {
                if (key == "name") {
                    // The key is present, so the empty fallback is not used.
                    target->SetName(NameOf(*changes, targetPath, "", ""));
                } else if (key == "tag" || key == "transform" || key == "active") {
                    continue;  // below, in one place
                } else {
                    const ComponentRegistry::Type& type = TypeNamed(Json(key), At(targetPath, key));
                    // The first component of the type takes the changes. Unlike an entry in
                    // "components", an override does not add a missing one.
                    Component* c = nullptr;
                    for (const auto& existing : target->components()) {
                        const Component& candidate = *existing;
                        if (std::type_index(typeid(candidate)) == type.type) {
                            c = existing.get();
                            break;
                        }
                    }
                    if (c == nullptr) {
                        At(targetPath, key).Fail("the object has no component " + key + " to override");
                    }
                    if (!value.is_object()) {
                        At(targetPath, "", key).Expected("an object of fields", value);
                    }
                    ReadFields(*c, type, value, targetPath, false);
                }
            }
            // Comes after the component fields, and sets the active flag last, so an object that
            // an override switches on already has its new values.
            ReadProperties(*target, *changes, targetPath, /*withActive=*/true);
        }
    }

    std::string _file;
    Scene& _scene;
    GameObject* _root;  // the copy's root in a prefab file; none in a scene file
    std::vector<std::pair<FieldReader, std::function<void(const FieldReader&)>>> _deferred;
    std::vector<std::pair<Component*, ContentLocation>> _validations;
    std::vector<std::pair<Component*, ContentLocation>> _needing;
};

// Prefabs being loaded, innermost last: a prefab that holds an instance of itself would never end.
std::vector<std::string>& LoadingPrefabs() {
    static std::vector<std::string> names;
    return names;
}

}  // namespace

// Call before the first scene is loaded, and again after Assets::Reset, which drops the prefab
// loader: a file with a prefab instance would then fail for want of a loader.
void Content::InstallSceneLoader() {
    SceneManager::SetSceneBuilder([](std::string_view name, Scene& scene) { BuildScene(name, scene); });
    Assets::RegisterLoader<Prefab>([](std::string_view name) { return LoadPrefab(name); });
}

void Content::BuildScene(std::string_view name, Scene& scene) {
    // The folder is added here, so scene "Game" is scenes/Game.json. Prefab names bring their own
    // folder, as LoadPrefab shows.
    std::filesystem::path path = Assets::PathOf("scenes/" + std::string(name), ".json");
    std::string display = Assets::DisplayPath(path);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        throw ContentError({display, "", "", ""}, "no such scene file");
    }
    BuildSceneFromText(ReadFile(path, display), scene, display);
}

// `file` only names the source in messages. A document without "objects" gives an empty scene.
// Nothing is undone on an error: objects built before it stay in `scene`.
void Content::BuildSceneFromText(std::string_view text, Scene& scene, const std::string& file) {
    Json doc = ParseContentJson(text, file);
    FieldReader top({file, "", "", ""}, nullptr, nullptr);
    if (!doc.is_object()) {
        top.Expected("an object with \"objects\"", doc);
    }
    for (const auto& [key, value] : doc.items()) {
        if (key != "objects") {
            top.Sub(key).Fail("unknown key (a scene file has objects)");
        }
    }
    FileBuild build(file, scene, nullptr);
    if (auto it = doc.find("objects"); it != doc.end()) {
        if (!it->is_array()) {
            top.Sub("objects").Expected("an array", *it);
        }
        for (std::size_t i = 0; i < it->size(); ++i) {
            // No parent and an empty path make the entry a root of the scene.
            build.BuildEntry((*it)[i], nullptr, "", "objects[" + std::to_string(i) + "]");
        }
    }
    build.Finish();
}

std::shared_ptr<Prefab> Content::LoadPrefab(std::string_view name) {
    std::filesystem::path path = Assets::PathOf(name, ".json");
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        // Not an exception: Assets turns the null into an "unknown asset" error without a file,
        // which BuildEntry then reports at the entry that named the prefab.
        return nullptr;
    }
    std::string display = Assets::DisplayPath(path);
    auto& loading = LoadingPrefabs();
    // The trial build in PrefabFromText loads nested prefabs and so comes back here. If A holds B
    // and B holds A, the list is A, B when A is asked for again. The cache cannot stop this, as A
    // enters it only after its load has finished.
    if (std::find(loading.begin(), loading.end(), name) != loading.end()) {
        throw ContentError({display, "", "", ""}, "the prefab holds an instance of itself");
    }
    loading.emplace_back(name);
    try {
        auto prefab = PrefabFromText(ReadFile(path, display), path.stem().string(), display);
        loading.pop_back();
        return prefab;
    } catch (...) {
        // The name must go on failure too, or the next try at this prefab would be taken for an
        // instance of itself.
        loading.pop_back();
        throw;
    }
}

std::shared_ptr<Prefab> Content::PrefabFromText(std::string_view text, const std::string& defaultName,
                                                const std::string& file) {
    // Shared with the build function below, which the Prefab keeps and which reads the parsed
    // document again for each copy.
    auto doc = std::make_shared<const Json>(ParseContentJson(text, file));
    FieldReader top({file, "/", "", ""}, nullptr, nullptr);
    if (!doc->is_object()) {
        top.Expected("an object (the prefab's root)", *doc);
    }
    std::string name = defaultName;
    if (auto it = doc->find("name"); it != doc->end()) {
        FieldKind<std::string>::Read(*it, name, top.Sub("name"));
        if (name.empty() || name.find('/') != std::string::npos) {
            top.Sub("name").Fail("a name must be non-empty and may not hold '/'");
        }
    }
    bool active = true;
    if (auto it = doc->find("active"); it != doc->end()) {
        FieldKind<bool>::Read(*it, active, top.Sub("active"));
    }
    auto prefab = std::make_shared<Prefab>(
        name,
        [doc, file](GameObject& root) {
            // A new FileBuild for each copy, with that copy's root, so paths resolve among the
            // objects of that copy and not of another.
            FileBuild build(file, root.scene(), &root);
            build.Fill(root, *doc, "/", EntryKind::PrefabRoot);
            build.Finish();
        },
        active);
    // Built once aside: a broken file fails now, and nothing of the trial ever wakes.
    Scene aside("prefab check");
    // An error thrown here leaves before the Prefab is returned, so a broken prefab never reaches
    // the asset cache.
    prefab->Build(aside);
    return prefab;
}

}  // namespace krovnik::platform
