# The assets as the game reads them, in build/<preset>/assets: the data files as they are, the art rendered
# from SVG at twice its size in layout units, and the fonts from the system's packages.
find_program(RSVG_CONVERT rsvg-convert REQUIRED)

set(RUMMY_ASSETS ${PROJECT_BINARY_DIR}/assets)
set(source ${PROJECT_SOURCE_DIR}/assets)
set(outputs)

# The server's own pictures, such as the house ad's, are drawn the same way.
file(GLOB_RECURSE svgs CONFIGURE_DEPENDS RELATIVE ${source} ${source}/art/*.svg ${source}/server/*.svg)
foreach(svg IN LISTS svgs)
    string(REGEX REPLACE "\\.svg$" ".png" png ${svg})
    cmake_path(GET png PARENT_PATH folder)
    add_custom_command(
        OUTPUT ${RUMMY_ASSETS}/${png}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${RUMMY_ASSETS}/${folder}
        COMMAND ${RSVG_CONVERT} --zoom 2 --output ${RUMMY_ASSETS}/${png} ${source}/${svg}
        DEPENDS ${source}/${svg}
        VERBATIM)
    list(APPEND outputs ${RUMMY_ASSETS}/${png})
endforeach()

file(GLOB_RECURSE files CONFIGURE_DEPENDS RELATIVE ${source} ${source}/*)
list(FILTER files EXCLUDE REGEX "\\.svg$")
foreach(file IN LISTS files)
    add_custom_command(
        OUTPUT ${RUMMY_ASSETS}/${file}
        COMMAND ${CMAKE_COMMAND} -E copy ${source}/${file} ${RUMMY_ASSETS}/${file}
        DEPENDS ${source}/${file}
        VERBATIM)
    list(APPEND outputs ${RUMMY_ASSETS}/${file})
endforeach()

# Named in assets/fonts/fonts.yaml.
set(fonts /usr/share/fonts/truetype/lato/Lato-Regular.ttf /usr/share/fonts/truetype/lato/Lato-Bold.ttf
          /usr/share/fonts/truetype/lato/Lato-Black.ttf /usr/share/fonts/opentype/roboto/slab/RobotoSlab-Regular.otf
          /usr/share/fonts/opentype/roboto/slab/RobotoSlab-Bold.otf)
foreach(font IN LISTS fonts)
    if(NOT EXISTS ${font})
        message(FATAL_ERROR "${font} is missing: scripts/setup installs it")
    endif()
    cmake_path(GET font FILENAME name)
    add_custom_command(
        OUTPUT ${RUMMY_ASSETS}/fonts/${name}
        COMMAND ${CMAKE_COMMAND} -E copy ${font} ${RUMMY_ASSETS}/fonts/${name}
        DEPENDS ${font}
        VERBATIM)
    list(APPEND outputs ${RUMMY_ASSETS}/fonts/${name})
endforeach()

add_custom_target(rummy-assets ALL DEPENDS ${outputs})
