# The layers, one library per folder. Each layer folder's CMakeLists.txt makes its library with one call:
#
#   powder_layer(DEPENDS <layer folder>... [TEST_DEPENDS <layer folder>...] [LIBS ...] [PRIVATE_LIBS ...]
#                [TARGET <name>] [EXCLUDE <file>...])
#
# DEPENDS names the layers directly below (their own layers come with them); together the calls are the one
# picture of the layers. scripts/check-includes.sh reads the same calls, so keep DEPENDS and TEST_DEPENDS plain
# folder names on the call itself. A file of a layer includes only from the layer and what it builds on. Its
# tests (tests/<folder>) link the layer, what TEST_DEPENDS names (for tests that drive a whole engine) and the
# test support; they include from those alone.
#
# The library takes the folder's own .cpp files, not its subfolders': a subfolder with a CMakeLists.txt of its own
# is a layer of its own (utilities/pool builds on routines, which build on utilities). A folder without sources
# makes an interface library that gathers its DEPENDS (engine/ is the whole host).
function(powder_layer)
    cmake_parse_arguments(L "" "TARGET" "DEPENDS;TEST_DEPENDS;LIBS;PRIVATE_LIBS;EXCLUDE" ${ARGN})
    if(L_UNPARSED_ARGUMENTS)
        message(FATAL_ERROR "powder_layer: unexpected arguments ${L_UNPARSED_ARGUMENTS}")
    endif()
    file(RELATIVE_PATH layer ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    powder_layer_id(${layer} id)
    set(target powder_${id})
    if(L_TARGET)
        set(target ${L_TARGET})
    endif()
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    foreach(file ${L_EXCLUDE})
        list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${file})
    endforeach()
    set(deps "")
    foreach(dep ${L_DEPENDS})
        powder_layer_id(${dep} dep_id)
        list(APPEND deps powder::${dep_id})
    endforeach()
    if(sources)
        add_library(${target} ${sources})
        target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
        target_link_libraries(${target} PUBLIC ${deps} ${L_LIBS} PRIVATE ${L_PRIVATE_LIBS})
        powder_warnings(${target})
    else()
        add_library(${target} INTERFACE)
        target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
        target_link_libraries(${target} INTERFACE ${deps} ${L_LIBS})
    endif()
    add_library(powder::${id} ALIAS ${target})
    set_property(GLOBAL APPEND PROPERTY POWDER_LAYERS ${layer})
    set_property(GLOBAL PROPERTY POWDER_LAYER_TEST_DEPENDS_${id} ${L_TEST_DEPENDS})
endfunction()

# The name a layer folder gives its targets: engine/core is powder_engine_core, alias powder::engine_core.
function(powder_layer_id layer out)
    string(REPLACE "/" "_" id ${layer})
    set(${out} ${id} PARENT_SCOPE)
endfunction()
