#pragma once

namespace krovnik {

// Makes the editor's components known to scene files.
void RegisterEditorComponents();

}  // namespace krovnik
