# Qt and the other libraries of the Qt programs, found once for every folder.
set(CMAKE_AUTOMOC ON)
find_package(Qt6 6.4 REQUIRED COMPONENTS
    Core Gui Widgets Sql Network Charts PrintSupport HttpServer Core5Compat Test
    SerialPort Multimedia)

# Each library sees only the headers it exports and those of the libraries it links: its
# include folder in the build tree holds a link to its own source folder (or to the files it
# names), never the whole source tree. So an include of a higher layer fails to build.
set(TELVORO_INCLUDE_ROOT ${CMAKE_BINARY_DIR}/include)

function(telvoro_export_headers name)
    cmake_parse_arguments(ARG "" "" "FILES" ${ARGN})
    file(RELATIVE_PATH folder ${TELVORO_ROOT} ${CMAKE_CURRENT_SOURCE_DIR})
    set(include_dir ${TELVORO_INCLUDE_ROOT}/${name})
    file(REMOVE_RECURSE ${include_dir})
    if(ARG_FILES)
        file(MAKE_DIRECTORY ${include_dir}/${folder})
        foreach(header IN LISTS ARG_FILES)
            file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR}/${header}
                 ${include_dir}/${folder}/${header} SYMBOLIC)
        endforeach()
    else()
        get_filename_component(parent ${include_dir}/${folder} DIRECTORY)
        file(MAKE_DIRECTORY ${parent})
        file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${include_dir}/${folder} SYMBOLIC)
    endif()
    get_target_property(type ${name} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
        target_include_directories(${name} INTERFACE ${include_dir})
    else()
        target_include_directories(${name} PUBLIC ${include_dir})
    endif()
endfunction()

# Adds a static library of one Telvoro area: sources listed, the folder's own headers
# exported (or only the EXPORTS files of the folder), the libraries below it linked.
function(telvoro_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;EXPORTS" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    telvoro_export_headers(${name} FILES ${ARG_EXPORTS})
    target_link_libraries(${name} PUBLIC ${ARG_LIBS})
endfunction()
