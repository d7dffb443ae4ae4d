/*
 * Keeps one process-wide table of loaders, loaded objects and the root folder, created on first
 * use. A load checks the name, looks in the cache under type and name, and otherwise calls the
 * loader registered for that type. Loaders are stored with their type erased, so the type index is
 * what ties an entry to the cast made in the header's templates. A loader has to be registered
 * before the first load of its type.
 */
#include "platform/content/Assets.h"

#include <cstdlib>
#include <map>
#include <utility>

#include "platform/content/ContentError.h"

namespace krovnik::platform {

namespace {

struct State {
    // Runs while the static in S() is being built, so DefaultRoot must not call S() or root().
    std::filesystem::path root = Assets::DefaultRoot();
    std::map<std::type_index, std::function<std::shared_ptr<void>(std::string_view)>> loaders;
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>, std::less<>> cache;
};

State& S() {
    static State s;
    return s;
}

}  // namespace

std::filesystem::path Assets::DefaultRoot() {
    namespace fs = std::filesystem;
    std::error_code ec;
    auto found = [&ec](const fs::path& dir) { return !dir.empty() && fs::is_directory(dir, ec); };
    if (const char* named = std::getenv("KROVNIK_DATA_DIR"); named != nullptr && *named != '\0') {
        // Taken even if the folder does not exist, with no fall back to the search below;
        // weakly_canonical accepts a missing tail.
        return fs::weakly_canonical(named, ec);
    }
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        fs::path dir = exe.parent_path();
        // Step 0 is the executable's own folder: for /opt/game/bin/app the second step tries
        // /opt/game/share/krovnik.
        for (int up = 0; up <= 4 && !dir.empty(); ++up, dir = dir.parent_path()) {
            if (fs::path candidate = dir / "share" / "krovnik"; found(candidate)) {
                return fs::canonical(candidate, ec);
            }
            // The parent of the root folder is itself, so going on would test it again.
            if (dir == dir.root_path()) {
                break;
            }
        }
    }
    if (fs::path candidate = fs::current_path(ec) / "share" / "krovnik"; found(candidate)) {
        return fs::canonical(candidate, ec);
    }
    return {};
}

const std::filesystem::path& Assets::root() {
    return S().root;
}

void Assets::SetRoot(std::filesystem::path root) {
    S().root = std::move(root);
    S().cache.clear();
}

void Assets::CheckName(std::string_view name) {
    auto bad = [&](const char* why) { throw ContentError({}, "bad asset name \"" + std::string(name) + "\": " + why); };
    if (name.empty()) {
        bad("empty");
    }
    if (name.find('\0') != std::string_view::npos || name.find('\\') != std::string_view::npos) {
        bad("it may hold only '/' as separator");
    }
    // Joining an absolute path to the root would replace the root altogether.
    if (name.front() == '/' || std::filesystem::path(name).has_root_path()) {
        bad("it must be relative to the asset folder");
    }
    std::size_t start = 0;
    // With <=, a trailing slash still yields a last, empty part: "sounds/" has size 7, start
    // becomes 7, and the name is refused.
    while (start <= name.size()) {
        std::size_t slash = name.find('/', start);
        std::string_view part =
            name.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (part == "..") {
            bad("it must not leave the asset folder");
        }
        if (part.empty() || part == ".") {
            bad("empty or '.' path element");
        }
        if (slash == std::string_view::npos) {
            break;
        }
        start = slash + 1;
    }
}

std::filesystem::path Assets::PathOf(std::string_view name, std::string_view extension) {
    CheckName(name);
    std::filesystem::path p = root() / std::filesystem::path(name);
    // Appends to the last element without a separator and keeps dots in the name: "a.b" with
    // ".json" gives "a.b.json".
    p += std::string(extension);
    return p;
}

std::string Assets::DisplayPath(const std::filesystem::path& file) {
    std::filesystem::path base = root().lexically_normal();
    // A root ending in a slash has an empty file name, which would lose the folder's name from the
    // message.
    if (!base.has_filename()) {
        base = base.parent_path();
    }
    std::filesystem::path rel = file.lexically_normal().lexically_relative(base);
    // Outside the root the path is shown in full.
    if (rel.empty() || *rel.begin() == "..") {
        return file.string();
    }
    return (base.filename() / rel).generic_string();
}

void Assets::RegisterErased(std::type_index type, ErasedLoader loader) {
    S().loaders[type] = std::move(loader);
    // A new loader may read differently: forget what the old one made.
    std::erase_if(S().cache, [type](const auto& entry) { return entry.first.first == type; });
}

bool Assets::HasLoader(std::type_index type) {
    return S().loaders.contains(type);
}

// A cached asset is returned whatever `keep` says. Failures are not cached, so the next call asks
// the loader again.
std::shared_ptr<void> Assets::LoadErased(std::type_index type, std::string_view name, bool keep) {
    CheckName(name);
    State& s = S();
    auto key = std::make_pair(type, std::string(name));
    if (auto it = s.cache.find(key); it != s.cache.end()) {
        return it->second;
    }
    auto loader = s.loaders.find(type);
    if (loader == s.loaders.end()) {
        throw ContentError({}, "no loader for assets like \"" + std::string(name) + "\"");
    }
    std::shared_ptr<void> asset;
    try {
        asset = loader->second(name);
    } catch (const ContentError&) {
        throw;
    } catch (const std::exception& e) {
        throw ContentError({}, "asset \"" + std::string(name) + "\" could not be loaded: " + e.what());
    }
    if (!asset) {
        throw ContentError({}, "unknown asset \"" + std::string(name) + "\"");
    }
    if (keep) {
        s.cache.emplace(std::move(key), asset);
    }
    return asset;
}

void Assets::ClearCache() {
    S().cache.clear();
}

void Assets::Reset() {
    State& s = S();
    s.cache.clear();
    s.loaders.clear();
    // Searches anew, so a changed environment variable or working folder counts.
    s.root = DefaultRoot();
}

}  // namespace krovnik::platform
