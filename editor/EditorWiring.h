#pragma once

// TEMPORARY: the preset bar and the two pop-up windows are being written alongside
// the editor. Each switch turns on by itself once its class is in the tree; the switches
// and this file go away when both have landed.
#if __has_include("presets/PresetManager.h")
 #define HALCYRA_EDITOR_HAS_PRESET_BAR 1
#else
 #define HALCYRA_EDITOR_HAS_PRESET_BAR 0
#endif

#if __has_include("editor/LFOSettingsWindow.h") && __has_include("formant_editor/DebugPanelWindow.h")
 #define HALCYRA_EDITOR_HAS_POPUP_WINDOWS 1
#else
 #define HALCYRA_EDITOR_HAS_POPUP_WINDOWS 0
#endif
