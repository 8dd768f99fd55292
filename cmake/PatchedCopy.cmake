# A copy of a folder in the build folder, with our patches applied: how cmake/JUCEPatches.cmake
# mends JUCE's plug-in client (tests/scripts/patched-copy-test.sh runs it on a small project).
#
#   halcyra_patched_copy(SOURCE <folder>       copied into DESTINATION, keeping its name
#                        DESTINATION <folder>
#                        PATCHES <folder>      its *.patch, applied in name order with -p1 in DESTINATION
#                        PATCHABLE <regex>     each "--- " line of a patch must match it...
#                        PATCHABLE_DESCRIPTION <text>)   ...or the configure stops, saying "only <text>"
#
# A patch that does not apply stops the configure too.

function(halcyra_patched_copy)
    cmake_parse_arguments(PARSE_ARGV 0 arg "" "SOURCE;DESTINATION;PATCHES;PATCHABLE;PATCHABLE_DESCRIPTION" "")
    find_program(HALCYRA_PATCH_PROGRAM patch REQUIRED)

    file(GLOB patches CONFIGURE_DEPENDS "${arg_PATCHES}/*.patch")
    list(SORT patches)

    get_filename_component(name "${arg_SOURCE}" NAME)
    set(copy "${arg_DESTINATION}/${name}")

    # What the copy is made from: the patches and the source folder as installed. The copy is
    # made anew only when one of them changed, so a re-configure rebuilds nothing.
    set(recipe "")
    foreach(patch_file IN LISTS patches)
        file(SHA256 "${patch_file}" digest)
        string(APPEND recipe "${patch_file} ${digest}\n")
        set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${patch_file}")

        file(STRINGS "${patch_file}" changed_files REGEX "^--- ")
        foreach(changed IN LISTS changed_files)
            if(NOT changed MATCHES "${arg_PATCHABLE}")
                message(FATAL_ERROR "${patch_file}: \"${changed}\": only ${arg_PATCHABLE_DESCRIPTION} can be patched")
            endif()
        endforeach()
    endforeach()

    file(GLOB_RECURSE source_files LIST_DIRECTORIES FALSE RELATIVE "${arg_SOURCE}" "${arg_SOURCE}/*")
    list(SORT source_files)
    foreach(source_file IN LISTS source_files)
        file(TIMESTAMP "${arg_SOURCE}/${source_file}" modified "%s" UTC)
        string(APPEND recipe "${source_file} ${modified}\n")
    endforeach()

    set(recipe_file "${arg_DESTINATION}/${name}.recipe")
    set(made_from "")
    if(EXISTS "${recipe_file}" AND IS_DIRECTORY "${copy}")
        file(READ "${recipe_file}" made_from)
    endif()

    if(made_from STREQUAL recipe)
        return()
    endif()

    message(STATUS "Patching a copy of ${name} in ${arg_DESTINATION}")
    file(REMOVE_RECURSE "${copy}" "${recipe_file}")
    file(COPY "${arg_SOURCE}" DESTINATION "${arg_DESTINATION}")

    foreach(patch_file IN LISTS patches)
        execute_process(
            COMMAND "${HALCYRA_PATCH_PROGRAM}" --batch --forward --fuzz=0 --no-backup-if-mismatch
                    --reject-file=- -p1 -d "${arg_DESTINATION}" -i "${patch_file}"
            RESULT_VARIABLE result
            OUTPUT_VARIABLE output
            ERROR_VARIABLE output)
        if(NOT result EQUAL 0)
            file(REMOVE_RECURSE "${copy}")
            message(FATAL_ERROR "${patch_file} does not apply to ${arg_SOURCE}:\n${output}")
        endif()
    endforeach()

    # file(COPY) keeps the source's dates: a file that a patch no longer changes would be back
    # to a date older than what was compiled from its patched text, and make would keep that.
    # Dated now, the .cpp files that everything compiled from the copy starts from are compiled
    # again whenever the copy is made anew. The headers keep their dates: the copy's are included
    # beside the source folder's, and GCC takes a #pragma once header and its copy for one file
    # only while their dates match.
    file(GLOB_RECURSE copied_sources LIST_DIRECTORIES FALSE "${copy}/*.cpp")
    if(copied_sources)
        file(TOUCH ${copied_sources})
    endif()

    file(WRITE "${recipe_file}" "${recipe}")
endfunction()
