/*
 * Switches off objects tagged Bird, Pig or Brick on entry and ignores others; nothing is
 * destroyed, so pooled objects stay available.
 */
#include "gameplay/Destroyer.h"

#include "platform/content/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider2D.h"

namespace krovnik {

void Destroyer::OnTriggerEnter2D(platform::Collider2D& other) {
    platform::GameObject& obj = other.gameObject();
    if (obj.CompareTag("Bird") || obj.CompareTag("Pig") || obj.CompareTag("Brick")) {
        obj.SetActive(false);
    }
}

void Destroyer::Describe(platform::Fields<Destroyer>&) {}

}  // namespace krovnik
