# Our mends to Debian's JUCE, included right after find_package(JUCE).
#
# Everything stays Debian's JUCE 7.0.5 but juce_audio_plugin_client: it is copied into the build
# folder, the patches in cmake/juce-patches/ are applied to the copy (each says what it mends and
# why), and the module's targets name the copy's files instead of Debian's.
#
# Debian's JUCEConfig.cmake registers every module from /usr/share/juce/modules and cannot be
# handed one from elsewhere: its early return for modules registered beforehand compares against
# a malformed list and never happens, so it stops with "Some targets in this export set were
# already defined" instead. So JUCE registers the module as usual, and the files its targets name
# are then taken from the patched copy. Patches may change only the module's .cpp files: its
# headers are found through Debian's folder, as every other module's are.

option(HALCYRA_PATCH_JUCE "Build JUCE's plug-in client from a patched copy (see cmake/juce-patches/)" ON)

include(${CMAKE_CURRENT_LIST_DIR}/PatchedCopy.cmake)

function(halcyra_patch_juce_plugin_client)
    set(debian_module "${JUCE_MODULES_DIR}/juce_audio_plugin_client")
    set(patched_root "${CMAKE_BINARY_DIR}/juce-patched")
    set(copy "${patched_root}/juce_audio_plugin_client")

    halcyra_patched_copy(
        SOURCE "${debian_module}"
        DESTINATION "${patched_root}"
        PATCHES "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/juce-patches"
        PATCHABLE "^--- a/juce_audio_plugin_client/[^\t]*\\.cpp(\t.*)?$"
        PATCHABLE_DESCRIPTION "the plug-in client's .cpp files")

    # The module's targets name its files in Debian's folder; name the copy's instead.
    foreach(target IN ITEMS juce_audio_plugin_client juce_audio_plugin_client_utils
                            juce_audio_plugin_client_AU juce_audio_plugin_client_AUv3 juce_audio_plugin_client_AAX
                            juce_audio_plugin_client_LV2 juce_audio_plugin_client_Standalone
                            juce_audio_plugin_client_Unity juce_audio_plugin_client_VST juce_audio_plugin_client_VST3)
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

    set_target_properties(juce_audio_plugin_client PROPERTIES INTERFACE_JUCE_MODULE_PATH "${patched_root}")

    # A JUCE that named its wrapper's sources otherwise would build without the patches, silently.
    get_target_property(vst3_sources juce_audio_plugin_client_VST3 INTERFACE_SOURCES)
    if(NOT "${copy}/juce_audio_plugin_client_VST3.cpp" IN_LIST vst3_sources)
        message(FATAL_ERROR "JUCE's VST3 wrapper target does not name ${debian_module}/juce_audio_plugin_client_VST3.cpp: "
                            "the patched copy could not take its place")
    endif()
endfunction()

if(HALCYRA_PATCH_JUCE)
    halcyra_patch_juce_plugin_client()
else()
    message(STATUS "JUCE: Debian's juce_audio_plugin_client as it is, without our patches")
endif()
