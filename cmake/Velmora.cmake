# The standard-C++ half of the program, the main window's logic included: every folder's own sources (not its qt/ subfolder)
# build into one static library that the program, the tools, the tests, the benchmarks and
# the fuzz targets all link. A new .cpp file in one of these folders joins it by itself.

set(VELMORA_WARNINGS -Wall -Wextra -Werror)

if(VELMORA_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
endif()

set(VELMORA_CORE_DIRS
    core settings calibration instrument instrument/simulated measurement graph
    datafile analysis quantification printing modules sequence framework app)

set(VELMORA_CORE_SOURCES)
foreach(dir IN LISTS VELMORA_CORE_DIRS)
    file(GLOB dir_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND VELMORA_CORE_SOURCES ${dir_sources})
endforeach()
# The program's entry point wires the Qt layer in; it is not part of the library.
list(REMOVE_ITEM VELMORA_CORE_SOURCES ${PROJECT_SOURCE_DIR}/app/main.cpp)

add_library(velmora_core STATIC ${VELMORA_CORE_SOURCES})
target_include_directories(velmora_core PUBLIC ${PROJECT_SOURCE_DIR})
# velmora-tool's drawing module is a shared object that links it.
set_target_properties(velmora_core PROPERTIES POSITION_INDEPENDENT_CODE ON)
target_compile_options(velmora_core PRIVATE ${VELMORA_WARNINGS})
# The run journal's writer thread.
find_package(Threads REQUIRED)
target_link_libraries(velmora_core PUBLIC Threads::Threads)
if(VELMORA_FUZZ)
    # libFuzzer is guided only by code that carries its coverage instrumentation: the loaders
    # under test live here, not in the harnesses, so the library is instrumented too.
    target_compile_options(velmora_core PRIVATE -fsanitize=fuzzer-no-link)
endif()
