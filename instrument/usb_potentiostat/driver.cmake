# The USB potentiostat on Qt Core and Qt Serial Port (not Widgets).
find_package(Qt6 REQUIRED COMPONENTS SerialPort)
file(GLOB usb_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
add_library(velmora_driver_usb_potentiostat STATIC ${usb_sources})
target_link_libraries(velmora_driver_usb_potentiostat PUBLIC velmora_core Qt6::Core Qt6::SerialPort)
target_compile_options(velmora_driver_usb_potentiostat PRIVATE ${VELMORA_WARNINGS})
