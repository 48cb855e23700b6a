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

# Instrument drivers on Qt Core and Qt Serial Port (not Widgets): the USB potentiostat and the
# list of the drivers the program offers.
find_package(Qt6 REQUIRED COMPONENTS SerialPort)
file(GLOB VELMORA_USB_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/instrument/usb_potentiostat/*.cpp)
add_library(velmora_usb_potentiostat STATIC ${VELMORA_USB_SOURCES})
target_link_libraries(velmora_usb_potentiostat PUBLIC velmora_core Qt6::Core Qt6::SerialPort)
target_compile_options(velmora_usb_potentiostat PRIVATE ${VELMORA_WARNINGS})
target_link_libraries(velmora PRIVATE velmora_usb_potentiostat)
