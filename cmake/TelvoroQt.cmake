# Qt and the other libraries of the Qt programs, found once for every folder.
set(CMAKE_AUTOMOC ON)
find_package(Qt6 6.4 REQUIRED COMPONENTS
    Core Gui Widgets Sql Network Charts PrintSupport HttpServer Core5Compat Test
    SerialPort Multimedia)

# Adds a static library of one Telvoro area: sources listed, root include path.
function(telvoro_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${TELVORO_ROOT})
    target_link_libraries(${name} PUBLIC ${ARG_LIBS})
    target_compile_options(${name} PRIVATE -Wall -Wextra)
endfunction()
