# The Qt half: our window layer over Qt (framework/qt), and the program itself.
set(CMAKE_AUTOMOC ON)
set(CMAKE_AUTORCC ON)

file(GLOB VELMORA_QT_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/framework/qt/*.cpp
     ${PROJECT_SOURCE_DIR}/framework/qt/*.h)
add_library(velmora_qt STATIC ${VELMORA_QT_SOURCES})

# Every file below resources/ is a resource of the program, under its path there
# (":/MENU_1.menu", ":/dialogs/TIME_AXIS.json", ":/help/index.html", ...).
file(GLOB_RECURSE VELMORA_RESOURCE_FILES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/resources/*)
list(FILTER VELMORA_RESOURCE_FILES EXCLUDE REGEX "readme\\.md$")
if(VELMORA_RESOURCE_FILES)
    qt_add_resources(velmora_qt velmora_resources PREFIX "/" BASE ${PROJECT_SOURCE_DIR}/resources
                     FILES ${VELMORA_RESOURCE_FILES})
endif()
# The print service's own client library tells what Qt does not: whether a job was taken.
find_package(Cups REQUIRED)
# zlib compresses the rendered graph's PNG in bands on several threads.
find_package(ZLIB REQUIRED)
find_package(Threads REQUIRED)
target_link_libraries(velmora_qt PUBLIC velmora_core Qt6::Widgets Qt6::PrintSupport)
target_link_libraries(velmora_qt PRIVATE Cups::Cups ZLIB::ZLIB Threads::Threads)
target_compile_options(velmora_qt PRIVATE ${VELMORA_WARNINGS})

add_executable(velmora ${PROJECT_SOURCE_DIR}/app/main.cpp)
target_link_libraries(velmora PRIVATE velmora_qt)
target_compile_options(velmora PRIVATE ${VELMORA_WARNINGS})

# The instrument drivers of instrument/drivers.cmake, each built by its folder's driver.cmake,
# and ProgramDrivers() calling their factories in the list's order.
include(${PROJECT_SOURCE_DIR}/instrument/drivers.cmake)
set(driver_declarations "")
set(driver_additions "")
foreach(driver ${VELMORA_DRIVERS})
    include(${PROJECT_SOURCE_DIR}/instrument/${driver}/driver.cmake)
    string(APPEND driver_declarations "std::unique_ptr<InstrumentDriver> MakeDriver_${driver}();\n")
    string(APPEND driver_additions "    registry.Add(MakeDriver_${driver}());\n")
endforeach()
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/generated/program_drivers.cpp CONTENT
"// Made by cmake/VelmoraQt.cmake from instrument/drivers.cmake.
#include \"instrument/program_drivers.h\"

${driver_declarations}
DriverRegistry ProgramDrivers() {
    DriverRegistry registry;
${driver_additions}    return registry;
}
")
add_library(velmora_drivers STATIC ${CMAKE_BINARY_DIR}/generated/program_drivers.cpp)
foreach(driver ${VELMORA_DRIVERS})
    target_link_libraries(velmora_drivers PUBLIC velmora_driver_${driver})
endforeach()
# The injectors beside them (instrument/injector.h): the rig's valve is the rig's, the serial
# valve its own library, which every user of the drivers gets with them.
include(${PROJECT_SOURCE_DIR}/instrument/serial_valve/valve.cmake)
target_link_libraries(velmora_drivers PUBLIC velmora_injector_serial_valve)
target_sources(velmora_drivers PRIVATE ${PROJECT_SOURCE_DIR}/instrument/injectors/program_injectors.cpp)
target_link_libraries(velmora PRIVATE velmora_drivers)
