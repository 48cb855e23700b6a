# The serial ports the serial drivers share (Qt Core and Qt Serial Port, not Widgets), built
# once for whichever driver includes it first.
if(NOT TARGET velmora_serial_port)
    find_package(Qt6 REQUIRED COMPONENTS SerialPort)
    file(GLOB serial_port_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
    add_library(velmora_serial_port STATIC ${serial_port_sources})
    target_include_directories(velmora_serial_port PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(velmora_serial_port PUBLIC Qt6::Core Qt6::SerialPort)
    target_compile_options(velmora_serial_port PRIVATE ${VELMORA_WARNINGS})
endif()
