/*
 * Holds the ordered layer names; a layer's index is its drawing value, and names are only ever
 * appended, so values already in use do not shift.
 */
#include "platform/render/SortingLayer.h"

#include <algorithm>

namespace krovnik::platform {

namespace {
std::vector<std::string>& Layers() {
    static std::vector<std::string> layers{"Background", "Default", "Foreground"};
    return layers;
}
}  // namespace

int SortingLayer::GetLayerValueFromName(std::string_view name) {
    const auto& l = Layers();
    for (std::size_t i = 0; i < l.size(); ++i) {
        if (l[i] == name) {
            return static_cast<int>(i);
        }
    }
    // The index of "Default" in the initial list, which stays valid because Add never inserts
    // before it.
    return 1;
}

bool SortingLayer::Exists(std::string_view name) {
    const auto& l = Layers();
    return std::find(l.begin(), l.end(), name) != l.end();
}

void SortingLayer::Add(std::string name) {
    if (!Exists(name)) {
        Layers().push_back(std::move(name));
    }
}

const std::vector<std::string>& SortingLayer::layers() {
    return Layers();
}

}  // namespace krovnik::platform
