#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/render/Bounds.h"
#include "platform/render/Material.h"
#include "platform/render/SortingLayer.h"

namespace krovnik::platform {

class RenderContext;

// Base of the world renderers. Drawn through the main camera while active and enabled, layer by layer
// (sortingLayerName), then by sortingOrder, then farther z first, then in the order they were enabled.
class Renderer : public Behaviour {
public:
    std::string SortingLayerName = "Default";
    int SortingOrder = 0;
    // Shared tint: several renderers may hold the same material.
    std::shared_ptr<Material> SharedMaterial;

    int sortingLayerValue() const { return SortingLayer::GetLayerValueFromName(SortingLayerName); }
    // Where the renderer draws, in world space (for visibility tests).
    virtual Bounds bounds() const = 0;
    virtual void Render(RenderContext& context) = 0;
    ~Renderer() override;

    // Every active and enabled renderer, in no particular order.
    static const std::vector<Renderer*>& live();
    std::uint64_t enableSerial() const { return _serial; }

protected:
    Renderer() = default;
    void OnEnable() override;
    void OnDisable() override;
    // `c` times the material's colour.
    Color Tinted(Color c) const;

private:
    std::uint64_t _serial = 0;
    int _liveIndex = -1;
};

}  // namespace krovnik::platform
