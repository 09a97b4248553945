cmake_minimum_required(VERSION 3.25)

set(root ${CMAKE_CURRENT_BINARY_DIR}/check_includes)
set(check ${CMAKE_CURRENT_LIST_DIR}/../../cmake/CheckIncludes.cmake)
file(WRITE ${root}/high/a.h "")

# Checks a layer "middle", which uses "low" and holds the one given include.
function(expect expected include)
    file(WRITE ${root}/middle/a.cpp "#include ${include}\n")
    execute_process(COMMAND ${CMAKE_COMMAND} -DFOLDER=${root}/middle -DUSES=low ${ARGN} -P ${check}
                    RESULT_VARIABLE failed ERROR_VARIABLE errors)
    if(NOT failed)
        set(outcome accepted)
    elseif(errors MATCHES "middle/a.cpp may not include")
        set(outcome refused)
    endif()
    if(NOT "${outcome}" STREQUAL "${expected}")
        message(SEND_ERROR "${include} should be ${expected}\n${errors}")
    endif()
endfunction()

expect(accepted [["middle/a.h"]])
expect(accepted [["low/a.h"]])
expect(accepted <fmt/core.h>)
expect(accepted <vector> -DSTANDARD_LIBRARY_ONLY=ON)
expect(refused [["high/a.h"]])
expect(refused <high/a.h>)
expect(refused [["low/../high/a.h"]])
expect(refused <fmt/core.h> -DSTANDARD_LIBRARY_ONLY=ON)
