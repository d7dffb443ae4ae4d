#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace krovnik::platform {

// A multicast event. Handlers are added under a key (usually the subscriber), so that a subscriber can remove
// exactly its own: `BirdThrown.Add(this, ...)`, `BirdThrown.Remove(this)`.
template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    void Add(const void* key, Handler handler) { _handlers.push_back({key, std::move(handler)}); }
    // Removes the last handler added under `key`, as removing a delegate does.
    void Remove(const void* key) {
        for (auto it = _handlers.rbegin(); it != _handlers.rend(); ++it) {
            if (it->first == key) {
                _handlers.erase(std::next(it).base());
                return;
            }
        }
    }
    bool empty() const { return _handlers.empty(); }
    std::size_t size() const { return _handlers.size(); }
    // Handlers run in the order added, on a copy of the list, so they may subscribe and unsubscribe.
    void Raise(Args... args) const {
        auto handlers = _handlers;
        for (auto& h : handlers) {
            h.second(args...);
        }
    }

private:
    std::vector<std::pair<const void*, Handler>> _handlers;
};

}  // namespace krovnik::platform
