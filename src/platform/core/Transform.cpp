/*
 * Keeps local position, rotation and scale for each node of the hierarchy and works out world
 * values through the chain of parents. Only the world position is cached; the setters clear it for
 * the whole subtree through MarkChanged. SetParent relinks a node and, in the same call, keeps
 * sibling lists, scene ownership, roots and active state in step.
 */
#include "platform/core/Transform.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Lifecycle.h"
#include "platform/core/Scene.h"

namespace krovnik::platform {

// A child's world position depends on its ancestors, so the mark goes down the whole subtree. It
// does not stop where the position is already unknown, because hasChanged must still be set below.
void Transform::MarkChanged() {
    hasChanged = true;
    _positionKnown = false;
    for (Transform* c : _children) {
        c->MarkChanged();
    }
}

void Transform::SetLocalPosition(Vector3 p) {
    _localPosition = p;
    MarkChanged();
}
void Transform::SetLocalRotation(Quaternion q) {
    _localRotation = q;
    MarkChanged();
}
void Transform::SetLocalScale(Vector3 s) {
    _localScale = s;
    MarkChanged();
}

Vector3 Transform::TransformPoint(Vector3 local) const {
    // Scale, then turn, then move: with scale 2, 90 degrees about z and position (1, 0, 0), the
    // point (1, 0, 0) becomes (2, 0, 0), (0, 2, 0) and then (1, 2, 0).
    Vector3 p = _localPosition + _localRotation * Vector3::Scale(_localScale, local);
    return _parent != nullptr ? _parent->TransformPoint(p) : p;
}

// A zero scale cannot be undone; giving 0 on that axis keeps infinities and NaN out of the result.
static Vector3 SafeDivide(Vector3 v, Vector3 s) {
    return {s.x != 0.0f ? v.x / s.x : 0.0f, s.y != 0.0f ? v.y / s.y : 0.0f, s.z != 0.0f ? v.z / s.z : 0.0f};
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    // Undoes TransformPoint in reverse: the outermost ancestor first, then this node's move, turn
    // and scale.
    Vector3 inParent = _parent != nullptr ? _parent->InverseTransformPoint(world) : world;
    return SafeDivide(Quaternion::Inverse(_localRotation) * (inParent - _localPosition), _localScale);
}

Vector3 Transform::position() const {
    // Asked for many times between changes (every body, every frame, by several systems); the same sum as
    // before, so the answer is the same to the last bit.
    if (!_positionKnown) {
        _position = _parent != nullptr ? _parent->TransformPoint(_localPosition) : _localPosition;
        _positionKnown = true;
    }
    return _position;
}

Quaternion Transform::rotation() const {
    return _parent != nullptr ? _parent->rotation() * _localRotation : _localRotation;
}

// Multiplies scales axis by axis and leaves out the rotations between levels, so it is approximate
// for uneven scales under turned parents.
Vector3 Transform::lossyScale() const {
    return _parent != nullptr ? Vector3::Scale(_parent->lossyScale(), _localScale) : _localScale;
}

void Transform::SetPosition(Vector3 p) {
    SetLocalPosition(_parent != nullptr ? _parent->InverseTransformPoint(p) : p);
}

void Transform::SetRotation(Quaternion q) {
    // World rotation is parent * local, so local is the parent's inverse times q.
    SetLocalRotation(_parent != nullptr ? Quaternion::Inverse(_parent->rotation()) * q : q);
}

Transform* Transform::Find(std::string_view childName) const {
    // "a/b" walks down several levels.
    std::size_t slash = childName.find('/');
    std::string_view first = childName.substr(0, slash);
    for (Transform* c : _children) {
        if (c->gameObject().name() == first) {
            if (slash == std::string_view::npos) {
                return c;
            }
            // Siblings may share a name, so a dead end under one goes on to the next.
            if (Transform* deeper = c->Find(childName.substr(slash + 1))) {
                return deeper;
            }
        }
    }
    return nullptr;
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->_parent != nullptr) {
        t = t->_parent;
    }
    return t;
}

// A transform counts as a child of itself.
bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t != nullptr; t = t->_parent) {
        if (t == ancestor) {
            return true;
        }
    }
    return false;
}

int Transform::GetSiblingIndex() const {
    if (_parent == nullptr) {
        const auto& roots = gameObject().scene().roots();
        return static_cast<int>(std::find(roots.begin(), roots.end(), &gameObject()) - roots.begin());
    }
    const auto& siblings = _parent->_children;
    return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

void Transform::SetAsLastSibling() {
    if (_parent != nullptr) {
        auto& s = _parent->_children;
        s.erase(std::find(s.begin(), s.end(), this));
        s.push_back(this);
    }
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    // Parenting to itself or to a descendant would close a loop, and upward walks such as root()
    // would never end.
    if (parent == _parent || parent == this || (parent != nullptr && parent->IsChildOf(this))) {
        return;
    }
    // Read before any link changes, since these values are worked out through the old parent.
    Vector3 worldPos = position();
    Quaternion worldRot = rotation();
    Vector3 worldScale = lossyScale();
    GameObject& go = gameObject();

    if (_parent != nullptr) {
        auto& s = _parent->_children;
        s.erase(std::find(s.begin(), s.end(), this));
    } else {
        go.scene().RemoveRoot(&go);
    }
    // A subtree lives in the scene of its root.
    Scene& target = parent != nullptr ? parent->gameObject().scene() : go.scene();
    // With a null parent the target is the current scene, so objects change owner only when the
    // new parent is in another scene.
    if (&target != &go.scene()) {
        std::vector<GameObject*> subtree;
        std::vector<Transform*> stack{this};
        while (!stack.empty()) {
            Transform* t = stack.back();
            stack.pop_back();
            subtree.push_back(&t->gameObject());
            stack.insert(stack.end(), t->_children.begin(), t->_children.end());
        }
        for (GameObject* o : subtree) {
            Scene& from = o->scene();
            target.Adopt(from.Release(o));
        }
    }
    _parent = parent;
    if (parent != nullptr) {
        parent->_children.push_back(this);
    } else {
        target.AddRoot(&go);
    }

    if (worldPositionStays) {
        // World x 5 under an unturned, unscaled parent at x 3 gives local x 2. Without
        // worldPositionStays the local values stay and the object shifts with its new parent.
        _localPosition = parent != nullptr ? parent->InverseTransformPoint(worldPos) : worldPos;
        _localRotation = parent != nullptr ? Quaternion::Inverse(parent->rotation()) * worldRot : worldRot;
        _localScale = parent != nullptr ? SafeDivide(worldScale, parent->lossyScale()) : worldScale;
    }
    MarkChanged();

    bool parentActive = parent == nullptr || parent->gameObject().activeInHierarchy();
    bool nowActive = parentActive && go.activeSelf();
    // Comes last so that callbacks meet a finished hierarchy. activeInHierarchy still gives the
    // state from before the move, so a difference means the new parent switched the object on or
    // off.
    if (nowActive != go.activeInHierarchy()) {
        if (nowActive) {
            Lifecycle::Activate(go);
        } else {
            Lifecycle::Deactivate(go);
        }
    }
}

}  // namespace krovnik::platform
