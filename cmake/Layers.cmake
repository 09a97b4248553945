# rummy_add_layer(<folder> [USES <folder>...] [LIBRARIES <target>...] [STANDARD_LIBRARY_ONLY])
#
# Makes the library rummy_<folder> out of everything under src/<folder>. A layer can use only layers that
# were added before it, and it does not build when one of its files includes a folder that it does not use.
function(rummy_add_layer layer)
    cmake_parse_arguments(PARSE_ARGV 1 arg "STANDARD_LIBRARY_ONLY" "" "USES;LIBRARIES")
    set(folder ${PROJECT_SOURCE_DIR}/src/${layer})
    file(GLOB_RECURSE files CONFIGURE_DEPENDS ${folder}/*.h ${folder}/*.cpp)
    # A program's main is not part of its library.
    list(FILTER files EXCLUDE REGEX "/main\\.cpp$")

    set(check ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/CheckIncludes.cmake)
    set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${layer}.includes-checked)
    add_custom_command(
        OUTPUT ${stamp}
        COMMAND ${CMAKE_COMMAND} -DFOLDER=${folder} "-DUSES=${arg_USES}"
                -DSTANDARD_LIBRARY_ONLY=${arg_STANDARD_LIBRARY_ONLY} -P ${check}
        COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
        DEPENDS ${files} ${check}
        COMMENT "Checking the includes of src/${layer}"
        VERBATIM)

    add_library(rummy_${layer} STATIC ${files} ${stamp})
    target_include_directories(rummy_${layer} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    foreach(used IN LISTS arg_USES)
        if(NOT TARGET rummy_${used})
            message(FATAL_ERROR "src/${layer} cannot use src/${used}, which does not come before it")
        endif()
        target_link_libraries(rummy_${layer} PUBLIC rummy_${used})
    endforeach()
    target_link_libraries(rummy_${layer} PUBLIC ${arg_LIBRARIES})
endfunction()
