# ketra_add_library(<name> [SHARED | CORE] [AUTOMOC] [SOURCES a.cpp ...] [PUBLIC libs...] [PRIVATE libs...])
#
# The library of the folder whose targets.cmake calls it: src/<folder> is ketra_<folder>,
# src/<folder>/<sub> is ketra_<folder>_<sub>. Sources are listed by hand, relative to the folder; the
# folder's headers are taken as they are.
#
# Its include directory, build/include/<name>/, holds links to its own headers only, under the
# folder's path (build/include/ketra_protocol/protocol/ProtocolFile.h), so `#include
# "protocol/ProtocolFile.h"` compiles only in code that links ketra_protocol: a library includes
# what it links, nothing else. PUBLIC for what its headers include, PRIVATE for the rest. Every link
# must be allowed by the library's row in the layer table (cmake/KetraLayers.cmake): any other stops
# the configure, naming both libraries. A CORE library may be headers alone (no SOURCES).
#
# CORE: a Qt-free library of the shared core. Its sources compile once, into the object library
# <name>_objects, which goes into the one shared library ketra_core (libketra_core.so) that the
# program, ketra-cli, the plug-ins and ketra_ui all load: one copy of every table and setting in a
# process. <name> itself is then an interface library, its headers and ketra_core, so links and
# includes read as before. The core's symbols keep default visibility (it is a private library
# whose callers are all built with it); libDravix.so takes the object libraries directly and hides
# them behind its version script.
# Whatever else links a library of the table later (a plain target_link_libraries, here or in another
# folder) is checked once the whole project has been read.
get_property(ketra_layer_check_deferred GLOBAL PROPERTY KETRA_LAYER_CHECK_DEFERRED)
if(NOT ketra_layer_check_deferred)
    set_property(GLOBAL PROPERTY KETRA_LAYER_CHECK_DEFERRED ON)
    cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL ketra_layer_check_targets)
endif()

function(ketra_add_library name)
    cmake_parse_arguments(PARSE_ARGV 1 L "SHARED;CORE;AUTOMOC" "" "SOURCES;PUBLIC;PRIVATE")
    if(L_UNPARSED_ARGUMENTS)
        message(FATAL_ERROR "ketra_add_library(${name}): unexpected ${L_UNPARSED_ARGUMENTS}")
    endif()
    set(dir ${CMAKE_CURRENT_LIST_DIR})
    file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR}/src ${dir})
    string(REPLACE "/" "_" expected "ketra_${folder}")
    if(NOT name STREQUAL expected)
        message(FATAL_ERROR "${dir}/targets.cmake: the library of src/${folder} is named ${expected}, not ${name}")
    endif()
    ketra_layer_check_links(${name} ${L_PUBLIC} ${L_PRIVATE})
    set_property(GLOBAL APPEND PROPERTY KETRA_TARGET_FILES ${CMAKE_CURRENT_LIST_FILE})

    list(TRANSFORM L_SOURCES PREPEND ${dir}/)
    file(GLOB headers CONFIGURE_DEPENDS ${dir}/*.h)
    if(NOT L_SOURCES AND NOT L_CORE)
        message(FATAL_ERROR "ketra_add_library(${name}): only a CORE library may be headers alone")
    endif()
    if(L_CORE)
        if(L_SHARED OR L_AUTOMOC)
            message(FATAL_ERROR "ketra_add_library(${name}): a CORE library is neither SHARED nor AUTOMOC")
        endif()
        # The core's object libraries link each other's object libraries: the interface names lead
        # to ketra_core, which is built from them.
        get_property(core_libraries GLOBAL PROPERTY KETRA_CORE_LIBRARIES)
        foreach(kind PUBLIC PRIVATE)
            set(objects_${kind})
            foreach(lib IN LISTS L_${kind})
                if(lib IN_LIST core_libraries)
                    list(APPEND objects_${kind} ${lib}_objects)
                else()
                    list(APPEND objects_${kind} ${lib})
                endif()
            endforeach()
        endforeach()
        add_library(${name}_objects OBJECT ${L_SOURCES} ${headers})
        set_target_properties(${name}_objects PROPERTIES LINKER_LANGUAGE CXX)
        set_target_properties(${name}_objects PROPERTIES CXX_VISIBILITY_PRESET default
                                                         VISIBILITY_INLINES_HIDDEN OFF)
        target_link_libraries(${name}_objects PUBLIC ${objects_PUBLIC} PRIVATE ${objects_PRIVATE})
        target_link_libraries(ketra_core PRIVATE ${name}_objects)
        add_library(${name} INTERFACE)
        target_link_libraries(${name} INTERFACE ketra_core ${L_PUBLIC})
        set_property(GLOBAL APPEND PROPERTY KETRA_CORE_LIBRARIES ${name})
        set_property(GLOBAL APPEND PROPERTY KETRA_LIBRARIES ${name}_objects)
    else()
        set(type STATIC)
        if(L_SHARED)
            set(type SHARED)
        endif()
        add_library(${name} ${type} ${L_SOURCES} ${headers})
        set_property(GLOBAL APPEND PROPERTY KETRA_LIBRARIES ${name})
    endif()
    string(REPLACE "ketra_" "ketra::" alias ${name})
    add_library(${alias} ALIAS ${name})

    set(include_dir ${CMAKE_BINARY_DIR}/include/${name})
    # The links are made anew at every configure (a header taken out of the folder loses its link).
    # A file generated there (common/Version.h) stays: written again unchanged, it rebuilds nothing.
    file(GLOB_RECURSE old_links LIST_DIRECTORIES false ${include_dir}/*)
    foreach(link IN LISTS old_links)
        if(IS_SYMLINK ${link})
            file(REMOVE ${link})
        endif()
    endforeach()
    file(MAKE_DIRECTORY ${include_dir}/${folder})
    foreach(header IN LISTS headers)
        get_filename_component(file_name ${header} NAME)
        file(CREATE_LINK ${header} ${include_dir}/${folder}/${file_name} SYMBOLIC)
    endforeach()
    if(L_CORE)
        target_include_directories(${name}_objects PUBLIC ${include_dir})
        target_include_directories(${name} INTERFACE ${include_dir})
        return()
    endif()
    target_include_directories(${name} PUBLIC ${include_dir})
    target_link_libraries(${name} PUBLIC ${L_PUBLIC} PRIVATE ${L_PRIVATE})
    if(L_AUTOMOC)
        set_target_properties(${name} PROPERTIES AUTOMOC ON)
    endif()
endfunction()
