#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>

namespace krovnik::platform {

// Assets by name under one root folder ("prefabs/Hitmark", "sprites/pig", "sounds/shot"). Names are relative
// paths without extension; each asset type has one loader, which picks the file (and extension) it reads.
// Loaded assets are cached per type and name and shared.
class Assets {
public:
    // Returns the asset, or nullptr when no such asset exists. May throw ContentError for a broken file.
    template <class A>
    using Loader = std::function<std::shared_ptr<A>(std::string_view name)>;

    // The asset folder: DefaultRoot() unless set. Setting it empties the cache.
    static const std::filesystem::path& root();
    // Where this program's assets are: the folder KROVNIK_DATA_DIR names when it is set; else the first
    // share/krovnik beside the executable or in one of the four folders above it (an installed game has
    // bin/../share/krovnik, the build tree a link to the source tree's assets); else share/krovnik under the
    // working folder (the browser build's preloaded files). Links are followed. Empty when none exists.
    static std::filesystem::path DefaultRoot();
    static void SetRoot(std::filesystem::path root);

    // Throws ContentError unless `name` is a relative path that stays inside the root (no "..", not absolute).
    static void CheckName(std::string_view name);
    // root/name + extension, for a checked name.
    static std::filesystem::path PathOf(std::string_view name, std::string_view extension);
    // How a file under the root is named in messages: "assets/scenes/Game.json".
    static std::string DisplayPath(const std::filesystem::path& file);

    template <class A>
    static void RegisterLoader(Loader<A> loader) {
        RegisterErased(typeid(A), [loader = std::move(loader)](std::string_view name) -> std::shared_ptr<void> {
            return loader(name);
        });
    }
    static bool HasLoader(std::type_index type);

    // Cached. Throws ContentError for a bad name, an unknown asset, a type without loader or a broken file.
    template <class A>
    static std::shared_ptr<A> Load(std::string_view name) {
        return std::static_pointer_cast<A>(LoadErased(typeid(A), name, true));
    }
    // The same, read afresh unless cached and not kept: for a file used once (a level file is built into the
    // scene once; keeping its parsed text would hold every level's twice for the whole run).
    template <class A>
    static std::shared_ptr<A> LoadOnce(std::string_view name) {
        return std::static_pointer_cast<A>(LoadErased(typeid(A), name, false));
    }

    // Drops every cached asset (tests, a change of root). Loaders stay.
    static void ClearCache();
    // Drops loaders and cache, and the root goes back to the default.
    static void Reset();

private:
    using ErasedLoader = std::function<std::shared_ptr<void>(std::string_view)>;
    static void RegisterErased(std::type_index type, ErasedLoader loader);
    static std::shared_ptr<void> LoadErased(std::type_index type, std::string_view name, bool keep);
};

}  // namespace krovnik::platform
