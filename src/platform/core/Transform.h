#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Vector.h"

namespace krovnik::platform {

// Position, rotation and scale of a scene object, relative to its parent.
class Transform final : public Component {
public:
    Vector3 localPosition() const { return _localPosition; }
    Quaternion localRotation() const { return _localRotation; }
    Vector3 localScale() const { return _localScale; }
    Vector3 localEulerAngles() const { return _localRotation.eulerAngles(); }
    void SetLocalPosition(Vector3 p);
    void SetLocalRotation(Quaternion q);
    void SetLocalScale(Vector3 s);
    void SetLocalEulerAngles(Vector3 e) { SetLocalRotation(Quaternion::Euler(e)); }

    Vector3 position() const;
    Quaternion rotation() const;
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    // Product of the scales up the hierarchy (exact without rotated, non-uniformly scaled parents).
    Vector3 lossyScale() const;
    void SetPosition(Vector3 p);
    void SetRotation(Quaternion q);
    void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
    void Translate(Vector3 delta) { SetPosition(position() + delta); }

    Vector3 right() const { return rotation() * Vector3{1, 0, 0}; }
    Vector3 up() const { return rotation() * Vector3{0, 1, 0}; }

    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;
    Vector3 TransformDirection(Vector3 local) const { return rotation() * local; }

    Transform* parent() const { return _parent; }
    // Keeps the world pose unless worldPositionStays is false.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(_children.size()); }
    Transform* GetChild(int index) const { return _children.at(static_cast<std::size_t>(index)); }
    const std::vector<Transform*>& children() const { return _children; }
    Transform* Find(std::string_view childName) const;
    Transform* root();
    bool IsChildOf(const Transform* ancestor) const;
    int GetSiblingIndex() const;
    void SetAsLastSibling();

    // Set on every change of this pose or an ancestor's; the physics clears it when it syncs bodies.
    bool hasChanged = false;

private:
    friend class GameObject;
    friend class Lifecycle;
    Transform() = default;
    void MarkChanged();

    Vector3 _localPosition{};
    Quaternion _localRotation{};
    Vector3 _localScale{1, 1, 1};
    Transform* _parent = nullptr;
    std::vector<Transform*> _children;
    // The world position, kept until this pose or an ancestor's changes.
    mutable Vector3 _position{};
    mutable bool _positionKnown = false;
};

}  // namespace krovnik::platform
