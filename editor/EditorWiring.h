#pragma once

// TEMPORARY: the preset bar is being written alongside the editor. The switch turns on by
// itself once the class is in the tree; the switch and this file go away when it has landed.
#if __has_include("presets/PresetManager.h")
 #define HALCYRA_EDITOR_HAS_PRESET_BAR 1
#else
 #define HALCYRA_EDITOR_HAS_PRESET_BAR 0
#endif
