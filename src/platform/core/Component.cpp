/*
 * Answers a component's queries from its owning object; _gameObject is not checked, so it must be
 * set before any of these calls.
 */
#include "platform/core/Component.h"

#include "platform/core/GameObject.h"

namespace krovnik::platform {

Transform& Component::transform() const {
    return _gameObject->transform();
}
const std::string& Component::name() const {
    return _gameObject->name();
}
const std::string& Component::tag() const {
    return _gameObject->tag();
}
bool Component::CompareTag(std::string_view tag) const {
    return _gameObject->CompareTag(tag);
}

}  // namespace krovnik::platform
