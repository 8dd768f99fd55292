# Read by ctest after the discovered tests: those that click through the X server with the
# real pointer (the host tool's screenshots among them) run alone, since another test's
# window opening under the pointer, or another test moving it, sends their clicks elsewhere.
foreach(test IN LISTS HalcyraTests_TESTS)
    if(test MATCHES "^EditorHost\\.|RealRightClick|RealClick|RealPointer")
        set_tests_properties("${test}" PROPERTIES RUN_SERIAL TRUE)
    endif()
endforeach()
