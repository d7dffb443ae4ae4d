/*
 * Registers LevelEditor under the name by which scene files ask for it.
 */
#include "editor/EditorComponents.h"

#include "editor/LevelEditor.h"
#include "platform/content/ComponentRegistry.h"

namespace krovnik {

void RegisterEditorComponents() {
    platform::ComponentRegistry::Register<LevelEditor>("LevelEditor");
}

}  // namespace krovnik
