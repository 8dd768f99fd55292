# Our mends to Debian's JUCE, included right after find_package(JUCE).
#
# Everything stays Debian's JUCE 7.0.5 but the modules that cmake/juce-patches/ has a folder for:
# each is copied into the build folder, the patches in its folder are applied to the copy (each
# says what it mends and why), and the module's targets name the copy's files instead of Debian's.
#
# Debian's JUCEConfig.cmake registers every module from /usr/share/juce/modules and cannot be
# handed one from elsewhere: its early return for modules registered beforehand compares against
# a malformed list and never happens, so it stops with "Some targets in this export set were
# already defined" instead. So JUCE registers the module as usual, and the files its targets name
# are then taken from the patched copy. Patches may change only a module's .cpp files: its
# headers are found through Debian's folder, as every other module's are.

option(HALCYRA_PATCH_JUCE "Build JUCE's modules from patched copies (see cmake/juce-patches/)" ON)

include(${CMAKE_CURRENT_LIST_DIR}/PatchedCopy.cmake)

# Copies module and patches the copy; the remaining arguments are the module's targets. wrapper is a
# .cpp file of the module (relative to it) that the last of them must take from the copy: were JUCE
# to name its sources otherwise, the build would go on without the patches, silently.
function(halcyra_patch_juce_module module wrapper)
    set(debian_module "${JUCE_MODULES_DIR}/${module}")
    set(patched_root "${CMAKE_BINARY_DIR}/juce-patched")
    set(copy "${patched_root}/${module}")

    halcyra_patched_copy(
        SOURCE "${debian_module}"
        DESTINATION "${patched_root}"
        PATCHES "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/juce-patches/${module}"
        PATCHABLE "^--- a/${module}/[^\t]*\\.cpp(\t.*)?$"
        PATCHABLE_DESCRIPTION "${module}'s .cpp files")

    # The module's targets name its files in Debian's folder; name the copy's instead.
    foreach(target IN LISTS ARGN)
        if(NOT TARGET ${target})
            continue()
        endif()

        foreach(property IN ITEMS INTERFACE_SOURCES INTERFACE_JUCE_MODULE_SOURCES INTERFACE_JUCE_MODULE_HEADERS)
            get_target_property(files ${target} ${property})
            if(files)
                list(TRANSFORM files REPLACE "^${debian_module}/" "${copy}/")
                set_target_properties(${target} PROPERTIES ${property} "${files}")
            endif()
        endforeach()
    endforeach()

    set_target_properties(${module} PROPERTIES INTERFACE_JUCE_MODULE_PATH "${patched_root}")

    list(GET ARGN -1 wrapper_target)
    get_target_property(sources ${wrapper_target} INTERFACE_SOURCES)
    if(NOT "${copy}/${wrapper}" IN_LIST sources)
        message(FATAL_ERROR "JUCE's ${wrapper_target} target does not name ${debian_module}/${wrapper}: "
                            "the patched copy could not take its place")
    endif()
endfunction()

if(HALCYRA_PATCH_JUCE)
    halcyra_patch_juce_module(juce_audio_plugin_client juce_audio_plugin_client_VST3.cpp
        juce_audio_plugin_client juce_audio_plugin_client_utils
        juce_audio_plugin_client_AU juce_audio_plugin_client_AUv3 juce_audio_plugin_client_AAX
        juce_audio_plugin_client_LV2 juce_audio_plugin_client_Standalone
        juce_audio_plugin_client_Unity juce_audio_plugin_client_VST juce_audio_plugin_client_VST3)
    halcyra_patch_juce_module(juce_gui_basics juce_gui_basics.cpp juce_gui_basics)
else()
    message(STATUS "JUCE: Debian's modules as they are, without our patches")
endif()
