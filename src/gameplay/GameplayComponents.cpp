/*
 * Ties each gameplay behaviour type to the text name under which scene and prefab files refer to
 * it. It has to run before such files are loaded, and main does so through the game's setup before
 * the Application is built.
 */
#include "gameplay/GameplayComponents.h"

#include "gameplay/Bird.h"
#include "gameplay/BirdManager.h"
#include "gameplay/CameraController.h"
#include "gameplay/Destroyer.h"
#include "gameplay/Explosion.h"
#include "gameplay/GameManager.h"
#include "gameplay/Health.h"
#include "gameplay/ParallaxScrolling.h"
#include "gameplay/ScoreKeeper.h"
#include "gameplay/ShotPath.h"
#include "gameplay/SlingShot.h"
#include "gameplay/WorldBounds.h"
#include "platform/content/ComponentRegistry.h"

namespace krovnik {

void RegisterGameplayComponents() {
    using platform::ComponentRegistry;
    // The name is a separate string, so renaming a class does not change what content files must
    // spell. Changing a string here breaks the files that still use the old one.
    ComponentRegistry::Register<GameManager>("GameManager");
    ComponentRegistry::Register<SlingShot>("SlingShot");
    ComponentRegistry::Register<Bird>("Bird");
    ComponentRegistry::Register<BirdManager>("BirdManager");
    ComponentRegistry::Register<Health>("Health");
    ComponentRegistry::Register<Explosion>("Explosion");
    ComponentRegistry::Register<Destroyer>("Destroyer");
    ComponentRegistry::Register<WorldBounds>("WorldBounds");
    ComponentRegistry::Register<CameraController>("CameraController");
    ComponentRegistry::Register<ParallaxScrolling>("ParallaxScrolling");
    ComponentRegistry::Register<ScoreKeeper>("ScoreKeeper");
    ComponentRegistry::Register<ShotPath>("ShotPath");
}

}  // namespace krovnik
